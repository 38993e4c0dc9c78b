// A fresh temporary folder, made with a unique name and removed with everything in it when
// the owner goes: tests run side by side (ctest -j) and on shared machines, so no test
// uses a fixed name under the temporary directory.
#pragma once

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include <stdlib.h>

namespace kwarp16::teste {

namespace fs = std::filesystem;

class TPastaTemporaria {
  public:
    TPastaTemporaria() {
        std::string modelo = (fs::temp_directory_path() / "kwarp16-teste-XXXXXX").string();
        if (!mkdtemp(modelo.data())) throw std::runtime_error("mkdtemp failed");
        FCaminho = modelo;
    }
    ~TPastaTemporaria() {
        std::error_code ec;
        fs::remove_all(FCaminho, ec);
    }
    TPastaTemporaria(const TPastaTemporaria&) = delete;
    TPastaTemporaria& operator=(const TPastaTemporaria&) = delete;

    const fs::path& Caminho() const { return FCaminho; }
    std::string operator/(const std::string& nome) const { return (FCaminho / nome).string(); }
    // The names in the folder, sorted.
    std::vector<std::string> Nomes() const {
        std::vector<std::string> nomes;
        for (const auto& e : fs::directory_iterator(FCaminho))
            nomes.push_back(e.path().filename().string());
        std::sort(nomes.begin(), nomes.end());
        return nomes;
    }

  private:
    fs::path FCaminho;
};

} // namespace kwarp16::teste
