// The instruction reference held against the machine: the flags each entry says an
// instruction sets are those the core sets over a table of operands and flag states; the
// bytes it prints select exactly that instruction; its example assembles to it, with the
// length the disassembler reads.
#include "codetools/Montador.h"
#include "codetools/Referencia.h"
#include "machine/ConjuntoInstrucoes.h"
#include "machine/Execucao.h"
#include "machine/InstrucaoDecodificada.h"
#include "machine/Maquina.h"
#include "support/Gravador.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace kwarp16 {
namespace {

constexpr uint16_t Inicio = 0x0100;
constexpr uint16_t Pilha = 0x4000;
constexpr uint16_t Operandos[] = {0, 1, 2, 5, 0x7FFE, 0x7FFF, 0x8000, 0x8001, 0x00FF, 0xFFFE, 0xFFFF};

struct Estado {
    std::array<uint8_t, 4> Flags;
    uint16_t Resultado; // R0 after
};

class Referencia : public ::testing::Test {
  protected:
    void SetUp() override {
        DefineModoCompatibilidade(m, false);
        ReiniciaMaquina(m, painel);
    }
    // Executes B1 B2 at Inicio with R0 = destino, R1 = fonte and the flags given (N Z V C as
    // bits 3..0); registers elsewhere point at harmless memory.
    Estado Executa(uint8_t b1, uint8_t b2, uint16_t destino, uint16_t fonte, int flags) {
        ReiniciaMaquina(m, painel);
        m.Memoria[Inicio] = b1;
        m.Memoria[Inicio + 1] = b2;
        m.Reg[0] = destino;
        m.Reg[1] = fonte;
        m.Reg[6] = Pilha;
        m.Reg[7] = Inicio;
        m.FlagN = (flags >> 3) & 1;
        m.FlagZ = (flags >> 2) & 1;
        m.FlagV = (flags >> 1) & 1;
        m.FlagC = flags & 1;
        ExecutaInstrucao(m, painel);
        return {{m.FlagN, m.FlagZ, m.FlagV, m.FlagC}, m.Reg[0]};
    }
    Maquina m;
    teste::PainelGravador painel;
};

// Every entry's flags over every operand pair and every flag state: unchanged, 0, 1, from the
// result (N its bit 15, Z its being 0), or computed (the flag takes both values and is not
// merely kept).
TEST_F(Referencia, FlagsSaoOsQueONucleoDefine) {
    const auto& entradas = ReferenciaInstrucoes();
    ASSERT_EQ(entradas.size(), ConjuntoInstrucoes.size());
    for (size_t l = 0; l < entradas.size(); ++l) {
        const EntradaInstrucao& e = entradas[l];
        const Instrucao& linha = ConjuntoInstrucoes[l];
        SCOPED_TRACE(e.Mnemonico);
        // Operands as registers: the destination R0, the source R1. JMP and JSR to a register
        // do nothing, and RTS R5 pops into R5 from harmless memory.
        uint16_t opcode = PalavraOpcode(linha.Byte0, 0);
        if (linha.Operandos == Operandos::FonteDestino) opcode = CampoRegistradorFonte.Escreve(opcode, 1);
        if (linha.Operandos == Operandos::Registrador || linha.Operandos == Operandos::RegistradorEndereco ||
            linha.Operandos == Operandos::RegistradorDeslocamento)
            opcode = CampoRegistrador.Escreve(opcode, 5);
        const uint8_t b1 = static_cast<uint8_t>(opcode >> 8), b2 = static_cast<uint8_t>(opcode);
        const bool escreve = linha.Operacao != Operacao::Tst && linha.Operacao != Operacao::Cmp;
        std::array<bool, 4> mudou{}, viuZero{}, viuUm{};
        for (uint16_t destino : Operandos)
            for (uint16_t fonte : Operandos)
                for (int flags = 0; flags < 16; ++flags) {
                    if (linha.Familia == Familia::Ccc || linha.Familia == Familia::Scc ||
                        linha.Familia == Familia::Rti)
                        continue; // below
                    const Estado depois = Executa(b1, b2, destino, fonte, flags);
                    for (int f = 0; f < 4; ++f) {
                        const uint8_t antes = (flags >> (3 - f)) & 1;
                        const uint8_t agora = depois.Flags[f];
                        mudou[f] |= agora != antes;
                        (agora ? viuUm : viuZero)[f] = true;
                        switch (e.Flags[f]) {
                        case EfeitoFlag::Inalterado: ASSERT_EQ(agora, antes) << "flag " << f; break;
                        case EfeitoFlag::Zera: ASSERT_EQ(agora, 0) << "flag " << f; break;
                        case EfeitoFlag::Liga: ASSERT_EQ(agora, 1) << "flag " << f; break;
                        case EfeitoFlag::Resultado: {
                            // TST's result is its operand; CMP's is not kept: it is checked as computed.
                            if (linha.Operacao == Operacao::Cmp) break;
                            const uint16_t r = escreve ? depois.Resultado : destino;
                            ASSERT_EQ(agora, f == 0 ? r >> 15 : r == 0) << "flag " << f << " result " << r;
                            break;
                        }
                        case EfeitoFlag::Calculado: break;
                        default: FAIL() << "effect " << TextoEfeito(e.Flags[f]) << " on " << e.Mnemonico;
                        }
                    }
                }
        for (int f = 0; f < 4; ++f)
            if (e.Flags[f] == EfeitoFlag::Calculado ||
                (e.Flags[f] == EfeitoFlag::Resultado && linha.Operacao == Operacao::Cmp)) {
                EXPECT_TRUE(mudou[f] && viuZero[f] && viuUm[f]) << "flag " << f << " is not computed";
            }
    }
}

// CCC and SCC change exactly the flags they name; RTI takes them from the stack.
TEST_F(Referencia, FlagsDasLetrasEDaPilha) {
    for (const char* m : {"CCC", "SCC"})
        for (EfeitoFlag f : EntradaDe(m)->Flags) EXPECT_EQ(f, EfeitoFlag::Letras);
    for (int letras = 0; letras < 16; ++letras)
        for (int flags = 0; flags < 16; ++flags)
            for (uint8_t grupo : {uint8_t{0x10}, uint8_t{0x20}}) {
                const Estado e = Executa(static_cast<uint8_t>(grupo | letras), 0, 0, 0, flags);
                for (int f = 0; f < 4; ++f) {
                    const bool nomeado = (letras >> (3 - f)) & 1;
                    const uint8_t antes = (flags >> (3 - f)) & 1;
                    EXPECT_EQ(e.Flags[f], nomeado ? (grupo == 0x20) : antes) << letras << " " << flags;
                }
            }
    for (EfeitoFlag f : EntradaDe("RTI")->Flags) EXPECT_EQ(f, EfeitoFlag::Pilha);
    for (int guardados = 0; guardados < 16; ++guardados) {
        ReiniciaMaquina(m, painel);
        m.Memoria[Pilha] = 0;
        m.Memoria[Pilha + 1] = static_cast<uint8_t>(guardados);
        m.Memoria[Inicio] = 0x78;
        m.Reg[6] = Pilha;
        m.Reg[7] = Inicio;
        m.FlagN = m.FlagZ = m.FlagV = m.FlagC = 0;
        ExecutaInstrucao(m, painel);
        EXPECT_EQ((m.FlagN << 3) | (m.FlagZ << 2) | (m.FlagV << 1) | m.FlagC, guardados);
    }
}

// The printed bits: a first byte matches the entry's pattern (its 0s and 1s; fields and x
// free) exactly when the machine decodes it as that instruction.
TEST(ReferenciaBytes, PadraoSelecionaAInstrucao) {
    const auto& entradas = ReferenciaInstrucoes();
    for (size_t l = 0; l < entradas.size(); ++l) {
        const std::string b1 = entradas[l].Codificacao.substr(0, 8);
        ASSERT_EQ(b1.size(), 8u);
        for (int byte = 0; byte < 256; ++byte) {
            bool casa = true;
            for (int bit = 0; bit < 8; ++bit) {
                const char c = b1[7 - bit];
                if ((c == '0' || c == '1') && ((byte >> bit) & 1) != c - '0') casa = false;
            }
            const uint8_t bytes[6] = {static_cast<uint8_t>(byte), 0, 0, 0, 0, 0};
            const InstrucaoDecodificada i = DecodificaInstrucao(bytes, false);
            EXPECT_EQ(casa, i.Linha == static_cast<int>(l) && i.Linha >= 0 &&
                                ConjuntoInstrucoes[l].Mnemonico == entradas[l].Mnemonico)
                << entradas[l].Mnemonico << " byte " << byte;
        }
        const size_t bits = entradas[l].Codificacao.size() - (entradas[l].BytesOpcode == 2 ? 1 : 0);
        EXPECT_EQ(bits, 8u * entradas[l].BytesOpcode) << entradas[l].Mnemonico;
    }
}

// Each example is a line the program's assembler takes, gives the entry's instruction, and is
// as long as the disassembler reads it, its opcode as many bytes as the entry says.
TEST(ReferenciaExemplos, MontamNaPropriaInstrucao) {
    const auto& entradas = ReferenciaInstrucoes();
    for (size_t l = 0; l < entradas.size(); ++l) {
        const EntradaInstrucao& e = entradas[l];
        const LinhaMontada montada = MontaLinha(e.Exemplo, Inicio, true, false);
        ASSERT_TRUE(montada.Mensagens.empty()) << e.Exemplo << ": " << montada.Mensagens.front();
        std::array<uint8_t, 6> bytes{};
        std::copy(montada.Bytes.begin(), montada.Bytes.end(), bytes.begin());
        const InstrucaoDecodificada i = DecodificaInstrucao(bytes.data(), false);
        EXPECT_EQ(i.Linha, static_cast<int>(l)) << e.Exemplo;
        EXPECT_EQ(TamanhoInstrucao(i), static_cast<int>(montada.Bytes.size())) << e.Exemplo;
        const int palavras = (i.Fonte.Palavra ? 1 : 0) + (i.Destino.Palavra ? 1 : 0);
        EXPECT_EQ(TamanhoInstrucao(i) - 2 * palavras, e.BytesOpcode) << e.Exemplo;
    }
}

// Lookups in any letter case; the text of an entry names its parts.
TEST(ReferenciaBusca, PorNomeEmQualquerCaixa) {
    ASSERT_NE(EntradaDe("bgt"), nullptr);
    EXPECT_EQ(EntradaDe("bgt")->Mnemonico, "BGT");
    EXPECT_EQ(EntradaDe("XYZ"), nullptr);
    ASSERT_NE(SecaoDe("Modos"), nullptr);
    EXPECT_EQ(SecaoDe("nada"), nullptr);
    const std::string t = EntradaTexto(*EntradaDe("ADD"));
    for (const char* parte : {"Sintaxe:", "Operação:", "Flags:", "Bytes:", "Tamanho:", "Operandos:", "Acessos:", "Exemplo:"})
        EXPECT_NE(t.find(parte), std::string::npos) << parte;
}

} // namespace
} // namespace kwarp16
