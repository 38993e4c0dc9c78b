// One instruction at a time: set a state, execute, compare registers, flags, memory and
// counters.
#include "codetools/TextosInstrucao.h"
#include "machine/Dispositivos.h"
#include "machine/Execucao.h"
#include "machine/Maquina.h"
#include "machine/nucleo/Aritmetica.h"
#include "machine/nucleo/Enderecamento.h"
#include "support/Gravador.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace kwarp16 {
namespace {

constexpr uint16_t Inicio = 0x0100;

struct Flags {
    int N, Z, V, C;
};

struct Caso {
    const char* nome;
    std::vector<uint8_t> bytes;             // the instruction at 0x0100
    std::function<void(Maquina&)> prepara;  // registers, flags, memory before
    std::function<void(const Maquina&)> confere; // anything beyond the common checks
    Flags flags;
    int acessos;       // ContAcessos added by the instruction
    int pcDepois;      // R7 after
};

class Execucao : public ::testing::Test {
protected:
    void SetUp() override {
        DefineModoCompatibilidade(m, false);
        ReiniciaMaquina(m, painel);
    }
    void Coloca(uint16_t a, const std::vector<uint8_t>& bytes) {
        for (size_t i = 0; i < bytes.size(); ++i) m.Memoria[static_cast<uint16_t>(a + i)] = bytes[i];
    }
    void Executa(const std::vector<uint8_t>& bytes) {
        Coloca(Inicio, bytes);
        m.Reg[7] = Inicio;
        ExecutaInstrucao(m, painel);
    }
    Maquina m;
    teste::PainelGravador painel;
};

void DefineFlags(Maquina& m, int n, int z, int v, int c) {
    m.FlagN = static_cast<uint8_t>(n);
    m.FlagZ = static_cast<uint8_t>(z);
    m.FlagV = static_cast<uint8_t>(v);
    m.FlagC = static_cast<uint8_t>(c);
}

TEST_F(Execucao, TabelaDeInstrucoes) {
    const Caso casos[] = {
        {"MOV R1, R2", {0x90, 0x42}, [](Maquina& m) { m.Reg[1] = 0x8000; m.FlagC = 1; m.FlagV = 1; },
         [](const Maquina& m) { EXPECT_EQ(m.Reg[2], 0x8000); EXPECT_EQ(m.Ultima.TamanhoRI, 2); },
         {1, 0, 0, 1}, 2, 0x102},
        {"MOV #imm, R0", {0x93, 0xC0, 0x12, 0x34}, nullptr,
         [](const Maquina& m) { EXPECT_EQ(m.Reg[0], 0x1234); EXPECT_EQ(TextoRI(m), "147 192 "); },
         {0, 0, 0, 0}, 4, 0x104},
        {"MOV 2(R7), 4(R7)", {0x97, 0xDF, 0x00, 0x02, 0x00, 0x04, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF},
         nullptr,
         [](const Maquina& m) {
             // source at 0x104 + 2 (PC past the first index), destination at 0x106 + 4
             EXPECT_EQ(LePalavra(m, 0x10A), 0xAABB);
             EXPECT_EQ(m.Ultima.TamanhoRI, 6);
         },
         {1, 0, 0, 0}, 2 + 2 + 2 + 2 + 2, 0x106},
        {"MOV (R1)+, (R1)+", {0x92, 0x49},
         [](Maquina& m) { m.Reg[1] = 0x2000; EscrevePalavra(m, 0x2000, 0x1234); },
         [](const Maquina& m) { EXPECT_EQ(LePalavra(m, 0x2002), 0x1234); EXPECT_EQ(m.Reg[1], 0x2004); },
         {0, 0, 0, 0}, 6, 0x102},
        {"CLR to memory does not read", {0x80, 0x08},
         [](Maquina& m) { m.Reg[0] = 0x3000; EscrevePalavra(m, 0x3000, 0xFFFF); m.FlagC = 1; },
         [](const Maquina& m) { EXPECT_EQ(LePalavra(m, 0x3000), 0); EXPECT_EQ(m.Reg[0], 0x3002); },
         {0, 1, 0, 0}, 4, 0x102},
        {"MOV to memory does not read", {0x90, 0x21},
         [](Maquina& m) { m.Reg[0] = 7; m.Reg[1] = 0x3000; },
         [](const Maquina& m) { EXPECT_EQ(LePalavra(m, 0x3000), 7); },
         {0, 0, 0, 0}, 4, 0x102},
        {"CMP s=5 d=7", {0xC0, 0x01}, [](Maquina& m) { m.Reg[0] = 5; m.Reg[1] = 7; },
         [](const Maquina& m) { EXPECT_EQ(m.Reg[0], 5); EXPECT_EQ(m.Reg[1], 7); }, {1, 0, 0, 1}, 2, 0x102},
        {"CMP signed overflow", {0xC0, 0x01}, [](Maquina& m) { m.Reg[0] = 0x8000; m.Reg[1] = 1; },
         nullptr, {0, 0, 1, 0}, 2, 0x102},
        {"SUB R0, R0", {0xB0, 0x00}, [](Maquina& m) { m.Reg[0] = 1234; },
         [](const Maquina& m) { EXPECT_EQ(m.Reg[0], 0); }, {0, 1, 0, 0}, 2, 0x102},
        {"SUB borrow", {0xB0, 0x01}, [](Maquina& m) { m.Reg[0] = 5; m.Reg[1] = 3; },
         [](const Maquina& m) { EXPECT_EQ(m.Reg[1], 0xFFFE); }, {1, 0, 0, 1}, 2, 0x102},
        {"ADD carry and overflow", {0xA0, 0x01}, [](Maquina& m) { m.Reg[0] = 0x8000; m.Reg[1] = 0x8000; },
         [](const Maquina& m) { EXPECT_EQ(m.Reg[1], 0); }, {0, 1, 1, 1}, 2, 0x102},
        {"AND keeps C", {0xD0, 0x01}, [](Maquina& m) { m.Reg[0] = 0xF0F0; m.Reg[1] = 0xFF00; m.FlagC = 1; m.FlagV = 1; },
         [](const Maquina& m) { EXPECT_EQ(m.Reg[1], 0xF000); }, {1, 0, 0, 1}, 2, 0x102},
        {"OR", {0xE0, 0x01}, [](Maquina& m) { m.Reg[0] = 0x000F; m.Reg[1] = 0x0F00; },
         [](const Maquina& m) { EXPECT_EQ(m.Reg[1], 0x0F0F); }, {0, 0, 0, 0}, 2, 0x102},
        {"DEC 0", {0x83, 0x00}, nullptr, [](const Maquina& m) { EXPECT_EQ(m.Reg[0], 0xFFFF); }, {1, 0, 0, 1}, 2, 0x102},
        {"DEC 1", {0x83, 0x00}, [](Maquina& m) { m.Reg[0] = 1; }, nullptr, {0, 1, 0, 0}, 2, 0x102},
        {"DEC 32768", {0x83, 0x00}, [](Maquina& m) { m.Reg[0] = 0x8000; }, nullptr, {0, 0, 1, 0}, 2, 0x102},
        {"INC 65535", {0x82, 0x00}, [](Maquina& m) { m.Reg[0] = 0xFFFF; }, nullptr, {0, 1, 0, 1}, 2, 0x102},
        {"INC 32767", {0x82, 0x00}, [](Maquina& m) { m.Reg[0] = 0x7FFF; }, nullptr, {1, 0, 1, 0}, 2, 0x102},
        {"NEG 32768", {0x84, 0x00}, [](Maquina& m) { m.Reg[0] = 0x8000; },
         [](const Maquina& m) { EXPECT_EQ(m.Reg[0], 0x8000); }, {1, 0, 1, 1}, 2, 0x102},
        {"NEG 0", {0x84, 0x00}, nullptr, nullptr, {0, 1, 0, 0}, 2, 0x102},
        {"NEG 1", {0x84, 0x00}, [](Maquina& m) { m.Reg[0] = 1; },
         [](const Maquina& m) { EXPECT_EQ(m.Reg[0], 0xFFFF); }, {1, 0, 0, 1}, 2, 0x102},
        {"NOT 0", {0x81, 0x00}, nullptr, [](const Maquina& m) { EXPECT_EQ(m.Reg[0], 0xFFFF); }, {1, 0, 0, 1}, 2, 0x102},
        {"TST not written", {0x85, 0x08},
         [](Maquina& m) { m.Reg[0] = 0x3000; EscrevePalavra(m, 0x3000, 0x8001); m.FlagC = 1; m.FlagV = 1; },
         [](const Maquina& m) { EXPECT_EQ(LePalavra(m, 0x3000), 0x8001); }, {1, 0, 0, 0}, 4, 0x102},
        {"SBC 0 with C", {0x8B, 0x00}, [](Maquina& m) { m.FlagC = 1; },
         [](const Maquina& m) { EXPECT_EQ(m.Reg[0], 0xFFFF); }, {1, 0, 0, 0}, 2, 0x102},
        {"SBC 5 without C", {0x8B, 0x00}, [](Maquina& m) { m.Reg[0] = 5; },
         [](const Maquina& m) { EXPECT_EQ(m.Reg[0], 5); }, {0, 0, 0, 1}, 2, 0x102},
        {"ADC", {0x8A, 0x00}, [](Maquina& m) { m.Reg[0] = 0xFFFF; m.FlagC = 1; },
         [](const Maquina& m) { EXPECT_EQ(m.Reg[0], 0); }, {0, 1, 0, 1}, 2, 0x102},
        {"ROR 1", {0x86, 0x00}, [](Maquina& m) { m.Reg[0] = 1; }, nullptr, {0, 1, 1, 1}, 2, 0x102},
        {"ROR carry in", {0x86, 0x00}, [](Maquina& m) { m.Reg[0] = 2; m.FlagC = 1; },
         [](const Maquina& m) { EXPECT_EQ(m.Reg[0], 0x8001); }, {1, 0, 1, 0}, 2, 0x102},
        {"ROL", {0x87, 0x00}, [](Maquina& m) { m.Reg[0] = 0x8000; m.FlagC = 1; },
         [](const Maquina& m) { EXPECT_EQ(m.Reg[0], 1); }, {0, 0, 1, 1}, 2, 0x102},
        {"ASR keeps sign", {0x88, 0x00}, [](Maquina& m) { m.Reg[0] = 0x8001; },
         [](const Maquina& m) { EXPECT_EQ(m.Reg[0], 0xC000); }, {1, 0, 0, 1}, 2, 0x102},
        {"ASL", {0x89, 0x00}, [](Maquina& m) { m.Reg[0] = 0x4000; m.FlagC = 1; },
         [](const Maquina& m) { EXPECT_EQ(m.Reg[0], 0x8000); }, {1, 0, 1, 0}, 2, 0x102},
        {"op 12 writes back, keeps C V", {0x8C, 0x00}, [](Maquina& m) { m.Reg[0] = 0; m.FlagC = 1; m.FlagV = 1; m.FlagN = 1; },
         [](const Maquina& m) { EXPECT_EQ(m.Reg[0], 0); }, {0, 1, 1, 1}, 2, 0x102},
        {"CCC NZVC", {0x1F}, [](Maquina& m) { DefineFlags(m, 1, 1, 1, 1); }, nullptr, {0, 0, 0, 0}, 1, 0x101},
        {"CCC none", {0x10}, [](Maquina& m) { DefineFlags(m, 1, 1, 1, 1); }, nullptr, {1, 1, 1, 1}, 1, 0x101},
        {"SCC NV", {0x2A}, [](Maquina& m) { DefineFlags(m, 0, 0, 0, 0); }, nullptr, {1, 0, 1, 0}, 1, 0x101},
        {"NOP 0F", {0x0F}, nullptr, nullptr, {0, 1, 0, 0}, 1, 0x101},
        {"HLT single step", {0xF3}, nullptr, nullptr, {0, 1, 0, 0}, 1, 0x101},
        {"BR FE loops", {0x30, 0xFE}, nullptr, nullptr, {0, 1, 0, 0}, 2, 0x100},
        {"BR 0", {0x30, 0x00}, nullptr, nullptr, {0, 1, 0, 0}, 2, 0x102},
        {"BR forward", {0x30, 0x7F}, nullptr, nullptr, {0, 1, 0, 0}, 2, 0x102 + 127},
        {"BEQ taken", {0x32, 0x10}, nullptr, nullptr, {0, 1, 0, 0}, 2, 0x112},
        {"BNE not taken", {0x31, 0x10}, nullptr, nullptr, {0, 1, 0, 0}, 2, 0x102},
        {"condition 15 never", {0x3F, 0x10}, nullptr, nullptr, {0, 1, 0, 0}, 2, 0x102},
        {"BGT with N=V Z=0", {0x3B, 0x10}, [](Maquina& m) { DefineFlags(m, 1, 0, 1, 0); }, nullptr, {1, 0, 1, 0}, 2, 0x112},
        {"BLE with N!=V", {0x3C, 0x10}, [](Maquina& m) { DefineFlags(m, 1, 0, 0, 0); }, nullptr, {1, 0, 0, 0}, 2, 0x112},
        {"BHI with C", {0x3D, 0x10}, [](Maquina& m) { DefineFlags(m, 0, 0, 0, 1); }, nullptr, {0, 0, 0, 1}, 2, 0x102},
        {"BLS with C", {0x3E, 0x10}, [](Maquina& m) { DefineFlags(m, 0, 0, 0, 1); }, nullptr, {0, 0, 0, 1}, 2, 0x112},
        {"SOB R3 = 1 falls through", {0x53, 0x05}, [](Maquina& m) { m.Reg[3] = 1; },
         [](const Maquina& m) { EXPECT_EQ(m.Reg[3], 0); }, {0, 1, 0, 0}, 2, 0x102},
        {"SOB subtracts", {0x53, 0x05}, [](Maquina& m) { m.Reg[3] = 3; },
         [](const Maquina& m) { EXPECT_EQ(m.Reg[3], 2); }, {0, 1, 0, 0}, 2, 0x102 - 5},
        {"SOB 0x80 jumps forwards", {0x5B, 0x80}, [](Maquina& m) { m.Reg[3] = 3; }, nullptr, {0, 1, 0, 0}, 2, 0x102 + 128},
        {"SOB 0 wraps and branches", {0x53, 0x02}, nullptr,
         [](const Maquina& m) { EXPECT_EQ(m.Reg[3], 0xFFFF); }, {0, 1, 0, 0}, 2, 0x100},
        {"JMP R2 does nothing", {0x40, 0x02}, [](Maquina& m) { m.Reg[2] = 0x5000; }, nullptr, {0, 1, 0, 0}, 2, 0x102},
        {"JMP (R2)+", {0x40, 0x0A}, [](Maquina& m) { m.Reg[2] = 0x5000; },
         [](const Maquina& m) { EXPECT_EQ(m.Reg[2], 0x5002); }, {0, 1, 0, 0}, 2, 0x5000},
        {"JMP 4(R7)", {0x40, 0x1F, 0x00, 0x04}, nullptr, nullptr, {0, 1, 0, 0}, 4, 0x108},
        {"JSR R5, R2 does nothing", {0x65, 0x02}, [](Maquina& m) { m.Reg[6] = 0x4000; },
         [](const Maquina& m) { EXPECT_EQ(m.Reg[6], 0x4000); }, {0, 1, 0, 0}, 2, 0x102},
        {"JSR R7, (R2)", {0x67, 0x22}, [](Maquina& m) { m.Reg[6] = 0x4000; m.Reg[2] = 0x5000; },
         [](const Maquina& m) { EXPECT_EQ(m.Reg[6], 0x3FFE); EXPECT_EQ(LePalavra(m, 0x3FFE), 0x102); },
         {0, 1, 0, 0}, 4, 0x5000},
        {"JSR R5, (R2)", {0x65, 0x22}, [](Maquina& m) { m.Reg[6] = 0x4000; m.Reg[2] = 0x5000; m.Reg[5] = 0xABCD; },
         [](const Maquina& m) { EXPECT_EQ(LePalavra(m, 0x3FFE), 0xABCD); EXPECT_EQ(m.Reg[5], 0x102); },
         {0, 1, 0, 0}, 4, 0x5000},
        {"RTS R7", {0x77}, [](Maquina& m) { m.Reg[6] = 0x3FFE; EscrevePalavra(m, 0x3FFE, 0x1234); },
         [](const Maquina& m) { EXPECT_EQ(m.Reg[6], 0x4000); }, {0, 1, 0, 0}, 3, 0x1234},
        {"RTS R5", {0x75}, [](Maquina& m) { m.Reg[6] = 0x3FFE; m.Reg[5] = 0x0777; EscrevePalavra(m, 0x3FFE, 0xABCD); },
         [](const Maquina& m) { EXPECT_EQ(m.Reg[5], 0xABCD); EXPECT_EQ(m.Reg[6], 0x4000); }, {0, 1, 0, 0}, 3, 0x0777},
        {"RTI", {0x7A},
         [](Maquina& m) {
             m.Reg[6] = 0x3FFC;
             m.Memoria[0x3FFC] = 0x80; m.Memoria[0x3FFD] = 0x0B; EscrevePalavra(m, 0x3FFE, 0x0420);
             m.Memoria[EndStatusInt] = 0x03; m.Memoria[EndHabilitaInt] = 0x03; m.TratandoInterrupcao = true;
         },
         [](const Maquina& m) {
             EXPECT_EQ(m.Reg[6], 0x4000); EXPECT_EQ(m.Memoria[EndStatusInt], 0x83);
             EXPECT_EQ(m.Memoria[EndHabilitaInt], 0x83); EXPECT_FALSE(m.TratandoInterrupcao);
             EXPECT_EQ(m.ContRTI, 1); EXPECT_EQ(m.ContIPSTecladoLigado, 0);
         },
         {1, 0, 1, 1}, 5, 0x0420},
        {"mode 5 absolute", {0x9B, 0xC0, 0x30, 0x00}, [](Maquina& m) { EscrevePalavra(m, 0x3000, 0x4321); },
         [](const Maquina& m) { EXPECT_EQ(m.Reg[0], 0x4321); EXPECT_EQ(m.Ultima.TamanhoRI, 2); }, {0, 0, 0, 0}, 6, 0x104},
        {"mode 6", {0x8A, 0x31}, [](Maquina& m) { m.Reg[1] = 0x3002; EscrevePalavra(m, 0x3000, 0x5000); EscrevePalavra(m, 0x5000, 9); m.FlagC = 1; },
         [](const Maquina& m) { EXPECT_EQ(LePalavra(m, 0x5000), 10); EXPECT_EQ(m.Reg[1], 0x3000); }, {0, 0, 0, 0}, 8, 0x102},
        {"mode 7 pc-relative indirect", {0x82, 0x3F, 0x00, 0x10},
         [](Maquina& m) { EscrevePalavra(m, 0x114, 0x6000); EscrevePalavra(m, 0x6000, 41); },
         [](const Maquina& m) { EXPECT_EQ(LePalavra(m, 0x6000), 42); EXPECT_EQ(TextoRI(m), "130 63 0 16 "); },
         {0, 0, 0, 0}, 2 + 2 + 2 + 2 + 2, 0x104},
        {"mode 2", {0x90, 0x50}, [](Maquina& m) { m.Reg[1] = 7; m.Reg[0] = 0x3002; },
         [](const Maquina& m) { EXPECT_EQ(LePalavra(m, 0x3000), 7); EXPECT_EQ(m.Reg[0], 0x3000); }, {0, 0, 0, 0}, 4, 0x102},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        ReiniciaMaquina(m, painel);
        m.Memoria.fill(0);
        if (c.prepara) c.prepara(m);
        const int64_t acessosAntes = m.ContAcessos;
        Executa(c.bytes);
        EXPECT_EQ(m.FlagN, c.flags.N);
        EXPECT_EQ(m.FlagZ, c.flags.Z);
        EXPECT_EQ(m.FlagV, c.flags.V);
        EXPECT_EQ(m.FlagC, c.flags.C);
        EXPECT_EQ(m.ContAcessos - acessosAntes, c.acessos);
        EXPECT_EQ(m.Reg[7], c.pcDepois);
        EXPECT_EQ(m.ContInstrucoes, 1);
        if (c.confere) c.confere(m);
    }
}

TEST_F(Execucao, OperandosDeUmByteNaRegiaoDeES) {
    // INC of the byte at 65472 holding FF: the 16-bit result 0x0100 decides the flags.
    m.Memoria[65472] = 0xFF;
    Executa({0x82, 0x2F, 0xFF, 0xC0}); // INC ((R7)+) with absolute 65472
    EXPECT_EQ(m.Memoria[65472], 0x00);
    EXPECT_EQ(m.Memoria[65473], 0x00);
    EXPECT_EQ(m.FlagN, 0);
    EXPECT_EQ(m.FlagZ, 0);
    EXPECT_EQ(m.FlagC, 0);
    EXPECT_EQ(m.FlagV, 0);
    EXPECT_EQ(m.ContAcessos, 2 + 2 + 1 + 1);

    // NOT of a byte 0x00 stores FF and sets N.
    ReiniciaMaquina(m, painel);
    Executa({0x81, 0x2F, 0xFF, 0xC0});
    EXPECT_EQ(m.Memoria[65472], 0xFF);
    EXPECT_EQ(m.FlagN, 1);

    // ASL of a byte never takes C from the byte's bit 7; the written byte loses bit 8.
    ReiniciaMaquina(m, painel);
    m.Memoria[65472] = 0x80;
    Executa({0x89, 0x2F, 0xFF, 0xC0});
    EXPECT_EQ(m.Memoria[65472], 0x00);
    EXPECT_EQ(m.FlagC, 0);
    EXPECT_EQ(m.FlagZ, 0);

    // In compatibility mode the same address is ordinary word memory.
    ReiniciaMaquina(m, painel);
    DefineModoCompatibilidade(m, true);
    m.Memoria[65472] = 0x00;
    m.Memoria[65473] = 0xFF;
    Executa({0x82, 0x2F, 0xFF, 0xC0});
    EXPECT_EQ(LePalavra(m, 65472), 0x0100);
    EXPECT_EQ(m.ContAcessos, 2 + 2 + 2 + 2);
}

TEST_F(Execucao, TecladoEDisplay) {
    // MOV of the keyboard data byte zero-extends it.
    m.Memoria[EndDadoTeclado] = 0xE9;
    Executa({0x9B, 0xC0, 0xFF, 0xDB}); // MOV ((R7)+) 65499, R0
    EXPECT_EQ(m.Reg[0], 0x00E9);
    EXPECT_EQ(painel.ContAtualizaDisplay, 0);

    // A register to 65500 stores its low byte and redraws the display once.
    m.Reg[1] = 0x1241;
    Executa({0x90, 0x6F, 0xFF, 0xDC}); // MOV R1, ((R7)+)
    EXPECT_EQ(m.Memoria[65500], 0x41);
    EXPECT_EQ(m.Memoria[65501], 0x00);
    EXPECT_EQ(painel.ContAtualizaDisplay, 1);

    // A JSR push into the display does not redraw it.
    m.Reg[6] = 65502;
    m.Reg[2] = 0x5000;
    Executa({0x67, 0x22});
    EXPECT_EQ(painel.ContAtualizaDisplay, 1);
    EXPECT_TRUE(m.Memoria[65500] == 0x01 && m.Memoria[65501] == 0x02);
}

TEST_F(Execucao, ContagemDeMudancasIPS) {
    struct {
        uint8_t antes, valor;
        int tecladoLigado, tecladoDesligado, timerLigado, timerDesligado;
    } casos[] = {
        {0x00, 0x02, 1, 0, 0, 0}, {0x02, 0x00, 0, 1, 0, 0}, {0x02, 0x02, 0, 0, 0, 0},
        {0x00, 0x01, 0, 0, 1, 0}, {0x03, 0x80, 0, 1, 0, 1}, {0x01, 0x02, 1, 0, 0, 1},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(testing::Message() << int(c.antes) << "->" << int(c.valor));
        ReiniciaMaquina(m, painel);
        m.Memoria[EndStatusInt] = c.antes;
        m.Reg[0] = c.valor;
        Executa({0x90, 0x2F, 0xFF, 0xD8}); // MOV R0, ((R7)+) 65496
        EXPECT_EQ(m.Memoria[EndStatusInt], c.valor);
        EXPECT_EQ(m.ContIPSTecladoLigado, c.tecladoLigado);
        EXPECT_EQ(m.ContIPSTecladoDesligado, c.tecladoDesligado);
        EXPECT_EQ(m.ContIPSTimerLigado, c.timerLigado);
        EXPECT_EQ(m.ContIPSTimerDesligado, c.timerDesligado);
    }
    // In compatibility mode 65496 is a word: no counting.
    ReiniciaMaquina(m, painel);
    DefineModoCompatibilidade(m, true);
    m.Reg[0] = 0x0302;
    Executa({0x90, 0x2F, 0xFF, 0xD8});
    EXPECT_EQ(m.Memoria[65496], 0x03);
    EXPECT_EQ(m.Memoria[65497], 0x02);
    EXPECT_EQ(m.ContIPSTecladoLigado, 0);
}

TEST_F(Execucao, RTIOuRTSConformeOModo) {
    m.Reg[6] = 0x3000;
    m.Reg[2] = 0x0500;
    EscrevePalavra(m, 0x3000, 0x0800);
    DefineModoCompatibilidade(m, true);
    Executa({0x7A});
    EXPECT_EQ(m.Reg[7], 0x0500);
    EXPECT_EQ(m.Reg[2], 0x0800);
    EXPECT_EQ(m.ContRTI, 0);
    EXPECT_EQ(TextoMnemonico(m), "RTS R2");
    DefineModoCompatibilidade(m, false);
    m.Reg[6] = 0x3000;
    Executa({0x7A});
    EXPECT_EQ(m.ContRTI, 1);
    EXPECT_EQ(TextoMnemonico(m), "RTI");
}

TEST_F(Execucao, HLTSoTerminaUmaExecucao) {
    Executa({0xF0});
    EXPECT_TRUE(painel.Mensagens.empty());
    m.Rodando = true;
    Executa({0xF0});
    EXPECT_FALSE(m.Rodando);
    ASSERT_EQ(painel.Mensagens.size(), 1u);
    EXPECT_EQ(painel.Mensagens[0], "HLT atingido. Execução terminada.");
    EXPECT_EQ(m.Reg[7], Inicio + 1);
}

TEST_F(Execucao, TextosDaUltimaInstrucao) {
    EXPECT_EQ(TextoRI(m), "0");
    EXPECT_EQ(TextoMnemonico(m), "NOP");
    m.BaseDecimal = false;
    Executa({0x96, 0x6F, 0x00, 0x05, 0x00, 0x64});
    EXPECT_EQ(TextoRI(m), "96 6F 0 5 ");
    EXPECT_EQ(TextoMnemonico(m), "MOV 5(R1), ((R7)+)");
    // The texts keep the base in force when the instruction ran.
    m.BaseDecimal = true;
    EXPECT_EQ(TextoRI(m), "96 6F 0 5 ");
    // Memory changed afterwards does not change them either.
    m.Memoria[Inicio] = 0xF0;
    EXPECT_EQ(TextoMnemonico(m), "MOV 5(R1), ((R7)+)");
}

TEST_F(Execucao, PalavrasNoFimDaMemoriaDaoAVolta) {
    // A pop with SP = 65535 takes its low byte from address 0.
    m.Memoria[65535] = 0x12;
    m.Memoria[0] = 0x34;
    m.Reg[6] = 65535;
    Executa({0x77}); // RTS R7
    EXPECT_EQ(m.Reg[7], 0x1234);
    EXPECT_EQ(m.Reg[6], 1);

    // An instruction fetched at 65535 continues at 0.
    ReiniciaMaquina(m, painel);
    m.Memoria[65535] = 0x30; // BR
    m.Memoria[0] = 0x04;
    m.Reg[7] = 65535;
    ExecutaInstrucao(m, painel);
    EXPECT_EQ(m.Reg[7], 5);
    EXPECT_EQ(TextoMnemonico(m), "BR  4");
}

TEST_F(Execucao, ContadoresDeInstrucoes) {
    m.TratandoInterrupcao = true;
    Executa({0x00});
    Executa({0x00});
    EXPECT_EQ(m.ContInstrucoes, 2);
    EXPECT_EQ(m.ContTotalInstrucoes, 2);
    EXPECT_EQ(m.ContInstrucoesTratamento, 2);
}

// A mend: the counters are 64-bit, so they go on past 2^31 and 2^32 instead of wrapping
// to negative numbers, and the statistics box shows the whole number.
TEST_F(Execucao, ContadoresDe64BitsPassamDe2ElevadoA32) {
    constexpr int64_t Limite32 = int64_t{1} << 32;
    m.ContInstrucoes = INT32_MAX;
    m.ContAcessos = Limite32 - 1;
    m.ContTotalInstrucoes = Limite32 - 1;
    m.TratandoInterrupcao = true;
    m.ContInstrucoesTratamento = Limite32 - 2;
    Executa({0x00});
    EXPECT_EQ(m.ContInstrucoes, int64_t{INT32_MAX} + 1);
    EXPECT_EQ(m.ContAcessos, Limite32);
    EXPECT_EQ(m.ContTotalInstrucoes, Limite32);
    Executa({0x00});
    EXPECT_EQ(m.ContTotalInstrucoes, Limite32 + 1);
    EXPECT_EQ(m.ContInstrucoesTratamento, Limite32);
    const std::string caixa = TextoEstatisticas(m);
    EXPECT_EQ(caixa.rfind("Total de instruções executadas: 4294967297\r\n"
                          "Instruções em tratamento de interrupção: 4294967296\r\n",
                          0),
              0u)
        << caixa;
}

TEST(Reinicia, EstadoInicial) {
    Maquina m;
    teste::PainelGravador painel;
    m.Memoria.fill(0x55);
    m.Reg.fill(7);
    m.ArquivoCarregado = true;
    m.MemoriaModificada = true;
    m.BaseDecimal = false;
    m.ContRTI = 5;
    DefineModoCompatibilidade(m, true);
    ReiniciaMaquina(m, painel);
    for (int a = 0; a < TamanhoMemoria; ++a) ASSERT_EQ(m.Memoria[a], 0) << a;
    for (auto r : m.Reg) EXPECT_EQ(r, 0);
    EXPECT_EQ((std::array<int, 4>{m.FlagN, m.FlagZ, m.FlagV, m.FlagC}), (std::array<int, 4>{0, 1, 0, 0}));
    EXPECT_EQ(m.Breakpoint, 65535);
    EXPECT_EQ(m.InicioES, 65498);
    EXPECT_EQ(m.IntervaloTimer, 100);
    EXPECT_EQ(m.ContRTI, 0);
    EXPECT_FALSE(m.MemoriaModificada);
    EXPECT_TRUE(m.ArquivoCarregado);
    EXPECT_FALSE(m.BaseDecimal);
    EXPECT_EQ(TextoRI(m), "0");
    EXPECT_EQ(TextoMnemonico(m), "NOP");
    EXPECT_EQ(painel.ContAtualizaTudo, 1);
}

// The adder (SomaComFlags), tested on the core's processor state.
TEST(SomaComFlags, Casos) {
    struct {
        uint16_t a, b;
        unsigned vem;
        uint16_t r;
        unsigned c, v;
    } casos[] = {
        {1, 2, 0, 3, 0, 0},           {0xFFFF, 1, 0, 0, 1, 0},     {0x7FFF, 1, 0, 0x8000, 0, 1},
        {0x8000, 0x8000, 0, 0, 1, 1}, {0x7FFF, 0, 1, 0x8000, 0, 1}, // the sign test sees a, b and the result
        {0xFFFF, 0xFFFF, 1, 0xFFFF, 1, 0},
    };
    nucleo::Trabalho t;
    nucleo::Cpu c(t);
    for (const auto& k : casos) {
        SCOPED_TRACE(testing::Message() << k.a << "+" << k.b << "+" << k.vem);
        c.N = 1;
        c.Z = 1;
        EXPECT_EQ(nucleo::Soma(c, k.a, k.b, k.vem), k.r);
        EXPECT_EQ(c.C, k.c);
        EXPECT_EQ(c.V, k.v);
        EXPECT_EQ(c.N + c.Z, 2u);
    }
}

// EnderecoEfetivo, tested on the core's processor state.
TEST(EnderecoEfetivo, ModoZeroDevolveRegistradorNegativo) {
    Maquina m;
    nucleo::Trabalho t;
    nucleo::Cpu c(t);
    for (int r = 0; r < 8; ++r) EXPECT_EQ(nucleo::EA(m, c, 0, r), r - 8);
    c.R[3] = 100;
    EXPECT_EQ(nucleo::EA(m, c, 2, 3), 98);
    EXPECT_EQ(c.R[3], 98);
    EXPECT_EQ(c.Acessos, 0u);
}

} // namespace
} // namespace kwarp16
