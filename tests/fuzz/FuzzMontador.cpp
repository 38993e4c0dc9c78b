// The one-line assembler and its operand parser on any text: an accepted line writes 1..6
// bytes at the address and nothing else; their disassembly assembled once is a fixed point
// of disassembling and assembling (decimal base, where no number can be taken for a branch
// target). A refused line changes no memory and says why.
#include "codetools/Desmontador.h"
#include "codetools/Montador.h"
#include "codetools/Operando.h"
#include "machine/Maquina.h"
#include "machine/Painel.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

using namespace kwarp16;

namespace {

// Counts the messages: every refusal says why, an accepted line says nothing.
class PainelContador final : public PainelMudo {
  public:
    int Mensagens = 0;
    void MostraMensagem(const std::string&) override { ++Mensagens; }
};

constexpr uint16_t Endereco = 0x4000;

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
constexpr uint8_t Marca = 0xEE;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t tamanho) {
    if (tamanho < 1) return 0;
    static auto m = std::make_unique<Maquina>();
    const bool decimal = dados[0] & 1, compat = dados[0] & 2;
    const std::string_view texto(reinterpret_cast<const char*>(dados) + 1, tamanho - 1);
    m->BaseDecimal = decimal;
    DefineModoCompatibilidade(*m, compat);
    // A line of numbers writes at most two bytes per character.
    const int janela = static_cast<int>(std::min<size_t>(2 * texto.size() + 16, 65536 - Endereco));
    std::fill(m->Memoria.begin() + Endereco - 16, m->Memoria.begin() + Endereco + janela, Marca);

    PainelContador painel;
    const Operando op = LeOperando(texto, decimal, painel);
    if (op.Falhou != (painel.Mensagens > 0)) std::abort();
    if (!op.Falhou && (op.Modo < 0 || op.Modo > 7 || op.Registrador < 0 || op.Registrador > 7))
        std::abort();

    painel.Mensagens = 0;
    const int n = MontaInstrucao(*m, painel, texto, Endereco);
    if (n < 0 || Endereco + n > 65536) std::abort();
    for (int i = -16; i < janela; ++i)
        if ((i < 0 || i >= n) && m->Memoria[Endereco + i] != Marca) std::abort();
    if (n == 0) {
        if (painel.Mensagens == 0) std::abort();
        return 0;
    }
    if (painel.Mensagens != 0 || !decimal) return 0;
    // What was written may be data; its disassembly, once assembled, is an instruction.
    if (!PontoFixo(*m, painel, Endereco)) std::abort();
    return 0;
}
