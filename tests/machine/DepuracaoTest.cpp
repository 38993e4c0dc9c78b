// The Depurador: stepping back restores the machine exactly (its snapshots and its log of
// inputs replayed), the history keeps to its memory limit, watchpoints stop a run after the
// instruction, and the trace sees every instruction, typed character and interrupt entry.
#include "codetools/Montador.h"
#include "machine/Depuracao.h"
#include "machine/Dispositivos.h"
#include "machine/Execucao.h"
#include "machine/IntervaloBombas.h"
#include "machine/RodaPrograma.h"
#include "support/Gravador.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <random>

namespace kwarp16 {
namespace {

// Events at fixed instruction counts whatever the pumps in between: a run to N and a run
// to M < N see the same events up to M. The pump comes at every multiple of Periodo and at
// the limit; a character is typed at every third pump, the timer ticks at every fifth.
class PainelRoteiro final : public PainelMudo {
  public:
    PainelRoteiro(Maquina& m, int64_t limite) : FMaquina(m), FLimite(limite) {}
    static constexpr int64_t Periodo = 7;
    std::vector<std::string> Mensagens;

    void MostraMensagem(const std::string& t) override { Mensagens.push_back(t); }
    uint64_t ProcessaEventos() override {
        const int64_t n = FMaquina.ContInstrucoes;
        if (n % (3 * Periodo) == 0 && !(FMaquina.Memoria[EndStatusTeclado] & 0x80))
            TeclaDigitada(FMaquina, static_cast<uint32_t>('a' + n % 26));
        if (n % (5 * Periodo) == 0) TickTimer(FMaquina);
        if (n >= FLimite) {
            PedeParada(FMaquina, *this);
            return 1;
        }
        return static_cast<uint64_t>(std::min(Periodo - n % Periodo, FLimite - n));
    }

  private:
    Maquina& FMaquina;
    int64_t FLimite;
};

void ComparaMaquinas(const Maquina& a, const Maquina& b) {
    for (int e = 0; e < TamanhoMemoria; ++e)
        if (a.Memoria[e] != b.Memoria[e]) {
            ADD_FAILURE() << "memory differs at " << e << ": " << int(a.Memoria[e]) << " vs "
                          << int(b.Memoria[e]);
            break;
        }
    EXPECT_EQ(a.Reg, b.Reg);
    EXPECT_EQ((std::array{a.FlagN, a.FlagZ, a.FlagV, a.FlagC}),
              (std::array{b.FlagN, b.FlagZ, b.FlagV, b.FlagC}));
    EXPECT_EQ(a.Ultima.BytesMnemonico, b.Ultima.BytesMnemonico);
    EXPECT_EQ(a.Ultima.TamanhoRI, b.Ultima.TamanhoRI);
    EXPECT_TRUE(std::equal(a.Ultima.BytesRI.begin(), a.Ultima.BytesRI.begin() + a.Ultima.TamanhoRI,
                           b.Ultima.BytesRI.begin()));
    EXPECT_EQ(a.Ultima.Reiniciado, b.Ultima.Reiniciado);
    EXPECT_EQ(a.TratandoInterrupcao, b.TratandoInterrupcao);
    EXPECT_EQ((std::array{a.ContAcessos, a.ContInstrucoes, a.ContTotalInstrucoes,
                          a.ContInstrucoesTratamento, a.ContAtendimentos, a.ContRTI,
                          a.ContPedidosTeclado, a.ContIPSTecladoLigado, a.ContIPSTecladoDesligado,
                          a.ContPedidosTimer, a.ContIPSTimerLigado, a.ContIPSTimerDesligado}),
              (std::array{b.ContAcessos, b.ContInstrucoes, b.ContTotalInstrucoes,
                          b.ContInstrucoesTratamento, b.ContAtendimentos, b.ContRTI,
                          b.ContPedidosTeclado, b.ContIPSTecladoLigado, b.ContIPSTecladoDesligado,
                          b.ContPedidosTimer, b.ContIPSTimerLigado, b.ContIPSTimerDesligado}));
}

// Random memory, interrupts enabled in normal mode: every kind of instruction, I/O store,
// RTI, interrupt entry, typed character and timer tick turns up.
void PreparaAleatoria(Maquina& m, uint32_t semente, bool compatibilidade) {
    teste::PainelGravador mudo;
    DefineModoCompatibilidade(m, compatibilidade);
    ReiniciaMaquina(m, mudo);
    std::mt19937 gerador(semente);
    for (auto& b : m.Memoria) b = static_cast<uint8_t>(gerador());
    // Fewer HLTs, so that runs go on for a while.
    for (auto& b : m.Memoria)
        if (b == 0xF0) b = 0x00;
    m.Memoria[EndHabilitaInt] = 0x83;
    m.Memoria[EndStatusInt] = 0;
    m.Memoria[EndStatusTeclado] = 0;
    m.Reg[6] = 0x8000;
}

TEST(Historico, VoltarKPassosIgualaUmaExecucaoNovaDeNMenosK) {
    for (const bool compat : {false, true}) {
        for (uint32_t semente = 1; semente <= 24; ++semente) {
            SCOPED_TRACE(testing::Message() << "seed " << semente << (compat ? " compat" : ""));
            Maquina inicial;
            PreparaAleatoria(inicial, semente, compat);

            auto a = std::make_unique<Maquina>(inicial);
            Depurador d;
            d.DefineHistorico(true);
            PainelRoteiro painelA(*a, 3000);
            RodaPrograma(*a, painelA, &d);
            const int64_t n = a->ContInstrucoes;
            ASSERT_EQ(d.PassosGuardados(), static_cast<size_t>(n));
            if (n < 2) continue;
            const auto k = static_cast<int64_t>(semente * 7919 % static_cast<uint32_t>(n)) + 1;
            ASSERT_EQ(d.Volta(*a, static_cast<size_t>(k)), static_cast<size_t>(k));

            auto b = std::make_unique<Maquina>(inicial);
            PainelRoteiro painelB(*b, n - k);
            if (n - k > 0) RodaPrograma(*b, painelB); // the fast loop, without the Depurador
            ComparaMaquinas(*a, *b);
            if (HasFailure()) return;
        }
    }
}

TEST(Historico, PassosSimplesVoltamUmAUm) {
    teste::PainelGravador painel;
    Maquina m;
    ReiniciaMaquina(m, painel);
    int e = 0;
    for (const char* linha : {"MOV #300, R1", "MOV #7, (R1)+", "JSR R5, 400", "INC 65500"})
        e += MontaInstrucao(m, painel, linha, static_cast<uint16_t>(e));
    MontaInstrucao(m, painel, "RTS R5", 400);
    m.Reg[6] = 1000;
    Depurador d;
    d.DefineHistorico(true);
    std::vector<Maquina> estados{m};
    for (int i = 0; i < 5; ++i) {
        ExecutaInstrucao(m, painel, &d);
        estados.push_back(m);
    }
    EXPECT_EQ(m.Memoria[65500], 1);
    for (int i = 4; i >= 0; --i) {
        ASSERT_EQ(d.Volta(m, 1), 1u);
        SCOPED_TRACE(i);
        ComparaMaquinas(m, estados[static_cast<size_t>(i)]);
    }
    EXPECT_EQ(d.Volta(m, 1), 0u);
    EXPECT_FALSE(d.HistoricoDescartado());
}

TEST(Historico, OLimiteDescartaOsPassosMaisAntigos) {
    teste::PainelGravador painel;
    Maquina m;
    ReiniciaMaquina(m, painel);
    MontaInstrucao(m, painel, "MOV R0, (R1)+", 0);
    MontaInstrucao(m, painel, "BR A0", 2);
    m.Breakpoint = 4;
    Depurador d;
    d.DefineHistorico(true);
    d.DefineLimiteHistorico(64 * 1024);
    PainelRoteiro roteiro(m, 200000);
    const Maquina inicial = m;
    RodaPrograma(m, roteiro, &d);
    ASSERT_EQ(m.ContInstrucoes, 200000);
    EXPECT_TRUE(d.HistoricoDescartado());
    EXPECT_LE(d.BytesHistorico(), 64u * 1024);
    const size_t guardados = d.PassosGuardados();
    EXPECT_GT(guardados, 100u);
    EXPECT_LT(guardados, 200000u);
    // Back through everything kept: the machine as a fresh run of the rest.
    EXPECT_EQ(d.Volta(m, 1000000), guardados);
    auto b = std::make_unique<Maquina>(inicial);
    PainelRoteiro roteiroB(*b, 200000 - static_cast<int64_t>(guardados));
    RodaPrograma(*b, roteiroB);
    ComparaMaquinas(m, *b);
}

TEST(Historico, UmaMudancaDeForaApagaOHistorico) {
    teste::PainelGravador painel;
    Maquina m;
    ReiniciaMaquina(m, painel);
    MontaInstrucao(m, painel, "INC R0", 0);
    Depurador d;
    d.DefineHistorico(true);
    ExecutaInstrucao(m, painel, &d);
    m.Memoria[5000] = 1; // a hand edit
    EXPECT_EQ(d.Volta(m, 1), 0u);
    EXPECT_EQ(d.PassosGuardados(), 0u);
    EXPECT_EQ(m.Reg[0], 1);

    ExecutaInstrucao(m, painel, &d);
    m.Reg[3] = 9; // a register set by hand, before the next step
    ExecutaInstrucao(m, painel, &d);
    EXPECT_EQ(d.PassosGuardados(), 1u);
}

// PreparaAleatoria without any HLT (every first byte from 0xF0 up), so that runs go on.
void PreparaAleatoriaLonga(Maquina& m, uint32_t semente, bool compatibilidade) {
    PreparaAleatoria(m, semente, compatibilidade);
    for (int e = 0; e < InicioESNormal; ++e)
        if (m.Memoria[e] >= 0xF0) m.Memoria[e] = 0x00;
}

// What ComparaMaquinas leaves out and the history restores as well: the base and mode the
// last instruction's texts are shown in.
void ComparaTextos(const Maquina& a, const Maquina& b) {
    EXPECT_EQ(a.Ultima.Decimal, b.Ultima.Decimal);
    EXPECT_EQ(a.Ultima.Compatibilidade, b.Ultima.Compatibilidade);
}

// The snapshots made dense, so that short runs cross many of them, thinned as they age and,
// with a small limit, dropped: stepping back lands next to a snapshot, between two, in
// thinned history and at the far end of the reach, and each time is a fresh run of what is
// left.
TEST(Historico, VoltarAtravesDeFotosDesbastadasEDescartadas) {
    const struct {
        size_t Limite;
        int64_t N;
    } casos[] = {{Depurador::LimiteHistoricoPadrao, 20000}, {size_t{256} << 10, 60000}};
    for (const auto& caso : casos) {
        bool desbastou = false, descartou = false;
        for (const bool compat : {false, true}) {
            for (uint32_t semente = 1; semente <= 4; ++semente) {
                SCOPED_TRACE(testing::Message() << "limit " << caso.Limite << " seed " << semente
                                                << (compat ? " compat" : ""));
                Maquina inicial;
                PreparaAleatoriaLonga(inicial, semente, compat);
                auto a = std::make_unique<Maquina>(inicial);
                Depurador d;
                d.DefineLimiteHistorico(caso.Limite);
                d.HistoricoExecucao().DefineIntervalos({64, 512, 4});
                d.DefineHistorico(true);
                PainelRoteiro painel(*a, caso.N);
                RodaPrograma(*a, painel, &d);
                const auto alcance = static_cast<int64_t>(d.PassosGuardados());
                desbastou |= d.HistoricoExecucao().Fotos() < static_cast<size_t>(alcance / 64);
                descartou |= d.HistoricoDescartado();
                // Each step back from where the one before left the machine, the last to the
                // far end.
                for (const int64_t k : {int64_t{1}, int64_t{63}, int64_t{64}, int64_t{65}, int64_t{1000},
                                        alcance / 2, int64_t{-1}, int64_t{0}}) {
                    const auto resta = static_cast<int64_t>(d.PassosGuardados());
                    const int64_t passos = k == -1 ? resta - 1 : k == 0 ? resta : k;
                    if (passos < 1 || passos > resta) continue;
                    SCOPED_TRACE(testing::Message() << "back " << passos << " of " << resta);
                    const int64_t alvo = a->ContInstrucoes - passos;
                    ASSERT_EQ(d.Volta(*a, static_cast<size_t>(passos)), static_cast<size_t>(passos));
                    auto b = std::make_unique<Maquina>(inicial);
                    PainelRoteiro painelB(*b, alvo);
                    if (alvo > 0) RodaPrograma(*b, painelB);
                    ComparaMaquinas(*a, *b);
                    ComparaTextos(*a, *b);
                    if (HasFailure()) return;
                }
                EXPECT_EQ(d.PassosGuardados(), 0u) << "at the far end";
            }
        }
        EXPECT_TRUE(desbastou) << "the snapshots were thinned";
        EXPECT_EQ(descartou, caso.Limite < Depurador::LimiteHistoricoPadrao)
            << "the oldest were dropped for the small limit only";
    }
}

// A panel whose inputs come at moments of real time, as the window's do: a character typed
// and a timer tick every few microseconds, pumps after varying counts. The run
// stops at Limite instructions; at the pump after Zera instructions the statistics are
// zeroed and the base changes, as the menu does during a run.
class PainelTempoReal final : public PainelMudo {
  public:
    explicit PainelTempoReal(Maquina& m) : FMaquina(m) {}
    int64_t Limite = 0;
    int64_t Zera = -1;
    int Teclas = 0;

    uint64_t ProcessaEventos() override {
        const auto agora = std::chrono::steady_clock::now();
        if (agora >= FTecla) {
            if (TeclaDigitada(FMaquina, static_cast<uint32_t>('a' + Teclas % 26)) ==
                ResultadoTecla::Aceita)
                ++Teclas;
            FTecla = agora + std::chrono::microseconds(5);
        }
        if (agora >= FTick) {
            TickTimer(FMaquina);
            FTick = agora + std::chrono::microseconds(8);
        }
        if (Zera >= 0 && FMaquina.ContInstrucoes >= Zera) {
            ZeraContadoresInterrupcao(FMaquina);
            FMaquina.BaseDecimal = !FMaquina.BaseDecimal;
            Zera = -1;
        }
        if (FMaquina.ContInstrucoes >= Limite) {
            PedeParada(FMaquina, *this);
            return 1;
        }
        return std::min<uint64_t>(FIntervalo.Proximo(), static_cast<uint64_t>(Limite - FMaquina.ContInstrucoes));
    }

  private:
    Maquina& FMaquina;
    IntervaloBombas FIntervalo{64};
    std::chrono::steady_clock::time_point FTecla{}, FTick{};
};

// A program that takes every kind of input: its loop writes over 8 KiB of memory and takes
// the keyboard's character, and (in normal mode) the keyboard and timer interrupts count in
// R5.
void PreparaEntradas(Maquina& m, bool compatibilidade) {
    teste::PainelGravador mudo;
    DefineModoCompatibilidade(m, compatibilidade);
    ReiniciaMaquina(m, mudo);
    const std::pair<uint16_t, const char*> linhas[] = {
        {0, "MOV #32768, R6"},   {4, "MOV #500, 65470"}, {10, "MOV #131, 65497"},
        {16, "MOV #4096, R2"},   {20, "MOV R1, (R2)+"},  {22, "ADD R3, R1"},
        {24, "INC R3"},          {26, "MOV 65499, R4"},  {30, "CLR 65498"},
        {34, "CMP R2, #12288"},  {38, "BNE A20"},        {40, "MOV #4096, R2"},
        {44, "BR A20"},          {500, "INC R5"},        {502, "AND #252, 65496"},
        {508, "RTI"},
    };
    for (const auto& [endereco, linha] : linhas) {
        if (!compatibilidade || endereco < 500) { // no interrupts there, and no RTI
            ASSERT_GT(MontaInstrucao(m, mudo, linha, endereco), 0) << linha;
        }
    }
}

// The log holds everything that reached the machine from outside, also when it came at
// moments of real time: replaying a recorded session from its first snapshot gives the
// machine as it is, and stepping back to where each run or step ended gives the machine as
// it was there. The session mixes runs through the fast loop, single steps, runs that a
// watchpoint stopped (the debugging loop), and inputs between runs and during them.
TEST(Historico, ReproduzirOLogIgualaASessaoGravada) {
    for (const bool compat : {false, true}) {
        for (int vez = 1; vez <= 2; ++vez) {
            SCOPED_TRACE(testing::Message() << "time " << vez << (compat ? " compat" : ""));
            auto m = std::make_unique<Maquina>();
            PreparaEntradas(*m, compat);
            Depurador d;
            d.HistoricoExecucao().DefineIntervalos({1024, 8192, 4});
            d.DefineHistorico(true);
            PainelTempoReal painel(*m);
            std::vector<std::unique_ptr<Maquina>> fins; // where each run or steps ended
            auto fim = [&] { fins.push_back(std::make_unique<Maquina>(*m)); };
            auto roda = [&](int64_t instrucoes) {
                painel.Limite = m->ContInstrucoes + instrucoes;
                RodaPrograma(*m, painel, &d);
            };
            auto passos = [&](int n) {
                for (int i = 0; i < n; ++i) ExecutaInstrucao(*m, painel, &d);
            };

            // The program enables the interrupts with a character already waiting: the
            // watchpoint stops the run before the interrupt is taken, the next run takes it
            // after its first instruction.
            d.AdicionaVigia({EndHabilitaInt, EndHabilitaInt, TipoVigia::Escrita});
            roda(100000);
            d.LimpaVigias();
            fim();
            if (!compat) { EXPECT_EQ(m->ContInstrucoes, 3); }
            roda(100000);
            fim();
            passos(5);
            fim();
            // Between runs and during the next: the statistics zeroed, the base changed.
            ZeraContadoresInterrupcao(*m);
            m->BaseDecimal = !m->BaseDecimal;
            painel.Zera = m->ContInstrucoes + 10000;
            fins.back() = std::make_unique<Maquina>(*m); // the machine at that count now
            roda(100000);
            fim();
            d.AdicionaVigia({4096, 12287, TipoVigia::Escrita});
            roda(100000);
            d.LimpaVigias();
            fim();
            roda(100000);
            fim();
            passos(3);
            fim();
            EXPECT_GT(painel.Teclas, 10) << "characters were typed";
            if (!compat) { EXPECT_GT(m->Reg[5], 10) << "interrupts were taken"; }

            auto r = std::make_unique<Maquina>(*m);
            d.HistoricoExecucao().ReproduzDoInicio(*r);
            ComparaMaquinas(*r, *m);
            ComparaTextos(*r, *m);
            if (HasFailure()) return;

            for (size_t i = fins.size(); i-- > 0;) {
                SCOPED_TRACE(testing::Message() << "back to the end number " << i);
                const int64_t k = m->ContInstrucoes - fins[i]->ContInstrucoes;
                ASSERT_EQ(d.Volta(*m, static_cast<size_t>(k)), static_cast<size_t>(k));
                ComparaMaquinas(*m, *fins[i]);
                ComparaTextos(*m, *fins[i]);
                if (HasFailure()) return;
            }
        }
    }
}

// The statistics zeroed between two runs, after the first was stopped at a pump that typed a
// character, taken by the interrupt test after that pump: stepping back to that count gives
// the machine as the zeroing left it, interrupt included.
TEST(Historico, EstatisticasZeradasDepoisDeUmaInterrupcaoNoFim) {
    teste::PainelGravador painel;
    auto m = std::make_unique<Maquina>();
    DefineModoCompatibilidade(*m, false);
    ReiniciaMaquina(*m, painel);
    const std::pair<uint16_t, const char*> linhas[] = {
        {0, "MOV #32768, R6"}, {4, "MOV #500, 65470"},  {10, "MOV #130, 65497"},
        {16, "INC R0"},        {18, "BR A16"},          {500, "CLR 65498"},
        {504, "AND #252, 65496"}, {510, "RTI"},
    };
    for (const auto& [endereco, linha] : linhas) ASSERT_GT(MontaInstrucao(*m, painel, linha, endereco), 0);
    Depurador d;
    d.DefineHistorico(true);
    painel.AoProcessarEventos = [&](long n) {
        if (n == 4) TeclaDigitada(*m, 'k');
        if (n == 4 || n == 9) PedeParada(*m, painel);
    };
    RodaPrograma(*m, painel, &d);
    ASSERT_EQ(m->ContInstrucoes, 4);
    ASSERT_EQ(m->ContAtendimentos, 1) << "taken after the last pump";
    ZeraContadoresInterrupcao(*m);
    const Maquina zerada = *m;
    RodaPrograma(*m, painel, &d);
    ASSERT_EQ(m->ContInstrucoes, 9);
    ASSERT_EQ(d.Volta(*m, 5), 5u);
    ComparaMaquinas(*m, zerada);
}

// A watchpoint set from a pump during a run with the history alone: the run goes on in the
// debugging loop and stops there; the history holds both parts.
TEST(Historico, VigiaPostaDuranteAExecucaoPara) {
    teste::PainelGravador painel;
    auto m = std::make_unique<Maquina>();
    ReiniciaMaquina(*m, painel);
    int e = 0;
    for (const char* linha : {"INC R0", "MOV R0, 1000", "BR A0"})
        e += MontaInstrucao(*m, painel, linha, static_cast<uint16_t>(e));
    const Maquina inicial = *m;
    Depurador d;
    d.HistoricoExecucao().DefineIntervalos({16, 64, 4});
    d.DefineHistorico(true);
    painel.AoProcessarEventos = [&](long n) {
        if (n == 50) d.AdicionaVigia({1000, 1000, TipoVigia::Escrita});
    };
    EXPECT_EQ(RodaPrograma(*m, painel, &d), MotivoParada::Watchpoint);
    EXPECT_EQ(m->ContInstrucoes, 53) << "the first MOV after the pump (INC, MOV, BR from 1)";
    d.LimpaVigias();
    ASSERT_EQ(d.Volta(*m, 7), 7u);
    auto b = std::make_unique<Maquina>(inicial);
    teste::PainelGravador painelB;
    painelB.AoProcessarEventos = [&](long n) {
        if (n == 46) PedeParada(*b, painelB);
    };
    RodaPrograma(*b, painelB);
    ComparaMaquinas(*m, *b);
}

// A pump that sets a register (not through a command that clears the history) starts the
// history again after it: stepping back all the way leads to the machine the pump left.
TEST(Historico, BombaQueMudaRegistradorRecomecaOHistorico) {
    teste::PainelGravador painel;
    Maquina m;
    ReiniciaMaquina(m, painel);
    MontaInstrucao(m, painel, "INC R0", 0);
    MontaInstrucao(m, painel, "BR A0", 2);
    Depurador d;
    d.DefineHistorico(true);
    painel.AoProcessarEventos = [&](long n) {
        if (n == 30) m.Reg[3] = 77;
        if (n == 100) PedeParada(m, painel);
    };
    RodaPrograma(m, painel, &d);
    ASSERT_EQ(m.ContInstrucoes, 100);
    EXPECT_EQ(d.PassosGuardados(), 70u);
    EXPECT_EQ(d.Volta(m, 1000), 70u);
    EXPECT_EQ(m.ContInstrucoes, 30);
    EXPECT_EQ(m.Reg[3], 77);
    EXPECT_EQ(m.Reg[0], 15);
}

// Watchpoints: the run stops after the instruction that touched the byte, with the message;
// a single step ignores them.
struct CasoVigia {
    const char* Instrucao;
    Vigia V;
    bool Para;
    uint16_t Endereco;
};

TEST(Vigias, ParamAposAInstrucao) {
    const CasoVigia casos[] = {
        {"MOV #5, 1000", {1000, 1000, TipoVigia::Escrita}, true, 1000},
        {"MOV #5, 1000", {1001, 1001, TipoVigia::Escrita}, true, 1001},
        {"MOV #5, 1000", {1000, 1001, TipoVigia::Leitura}, false, 0},
        {"CMP 1000, R0", {990, 1000, TipoVigia::Leitura}, true, 1000},
        {"MOV #5, 1000", {1000, 1000, TipoVigia::Mudanca}, false, 0},   // already 0 and 5
        {"MOV #1792, 1000", {1000, 1000, TipoVigia::Mudanca}, true, 1000}, // 07 00: high byte
        {"MOV #65, 65500", {65500, 65500, TipoVigia::Escrita}, true, 65500}, // the display
        {"JSR R5, 3000", {1998, 1999, TipoVigia::Escrita}, true, 1998},      // the push
        {"INC R0", {0, 65535, TipoVigia::Leitura}, false, 0}, // fetching is no read
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.Instrucao);
        teste::PainelGravador painel;
        Maquina m;
        DefineModoCompatibilidade(m, false);
        ReiniciaMaquina(m, painel);
        const int n = MontaInstrucao(m, painel, caso.Instrucao, 100);
        ASSERT_GT(n, 0);
        MontaInstrucao(m, painel, "HLT", static_cast<uint16_t>(100 + n));
        MontaInstrucao(m, painel, "HLT", 3000);
        m.Memoria[1000] = 0x00;
        m.Memoria[1001] = 0x05;
        m.Reg[7] = 100;
        m.Reg[6] = 2000;
        Depurador d;
        d.AdicionaVigia(caso.V);
        painel.Mensagens.clear();
        RodaPrograma(m, painel, &d);
        EXPECT_EQ(d.UltimaParada().has_value(), caso.Para);
        if (caso.Para) {
            EXPECT_EQ(d.UltimaParada()->Endereco, caso.Endereco);
            EXPECT_EQ(m.ContInstrucoes, 1);
            EXPECT_EQ(painel.Mensagens.back(), "Watchpoint atingido em " +
                                                   std::to_string(caso.Endereco) + " (PC=100).");
        } else {
            EXPECT_EQ(painel.Mensagens.back(), "HLT atingido. Execução terminada.");
        }
    }
}

TEST(Vigias, PassoIgnoraEMensagemSegueABase) {
    teste::PainelGravador painel;
    Maquina m;
    ReiniciaMaquina(m, painel);
    MontaInstrucao(m, painel, "MOV #5, 1000", 0);
    Depurador d;
    EXPECT_TRUE(d.AlternaVigiaEscrita(1000));
    ExecutaInstrucao(m, painel, &d);
    EXPECT_FALSE(d.UltimaParada());
    EXPECT_EQ(m.Reg[7], 6);
    EXPECT_FALSE(d.AlternaVigiaEscrita(1000));
    EXPECT_FALSE(d.Ativo());
    EXPECT_EQ(MensagemParada(MotivoParada::Watchpoint,
                             DetalheParada::DaVigia({1000, 300, TipoVigia::Escrita}, false)),
              "Watchpoint atingido em 3E8 (PC=12C).");
}

class Gravacao final : public Rastreador {
  public:
    std::vector<std::string> Linhas;
    void Instrucao(const Maquina& m, uint16_t pc, const AcessosInstrucao& a) override {
        std::string l = "i" + std::to_string(pc) + ":" + std::to_string(m.Reg[7]);
        for (int i = 0; i < a.NEscritas; ++i)
            l += " " + std::to_string(a.Escritas[i].Endereco) + "=" +
                 std::to_string(m.Memoria[a.Escritas[i].Endereco]);
        Linhas.push_back(l);
    }
    void Interrupcao(const Maquina& m) override { Linhas.push_back("int" + std::to_string(m.Reg[7])); }
    void Tecla(const Maquina&, uint8_t codigo) override { Linhas.push_back("t" + std::to_string(codigo)); }
};

TEST(Rastro, VeInstrucoesTeclasEInterrupcoes) {
    teste::PainelGravador painel;
    Maquina m;
    DefineModoCompatibilidade(m, false);
    ReiniciaMaquina(m, painel);
    // Wait for a character with the keyboard interrupt on; the handler stores it on the
    // display and halts.
    MontaInstrucao(m, painel, "MOV #131, 65497", 0);
    MontaInstrucao(m, painel, "BR A6", 6);
    MontaInstrucao(m, painel, "MOV 65499, 65500", 500);
    MontaInstrucao(m, painel, "HLT", 506);
    m.Memoria[EndVetorInt] = 500 >> 8;
    m.Memoria[EndVetorInt + 1] = 500 & 0xFF;
    m.Reg[6] = 2000;
    painel.AoProcessarEventos = [&m](long n) {
        if (n == 3) TeclaDigitada(m, 'x');
    };
    Gravacao g;
    Depurador d;
    d.DefineRastro(&g);
    RodaPrograma(m, painel, &d);
    EXPECT_EQ(g.Linhas, (std::vector<std::string>{"i0:6 65497=131", "i6:6", "i6:6", "t120",
                                                   "int500", "i500:506 65500=120", "i506:507"}));
}

} // namespace
} // namespace kwarp16
