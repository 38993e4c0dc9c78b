// The source assembler on any text: it ends with an image or with errors, never both; every
// error has a line and a column inside the text; an image is 65536 bytes, and the source the
// disassembler writes for it assembles back into the very same image (both modes).
#include "codetools/DesmontadorFonte.h"
#include "codetools/MontadorFonte.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string_view>

using namespace kwarp16;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t tamanho) {
    if (tamanho == 0) return 0;
    const bool compat = dados[0] & 1;
    const std::string_view fonte(reinterpret_cast<const char*>(dados + 1), tamanho - 1);
    const int linhas = static_cast<int>(std::count(fonte.begin(), fonte.end(), '\n')) + 1;

    const MontagemFonte m = MontaFonte(fonte, compat);
    if (m.Erros.size() > static_cast<size_t>(MaximoErrosFonte)) std::abort();
    for (const ErroFonte& e : m.Erros)
        if (e.Linha < 1 || e.Linha > linhas || e.Coluna < 1 || e.Mensagem.empty()) std::abort();
    if (!m.Ok()) return 0;
    if (m.Imagem.size() != 65536) std::abort();

    const std::string volta = DesmontaFonte(m.Imagem.data(), 0, 65535, compat);
    const MontagemFonte de_novo = MontaFonte(volta, compat);
    if (!de_novo.Ok() || de_novo.Imagem != m.Imagem) std::abort();
    return 0;
}
