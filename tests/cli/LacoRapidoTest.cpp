// The run loop keeps the processor state in a local copy between two pumps (the runner's
// panel answers how many instructions may run before the next pump that may have work). A
// panel that pumps after every instruction makes the loop write the state back and read it
// again after every instruction. Both must end in exactly the same machine: random programs,
// with keyboard, timer, interrupts, I/O stores, breakpoints and the instruction limit, are
// run both ways and compared field by field.
#include "app/cli/PainelRunner.h"
#include "support/PainelPorInstrucao.h"
#include "codetools/TextosInstrucao.h"
#include "machine/Execucao.h"
#include "machine/RodaPrograma.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>

namespace kwarp16 {
namespace {

struct Cenario {
    bool compat;
    uint64_t limite, timer;
    std::string entrada; // UTF-8, or bytes that are not
};

// A random program: mostly instructions that go on (few HLTs), registers pointing at the
// program, the stack (at times where a push writes the interrupt bytes) and the I/O region, the interrupt vector into the program, and random
// enable bits.
void PreparaMaquina(Maquina& m, std::mt19937& g, bool compat) {
    PainelRunner nulo(m);
    DefineModoCompatibilidade(m, compat);
    ReiniciaMaquina(m, nulo);
    std::uniform_int_distribution<int> byte(0, 255);
    for (int a = 0; a < 512; ++a) {
        int b = byte(g);
        if (b >= 0xF0 && byte(g) < 224) b = byte(g) & 0x3F; // keep HLT rare
        m.Memoria[a] = static_cast<uint8_t>(b);
    }
    for (int a = 512; a < 1024; ++a) m.Memoria[a] = static_cast<uint8_t>(byte(g));
    const uint16_t regs[] = {40, 300, 700, 1000, static_cast<uint16_t>(65490 + byte(g) % 12),
                             static_cast<uint16_t>(65496 + byte(g) % 40),
                             // the stack, at times just above the interrupt status and enable bytes
                             static_cast<uint16_t>(byte(g) < 64 ? 65497 + byte(g) % 3 : 900),
                             static_cast<uint16_t>(byte(g) % 64)};
    for (int r = 0; r < 8; ++r) m.Reg[r] = regs[r];
    EscrevePalavra(m, EndVetorInt, static_cast<uint16_t>(byte(g) % 400));
    m.Memoria[EndHabilitaInt] = static_cast<uint8_t>(byte(g) & 0x83);
    m.Breakpoint = byte(g) < 128 ? static_cast<uint16_t>(byte(g) * 2) : 65535;
    m.BaseDecimal = byte(g) & 1;
}

struct Resultado {
    std::unique_ptr<Maquina> m;
    std::vector<std::string> mensagens;
    bool limite;
};

template <class Envoltorio>
Resultado Roda(const Maquina& inicial, const Cenario& s) {
    Resultado r{std::make_unique<Maquina>(inicial), {}, false};
    PainelRunner painel(*r.m);
    painel.LimiteInstrucoes = s.limite;
    painel.InstrucoesTimer = s.timer;
    painel.Entrada = s.entrada;
    if constexpr (std::is_same_v<Envoltorio, PainelRunner>) {
        RodaPrograma(*r.m, painel);
    } else {
        Envoltorio envoltorio(painel);
        RodaPrograma(*r.m, envoltorio);
    }
    r.mensagens = painel.Mensagens;
    r.limite = painel.LimiteAtingido;
    return r;
}

void ComparaMaquinas(const Maquina& a, const Maquina& b) {
    ASSERT_TRUE(a.Memoria == b.Memoria);
    EXPECT_EQ(a.Reg, b.Reg);
    EXPECT_EQ((std::array{a.FlagN, a.FlagZ, a.FlagV, a.FlagC}), (std::array{b.FlagN, b.FlagZ, b.FlagV, b.FlagC}));
    EXPECT_EQ(a.ContAcessos, b.ContAcessos);
    EXPECT_EQ(a.ContInstrucoes, b.ContInstrucoes);
    EXPECT_EQ(a.Rodando, b.Rodando);
    EXPECT_EQ(a.TratandoInterrupcao, b.TratandoInterrupcao);
    EXPECT_EQ(TextoEstatisticas(a), TextoEstatisticas(b));
    EXPECT_EQ(TextoRI(a), TextoRI(b));
    EXPECT_EQ(TextoMnemonico(a), TextoMnemonico(b));
}

TEST(LacoRapido, TerminaNaMesmaMaquinaQueComPassosSincronizados) {
    std::mt19937 g(20261215);
    std::uniform_int_distribution<int> byte(0, 255);
    int comInterrupcoes = 0, comLimite = 0, comHLT = 0, comBreakpoint = 0;
    for (int caso = 0; caso < 400; ++caso) {
        SCOPED_TRACE(caso);
        Cenario s;
        s.compat = caso % 5 == 4;
        s.limite = 1 + static_cast<uint64_t>(byte(g)) * 40;
        s.timer = byte(g) < 200 ? 1 + static_cast<uint64_t>(byte(g) % 50) : 0;
        for (int i = byte(g) % 6; i > 0; --i) s.entrada.push_back(static_cast<char>(byte(g)));
        auto inicial = std::make_unique<Maquina>();
        PreparaMaquina(*inicial, g, s.compat);
        if (s.timer == 0) inicial->IntervaloTimer = 100000; // no tick in real time

        const Resultado rapido = Roda<PainelRunner>(*inicial, s);
        const Resultado passo = Roda<teste::PainelPorInstrucao>(*inicial, s);
        ComparaMaquinas(*rapido.m, *passo.m);
        EXPECT_EQ(rapido.mensagens, passo.mensagens);
        EXPECT_EQ(rapido.limite, passo.limite);
        if (HasFailure()) break;

        comInterrupcoes += rapido.m->ContAtendimentos > 0;
        comLimite += rapido.limite;
        comHLT += !rapido.mensagens.empty() && rapido.mensagens.back() == "HLT atingido. Execução terminada.";
        comBreakpoint += !rapido.mensagens.empty() &&
                         rapido.mensagens.back() == "Breakpoint atingido. Execução terminada.";
    }
    // The cases reach what they are meant to exercise.
    EXPECT_GT(comInterrupcoes, 20);
    EXPECT_GT(comLimite, 20);
    EXPECT_GT(comHLT, 20);
    EXPECT_GT(comBreakpoint, 20);
}

// A push that writes the interrupt status and enable bytes makes an interrupt pending with
// no store into the I/O region: it is entered right after the JSR.
TEST(LacoRapido, InterrupcaoArmadaPorUmEmpilhamentoEntraLogoDepois) {
    auto inicial = std::make_unique<Maquina>();
    PainelRunner nulo(*inicial);
    ReiniciaMaquina(*inicial, nulo);
    const uint8_t programa[] = {
        0x93, 0xC6, 0xFF, 0xDA, // MOV #65498, R6
        0x93, 0xC4, 0xFF, 0x83, // MOV #0xFF83, R4: pushed as status 0xFF, enable 0x83
        0x93, 0xC0, 0x00, 0x64, // MOV #100, R0
        0x64, 0x20,             // JSR R4, (R0)
    };
    std::copy(std::begin(programa), std::end(programa), inicial->Memoria.begin());
    for (int a = 100; a < 110; ++a) inicial->Memoria[a] = 0x00; // NOPs, then HLT
    inicial->Memoria[110] = 0xF0;
    inicial->Memoria[200] = 0xF0; // the handler: HLT
    EscrevePalavra(*inicial, EndVetorInt, 200);

    const Resultado rapido = Roda<PainelRunner>(*inicial, {false, 1000, 0, {}});
    const Resultado passo = Roda<teste::PainelPorInstrucao>(*inicial, {false, 1000, 0, {}});
    ComparaMaquinas(*rapido.m, *passo.m);
    EXPECT_EQ(rapido.m->Reg[7], 201);
    EXPECT_EQ(rapido.m->ContAtendimentos, 1);
    EXPECT_EQ(rapido.m->ContInstrucoes, 5);
}

} // namespace
} // namespace kwarp16
