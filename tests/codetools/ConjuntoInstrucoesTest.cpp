// The instruction table and what is derived from it: the assembler's search text, the
// disassembler's lengths against the executor's, every first byte in both modes.
#include "machine/ConjuntoInstrucoes.h"
#include "codetools/Desmontador.h"
#include "codetools/Montador.h"
#include "machine/Execucao.h"
#include "machine/Maquina.h"
#include "support/Gravador.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace kwarp16 {
namespace {

TEST(ConjuntoInstrucoes, TextoDeBuscaDoMontadorTemCadaMnemonicoEmSuaPosicao) {
    EXPECT_EQ(TabelaMnemonicos,
              "NOP CCC SCC BR  BNE BEQ BPL BMI BVC BVS BCC BCS BGE BLT BGT BLE BHI BLS "
              "JMP SOB JSR RTS CLR NOT INC DEC NEG TST ROR ROL ASR ASL ADC SBC "
              "MOV ADD SUB CMP AND OR  HLT RTI ");
}

TEST(ConjuntoInstrucoes, CadaLinhaComSeuPrimeiroByte) {
    for (int i = 0; i < static_cast<int>(ConjuntoInstrucoes.size()); ++i) {
        const Instrucao& l = ConjuntoInstrucoes[i];
        SCOPED_TRACE(std::string(l.Mnemonico));
        EXPECT_EQ(Decodifica(l.Byte0, false).Linha, i);
        EXPECT_EQ(LinhaDoMnemonico(l.Mnemonico), i);
        int32_t tamanho = 0;
        const uint8_t bytes[6] = {l.Byte0, 0x01, 0, 0, 0, 0};
        const std::string texto = Desmonta(bytes, true, false, tamanho);
        EXPECT_EQ(texto.substr(0, l.Mnemonico.size()), l.Mnemonico);
    }
    // 78..7F: RTI in normal mode, RTS in compatibility mode; the encodings without a
    // mnemonic keep their group's family.
    EXPECT_EQ(Decodifica(0x7A, false).Familia, Familia::Rti);
    EXPECT_EQ(Decodifica(0x7A, true).Familia, Familia::Rts);
    EXPECT_EQ(Decodifica(0x3F, false).Linha, -1);
    EXPECT_EQ(Decodifica(0x3F, false).Familia, Familia::Desvio);
    EXPECT_EQ(Decodifica(0x8D, true).Familia, Familia::UmOperando);
    EXPECT_EQ(Decodifica(0x8D, true).Operacao, Operacao::Nenhuma);
}

// True when executing the instruction can change R7 otherwise than by fetching from the
// instruction stream: jumps, returns, taken branches, SOB R7, and an operand that names R7
// in a mode that changes the register (-(R7), (-(R7))) or that writes a result to it.
bool EscreveR7(const uint8_t* b, bool compat) {
    const Decodificacao& d = Decodifica(b[0], compat);
    const auto muda = [](int modo, int registrador, bool escrito) {
        return registrador == 7 && (modo == 2 || modo == 6 || (modo == 0 && escrito));
    };
    switch (d.Familia) {
    case Familia::Jmp:
    case Familia::Jsr:
    case Familia::Rts:
    case Familia::Rti: return true;
    case Familia::Desvio: return b[1] != 0;
    case Familia::Sob: return b[1] != 0 || RegistradorB1(b[0]) == 7;
    case Familia::UmOperando:
        return muda(ModoCampo(b[1]), RegistradorCampo(b[1]), d.Operacao != Operacao::Tst);
    case Familia::DoisOperandos:
        return muda(ModoFonte(b[0]), RegistradorFonte(b[0], b[1]), false) ||
               muda(ModoCampo(b[1]), RegistradorCampo(b[1]), d.Operacao != Operacao::Cmp);
    default: return false;
    }
}

// For every first byte and every mode and register of its operands, in both modes: unless
// the instruction writes R7, the PC advances by the disassembler's length.
TEST(ConjuntoInstrucoes, AvancoDoPCEOTamanhoDesmontado) {
    constexpr uint16_t Inicio = 0x1000;
    auto m = std::make_unique<Maquina>();
    teste::PainelGravador painel;
    int verificados = 0, falhas = 0;
    for (const bool compat : {false, true}) {
        DefineModoCompatibilidade(*m, compat);
        for (int b0 = 0; b0 < 256; ++b0) {
            for (int b1 = 0; b1 < 256; ++b1) {
                const uint8_t b[6] = {
                    static_cast<uint8_t>(b0), static_cast<uint8_t>(b1), 0x00, 0x10, 0x00, 0x20};
                if (EscreveR7(b, compat)) continue;
                for (int i = 0; i < 6; ++i)
                    m->Memoria[Inicio + i] = b[i];
                for (int r = 0; r < 7; ++r)
                    m->Reg[r] = static_cast<uint16_t>(0x2000 + 0x100 * r);
                m->Reg[7] = Inicio;
                m->Rodando = false;
                ExecutaInstrucao(*m, painel);
                int32_t tamanho = 0;
                Desmonta(b, true, compat, tamanho);
                ++verificados;
                if (m->Reg[7] - Inicio != tamanho && ++falhas <= 10)
                    ADD_FAILURE() << std::hex << b0 << " " << b1 << (compat ? " compat" : "")
                                  << ": PC advanced " << std::dec << m->Reg[7] - Inicio
                                  << ", disassembled length " << tamanho;
            }
        }
    }
    EXPECT_EQ(falhas, 0);
    EXPECT_GT(verificados, 2 * 200 * 200);
}

} // namespace
} // namespace kwarp16
