// Small fixture files for the memory-file tests, made in a fresh temporary folder that is
// removed afterwards.
#pragma once

#include <gtest/gtest.h>

#include "support/PastaTemporaria.h"

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kwarp16::teste {

namespace fs = std::filesystem;

// The memory byte an image made with this seed holds at address a.
inline uint8_t BytePadrao(size_t a, uint8_t semente) {
    return static_cast<uint8_t>(a * 7 + (a >> 8) + semente);
}

// A file of total length tamanho: the signature 3, "K16", then memory bytes of the pattern.
inline std::vector<uint8_t> BytesImagem(size_t tamanho, uint8_t semente) {
    std::vector<uint8_t> b(tamanho);
    const uint8_t assinatura[4] = {3, 'K', '1', '6'};
    for (size_t i = 0; i < tamanho; ++i)
        b[i] = i < 4 ? assinatura[i] : BytePadrao(i - 4, semente);
    return b;
}

inline void GravaBytes(const std::string& caminho, const std::vector<uint8_t>& bytes) {
    std::ofstream f(caminho, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
    if (!f) throw std::runtime_error("cannot write fixture " + caminho);
}

inline std::vector<uint8_t> LeBytes(const std::string& caminho) {
    std::ifstream f(caminho, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

inline std::string LeTexto(const std::string& caminho) {
    std::ifstream f(caminho, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

// The size limit makes the write fail after the first bytes, as a full disk would.
class TLimiteTamanhoArquivo {
  public:
    explicit TLimiteTamanhoArquivo(rlim_t bytes) {
        FSinal = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &FAntigo);
        rlimit novo = FAntigo;
        novo.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &novo);
    }
    ~TLimiteTamanhoArquivo() {
        setrlimit(RLIMIT_FSIZE, &FAntigo);
        std::signal(SIGXFSZ, FSinal);
    }

  private:
    rlimit FAntigo{};
    void (*FSinal)(int);
};

// A test that would hang (a file operation waiting on a named pipe) is ended by SIGALRM after
// the given time instead of blocking the whole test run.
class TLimiteTempo {
  public:
    explicit TLimiteTempo(unsigned segundos) { alarm(segundos); }
    ~TLimiteTempo() { alarm(0); }
};

// Permissions only bind a user other than root: run as root, the scope acts as the user
// "nobody" (65534), owning the folder given; otherwise it changes nothing. Files made inside
// the scope belong to that user.
class TUsuarioComum {
  public:
    static constexpr uid_t Ninguem = 65534;
    explicit TUsuarioComum(const fs::path& pasta) : FRoot(geteuid() == 0) {
        if (!FRoot) return;
        if (chown(pasta.c_str(), Ninguem, Ninguem) != 0 || setegid(Ninguem) != 0 ||
            seteuid(Ninguem) != 0)
            throw std::runtime_error("cannot act as nobody");
    }
    ~TUsuarioComum() {
        if (!FRoot) return;
        if (seteuid(0) != 0 || setegid(0) != 0) std::abort();
    }
    TUsuarioComum(const TUsuarioComum&) = delete;
    TUsuarioComum& operator=(const TUsuarioComum&) = delete;

  private:
    bool FRoot;
};

} // namespace kwarp16::teste
