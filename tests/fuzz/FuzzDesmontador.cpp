// The disassembler on any six bytes, at any address, in both bases and modes: its length is
// 1..6, the same bytes in memory give the same text, and (decimal base) its text assembled
// once is a fixed point of disassembling and assembling: the same bytes, the same text.
#include "codetools/Desmontador.h"
#include "codetools/Montador.h"
#include "machine/Maquina.h"
#include "machine/Painel.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

using namespace kwarp16;

namespace {

// The bytes at the address are taken to their text and assembled there; bytes that are no
// instruction in plain encoding change (a byte shown as a number is written as that byte,
// which may be an instruction with ignored bits), but within a few rounds text and bytes
// reach a fixed point: assembling the text writes the bytes that give that same text (an
// immediate or absolute word is not in the text: the assembler leaves it as it was). True
// when that happens, or when the assembler refuses a text on the way.
bool PontoFixo(Maquina& m, PainelFrontal& painel, uint16_t endereco) {
    for (int rodada = 0; rodada < 4; ++rodada) {
        int32_t proximo = endereco;
        const std::string texto = Desmonta(m, endereco, proximo);
        uint8_t antes[6];
        std::copy_n(&m.Memoria[endereco], 6, antes);
        const int n = MontaInstrucao(m, painel, texto, endereco);
        if (n == 0) return true;
        int32_t proximo2 = endereco;
        if (Desmonta(m, endereco, proximo2) == texto && proximo2 == proximo &&
            n <= proximo - endereco && std::equal(antes, antes + n, &m.Memoria[endereco]))
            return true;
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t tamanho) {
    if (tamanho < 9) return 0;
    static auto m = std::make_unique<Maquina>();
    const bool decimal = dados[0] & 1, compat = dados[0] & 2;
    const uint16_t endereco = static_cast<uint16_t>(dados[1] << 8 | dados[2]);
    const uint8_t* bytes = dados + 3;
    m->BaseDecimal = decimal;
    DefineModoCompatibilidade(*m, compat);

    int32_t proximo = 0;
    const std::string texto = Desmonta(bytes, decimal, compat, proximo);
    if (proximo < 1 || proximo > 6 || texto.empty()) std::abort();

    // The same bytes in memory, at an address far enough from the end to hold them all.
    if (endereco > 65536 - 12) return 0;
    std::memcpy(&m->Memoria[endereco], bytes, 6);
    int32_t proximoMemoria = endereco;
    if (Desmonta(*m, endereco, proximoMemoria) != texto || proximoMemoria != endereco + proximo)
        std::abort();
    if (!decimal) return 0;

    PainelMudo painel;
    if (!PontoFixo(*m, painel, endereco)) std::abort();
    return 0;
}
