// The image loader on any file contents: the outcome follows the file's length and signature
// alone, memory receives exactly the bytes the file supplies (address 65535 completed for
// an old image), and a refused or unreadable file leaves memory as it was.
#include "files/ArquivoMemoria.h"
#include "machine/Maquina.h"
#include "machine/Painel.h"
#include "support/Gravador.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

using namespace kwarp16;

namespace {

// The file each input is written to, one per process, removed when the fuzzer exits (never
// destroyed, so that the exit handler can still read its name).
const std::string& Caminho() {
    static const std::string* c = [] {
        const auto* caminho = new std::string(
            (std::filesystem::temp_directory_path() /
             ("kwarp16-fuzz-imagem-" + std::to_string(getpid()) + ".mem"))
                .string());
        std::atexit([] { std::remove(Caminho().c_str()); });
        return caminho;
    }();
    return *c;
}

// The first byte chooses the file's length class, so that small inputs reach them all: the
// rest as it is, or repeated up to an old image (65539 bytes), a complete one (65540), or
// one with bytes after the image.
std::vector<uint8_t> Arquivo(const uint8_t* dados, size_t tamanho) {
    std::vector<uint8_t> a(dados + 1, dados + tamanho);
    const size_t alvos[] = {0, 65539, 65540, 65540 + a.size()};
    const size_t alvo = alvos[dados[0] % 4];
    for (size_t i = 0; !a.empty() && a.size() < alvo; ++i)
        a.push_back(a[i]);
    return a;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* entrada, size_t tamanhoEntrada) {
    if (tamanhoEntrada < 1 || tamanhoEntrada > 4096) return 0;
    const std::vector<uint8_t> arquivo = Arquivo(entrada, tamanhoEntrada);
    const uint8_t* dados = arquivo.data();
    const size_t tamanho = arquivo.size();
    std::FILE* f = std::fopen(Caminho().c_str(), "wb");
    if (!f || std::fwrite(dados, 1, tamanho, f) != tamanho || std::fclose(f) != 0) std::abort();

    static auto m = std::make_unique<Maquina>();
    for (size_t a = 0; a < TamanhoMemoria; ++a)
        m->Memoria[a] = static_cast<uint8_t>(a * 5 + 1);
    const auto antes = std::make_unique<std::array<uint8_t, TamanhoMemoria>>(m->Memoria);
    PainelMudo painel;
    teste::DialogosGravador dialogos;
    const ResultadoCarga r = CarregaArquivo(*m, painel, dialogos, Caminho());

    const bool assinatura = tamanho >= 4 && std::memcmp(dados, "\3K16", 4) == 0;
    const size_t lidos = tamanho >= 4 ? std::min<size_t>(tamanho - 4, TamanhoMemoria) : 0;
    ResultadoCarga esperado;
    if (tamanho < 4)
        esperado = ResultadoCarga::Falha;
    else if (!assinatura)
        esperado = ResultadoCarga::AssinaturaInvalida;
    else if (lidos == TamanhoMemoria)
        esperado = ResultadoCarga::Completo;
    else if (lidos == TamanhoMemoria - 1)
        esperado = ResultadoCarga::VersaoAntiga;
    else
        esperado = ResultadoCarga::Curto;
    if (r != esperado || !dialogos.Erros.empty() != (r == ResultadoCarga::Falha)) std::abort();

    for (size_t a = 0; a < TamanhoMemoria; ++a) {
        uint8_t deve = (*antes)[a];
        if (assinatura && a < lidos) deve = dados[4 + a];
        if (r == ResultadoCarga::VersaoAntiga && a == 65535) deve = 63;
        if (m->Memoria[a] != deve) std::abort();
    }
    return 0;
}
