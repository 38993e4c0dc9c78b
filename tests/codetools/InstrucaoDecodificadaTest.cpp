// The decoded instruction value: decoding and encoding are inverse on every opcode, the
// length agrees with what the executor reads, and targets come from the fields.
#include "machine/InstrucaoDecodificada.h"
#include "codetools/Desmontador.h"
#include "machine/Execucao.h"
#include "machine/Maquina.h"
#include "support/Gravador.h"

#include <gtest/gtest.h>

#include <memory>

namespace kwarp16 {
namespace {

// Every first byte, every second byte, in both modes: encode(decode(b)) is b, over the
// instruction's whole length, with words that tell the source's from the destination's.
TEST(InstrucaoDecodificada, CodificarODecodificadoDevolveOsMesmosBytes) {
    for (bool compat : {false, true}) {
        for (int b1 = 0; b1 < 256; ++b1) {
            for (int b2 = 0; b2 < 256; ++b2) {
                const uint8_t b[6] = {
                    static_cast<uint8_t>(b1), static_cast<uint8_t>(b2), 0x12, 0x34, 0xAB, 0xCD};
                const InstrucaoDecodificada d = DecodificaInstrucao(b, compat);
                const BytesInstrucao e = CodificaInstrucao(d);
                SCOPED_TRACE(testing::Message()
                             << "compat " << compat << " bytes " << b1 << ' ' << b2);
                ASSERT_EQ(e.Tamanho, TamanhoInstrucao(d));
                for (int i = 0; i < e.Tamanho; ++i)
                    ASSERT_EQ(e.Bytes[static_cast<size_t>(i)], b[i]) << "byte " << i;
                if (b2 > 0 && !TemSegundoByte(d.Operandos)) break; // B2 is not the opcode's
            }
        }
    }
}

// The length is what the executor reads: after one instruction at address 0 the PC is past
// it (for the instructions that do not jump).
TEST(InstrucaoDecodificada, TamanhoEhOQueOProcessadorLe) {
    auto m = std::make_unique<Maquina>();
    teste::PainelGravador painel;
    const uint8_t casos[][6] = {
        {0x00},                   // NOP
        {0x1F},                   // CCC NZVC
        {0x85, 0x07},             // TST R7 (reads no word)
        {0x85, 0x0F, 0, 9},       // TST (R7)+: the immediate word
        {0x85, 0x2F, 0, 9},       // TST ((R7)+): the absolute word
        {0x85, 0x19, 0, 4},       // TST 4(R1)
        {0x9F, 0xD9, 0, 1, 0, 2}, // MOV (1(R7)), 2(R1): the source's word, then the destination's
        {0x93, 0x00},             // MOV (R4)+, R0: no word
    };
    for (const auto& c : casos) {
        ReiniciaMaquina(*m, painel);
        std::copy(std::begin(c), std::end(c), m->Memoria.begin());
        m->Memoria[6] = 0xF0; // HLT
        const InstrucaoDecodificada d = DecodificaInstrucao(c, false);
        ExecutaInstrucao(*m, painel);
        EXPECT_EQ(m->Reg[7], TamanhoInstrucao(d)) << Desmonta(*m, 0);
    }
}

TEST(InstrucaoDecodificada, AlvosVemDosCampos) {
    struct Caso {
        uint8_t b[6];
        uint16_t endereco;
        std::optional<uint16_t> desvio, salto;
    };
    const Caso casos[] = {
        {{0x30, 0xFE}, 100, 100, {}},              // BR -2: itself
        {{0x3C, 0x10}, 65534, 16, {}},             // BLE 16 wraps past the end
        {{0x52, 0x02}, 100, 100, {}},              // SOB R2, 2: back to itself
        {{0x52, 0xFE}, 100, 104, {}},              // SOB R2, -2: forwards
        {{0x40, 0x2F, 0x12, 0x34}, 0, {}, 0x1234}, // JMP ((R7)+): absolute
        {{0x65, 0x2F, 0x00, 0x80}, 0, {}, 0x0080}, // JSR R5, ((R7)+)
        {{0x40, 0x0F, 0x12, 0x34}, 0, {}, {}},     // JMP (R7)+: no fixed target
        {{0x40, 0x1F, 0x12, 0x34}, 0, {}, {}},     // JMP X(R7): relative
        {{0x85, 0x2F, 0x12, 0x34}, 0, {}, {}},     // TST ((R7)+): not a jump
    };
    for (const Caso& c : casos) {
        const InstrucaoDecodificada d = DecodificaInstrucao(c.b, false);
        EXPECT_EQ(AlvoDesvio(d, c.endereco), c.desvio) << FormataInstrucao(d, false);
        EXPECT_EQ(AlvoSalto(d), c.salto) << FormataInstrucao(d, false);
    }
}

} // namespace
} // namespace kwarp16
