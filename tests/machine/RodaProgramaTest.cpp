// The run loop with the recording front panel: how runs end, what they report, the
// keyboard and timer devices and interrupt entry.
#include "machine/Depuracao.h"
#include "machine/Dispositivos.h"
#include "machine/Execucao.h"
#include "machine/RodaPrograma.h"
#include "support/Gravador.h"

#include <gtest/gtest.h>

#include <functional>

namespace kwarp16 {
namespace {

using Eventos = std::vector<std::string>;

class Rodar : public ::testing::Test {
protected:
    void SetUp() override {
        DefineModoCompatibilidade(m, false);
        ReiniciaMaquina(m, painel);
        // The reset is handed this same panel, so whatever it recorded is wiped before the test
        // body. Otherwise the exact event lists below would begin with entries from before the
        // run.
        painel.Eventos.clear();
        painel.ContAtualizaTudo = 0;
    }
    // The address is 16 bits wide and wraps: a block that passes 65535 goes on at address 0.
    void Coloca(uint16_t a, std::initializer_list<uint8_t> bytes) {
        for (uint8_t b : bytes) m.Memoria[a++] = b;
    }
    Maquina m;
    teste::PainelGravador painel;
};

TEST_F(Rodar, HLTTerminaEAtualizaTudo) {
    Coloca(0, {0xF0});
    RodaPrograma(m, painel);
    EXPECT_EQ(m.Reg[7], 1);
    EXPECT_FALSE(m.Rodando);
    // The list is compared whole, so the order is part of the check: the timer is stopped before
    // it is started, the message comes before the full refresh, and the running mark is taken off
    // last.
    EXPECT_EQ(painel.Eventos, (Eventos{"marca", "timer-", "timer+", "msg:HLT atingido. Execução terminada.",
                                       "tudo", "desmarca"}));
    EXPECT_EQ(painel.PeriodoTimer, 100);
    EXPECT_TRUE(painel.TimerAtivo); // left running; its next tick finds no run and stops it
}

// The program counter is already 0 when the run starts, so the breakpoint has to be compared
// before the first instruction, not just after each one.
TEST_F(Rodar, BreakpointAntesDaPrimeiraInstrucao) {
    m.Breakpoint = 0;
    RodaPrograma(m, painel);
    EXPECT_EQ(m.ContInstrucoes, 0);
    EXPECT_EQ(painel.Mensagens, (Eventos{"Breakpoint atingido. Execução terminada."}));
}

// The HLT at address 1 leaves the program counter at 2, which is the breakpoint. Both conditions
// hold after the same instruction, and both messages appear, HLT first.
TEST_F(Rodar, HLTLogoAntesDoBreakpointTerminaComAMensagemDoBreakpoint) {
    Coloca(0, {0x00, 0xF0});
    m.Breakpoint = 2;
    RodaPrograma(m, painel);
    EXPECT_EQ(painel.Mensagens,
              (Eventos{"HLT atingido. Execução terminada.", "Breakpoint atingido. Execução terminada."}));
}

// Each INC R0 takes two bytes, so the program counter reaches 4 after two of them: R0 is 2, and
// neither the third INC nor the HLT runs.
TEST_F(Rodar, BreakpointParaNoMeio) {
    Coloca(0, {0x82, 0x00, 0x82, 0x00, 0x82, 0x00, 0xF0}); // INC R0 three times, HLT
    m.Breakpoint = 4;
    RodaPrograma(m, painel);
    EXPECT_EQ(m.Reg[0], 2);
    EXPECT_EQ(m.Reg[7], 4);
    EXPECT_EQ(painel.Mensagens, (Eventos{"Breakpoint atingido. Execução terminada."}));
}

TEST_F(Rodar, PedidoDeParadaTerminaDepoisDaInstrucaoCorrente) {
    Coloca(0, {0x82, 0x00, 0x30, 0xFC}); // INC R0; BR back
    // A nested call while a run is active does not start a second loop; it asks the outer one to
    // stop. Pump 7 follows the seventh instruction, which is the fourth INC of the INC/BR pairs,
    // hence R0 = 4. The pump count staying at 7 shows that no further instruction ran.
    painel.AoProcessarEventos = [this](long n) {
        if (n == 7) RodaPrograma(m, painel); // F9 during the run
    };
    RodaPrograma(m, painel);
    EXPECT_EQ(m.ContInstrucoes, 7);
    EXPECT_EQ(m.Reg[0], 4);
    EXPECT_EQ(painel.Mensagens, (Eventos{"Execução cancelada pelo usuário."}));
    EXPECT_FALSE(painel.Marcado);
    EXPECT_EQ(painel.ContEventos, 7);
}

TEST_F(Rodar, AtualizaRegistradoresSoQuandoMarcado) {
    Coloca(0, {0x00, 0x00, 0xF0});
    RodaPrograma(m, painel);
    EXPECT_EQ(painel.ContAtualizaRegistradores, 0);
    // The first run left the program counter at 3, past the HLT, so it goes back to 0 to run the
    // same three instructions again. The refresh count is then one for each instruction.
    m.Reg[7] = 0;
    painel.Registradores = true;
    RodaPrograma(m, painel);
    EXPECT_EQ(painel.ContAtualizaRegistradores, 3);
}

TEST_F(Rodar, EstatisticasAoFimDeCadaExecucaoQuandoHabilitadas) {
    Coloca(0, {0x00, 0xF0});
    painel.Contadores = true;
    RodaPrograma(m, painel);
    m.Reg[7] = 0;
    RodaPrograma(m, painel);
    ASSERT_EQ(painel.Estatisticas.size(), 2u);
    // The total is kept from one run to the next: two instructions in each of two runs give 4.
    // Searching backwards from position 0 can match just at the start, so this is a prefix test.
    EXPECT_EQ(painel.Estatisticas[1].rfind("Total de instruções executadas: 4\r\n", 0), 0u);
    EXPECT_EQ(painel.Eventos.back(), "estatisticas");
}

// Each counter gets a different value, so two counters swapped in the text would make the
// comparison fail.
TEST(TextoEstatisticas, DozeLinhasComCRLF) {
    Maquina m;
    m.ContTotalInstrucoes = 1;
    m.ContInstrucoesTratamento = 2;
    m.ContAtendimentos = 3;
    m.ContRTI = 4;
    m.ContPedidosTeclado = 5;
    m.ContIPSTecladoLigado = 6;
    m.ContIPSTecladoDesligado = 7;
    m.ContPedidosTimer = 8;
    m.ContIPSTimerLigado = 9;
    m.ContIPSTimerDesligado = 10;
    EXPECT_EQ(TextoEstatisticas(m),
              "Total de instruções executadas: 1\r\n"
              "Instruções em tratamento de interrupção: 2\r\n"
              "Atendimentos de interrupção: 3\r\n"
              "Execução da instrução RTI: 4\r\n"
              "\r\n"
              "Interrupções de teclado: 5\r\n"
              "Bit IPS do Teclado ligado por programa: 6\r\n"
              "Bit IPS do Teclado desligado por programa: 7\r\n"
              "\r\n"
              "Interrupções de timer: 8\r\n"
              "Bit IPS do Timer ligado por programa: 9\r\n"
              "Bit IPS do Timer desligado por programa: 10\r\n");
}

TEST_F(Rodar, Teclado) {
    EXPECT_EQ(TeclaDigitada(m, 'a'), ResultadoTecla::Ignorada); // no run: nothing happens
    EXPECT_EQ(m.Memoria[EndStatusTeclado], 0);

    Coloca(0, {0x30, 0xFE}); // BR to itself
    std::vector<ResultadoTecla> resultados;
    // The looping program does not read the keyboard, so the first key leaves its status at 0x80
    // and the second is refused. The refused key changes neither the data byte nor the request
    // count.
    painel.AoProcessarEventos = [&](long n) {
        if (n == 1) resultados.push_back(TeclaDigitada(m, 'A'));
        if (n == 2) resultados.push_back(TeclaDigitada(m, 0x1E9)); // low 8 bits are kept
        if (n == 3) RodaPrograma(m, painel);
    };
    RodaPrograma(m, painel);
    EXPECT_EQ(resultados, (std::vector<ResultadoTecla>{ResultadoTecla::Aceita, ResultadoTecla::Recusada}));
    EXPECT_EQ(m.Memoria[EndDadoTeclado], 'A');
    EXPECT_EQ(m.Memoria[EndStatusTeclado], 0x80);
    EXPECT_EQ(m.Memoria[EndStatusInt], 0x02);
    EXPECT_EQ(m.ContPedidosTeclado, 1);

    // In compatibility mode only the status and data bytes.
    ReiniciaMaquina(m, painel);
    DefineModoCompatibilidade(m, true);
    // Keys are taken while a run is active, so the flag is set by hand here instead of going
    // through the loop.
    m.Rodando = true;
    EXPECT_EQ(TeclaDigitada(m, 13), ResultadoTecla::Aceita);
    EXPECT_EQ(m.Memoria[EndDadoTeclado], 13);
    EXPECT_EQ(m.Memoria[EndStatusInt], 0);
    EXPECT_EQ(m.ContPedidosTeclado, 0);
}

// A false result means that the tick did nothing: no request bit set and no request counted. That
// happens without a run and also in compatibility mode, where the count stays at 1 even though the
// machine is marked as running.
TEST_F(Rodar, Timer) {
    EXPECT_FALSE(TickTimer(m)); // no run
    EXPECT_EQ(m.ContPedidosTimer, 0);
    m.Rodando = true;
    EXPECT_TRUE(TickTimer(m));
    EXPECT_EQ(m.Memoria[EndStatusInt], 0x01);
    EXPECT_EQ(m.ContPedidosTimer, 1);
    DefineModoCompatibilidade(m, true);
    EXPECT_FALSE(TickTimer(m));
    EXPECT_EQ(m.ContPedidosTimer, 1);
}

// The key arrives at pump 3 and the handler is entered before the fourth instruction. Entry pushes
// four bytes, taking R6 from 0x1000 to 0x0FFC: IS lowest, then the flags, then the return address.
// It also clears bit 7 of the enable byte (0x83 to 0x03) and sets bit 7 of the status byte (0x02
// to 0x82).
TEST_F(Rodar, InterrupcaoDeTecladoEntraNoTratadorComOQuadroNaPilha) {
    Coloca(0, {0x30, 0xFE});         // main program: BR to itself
    Coloca(0x0200, {0xF0});          // handler: HLT
    EscrevePalavra(m, EndVetorInt, 0x0200);
    m.Memoria[EndHabilitaInt] = 0x83;
    m.Reg[6] = 0x1000;
    m.FlagN = 1;
    m.FlagZ = 0;
    m.FlagC = 1;
    painel.AoProcessarEventos = [&](long n) {
        if (n == 3) TeclaDigitada(m, 'k');
    };
    RodaPrograma(m, painel);
    EXPECT_EQ(m.ContInstrucoes, 4); // three BRs, then the HLT of the handler
    EXPECT_EQ(m.Reg[7], 0x0201);
    EXPECT_EQ(m.Reg[6], 0x0FFC);
    // The key had already set 0x02 in the status byte, yet 0 is pushed: pending request bits are
    // not part of the saved value.
    EXPECT_EQ(m.Memoria[0x0FFC], 0x00);       // IS before entry
    EXPECT_EQ(m.Memoria[0x0FFD], 0x09);       // N and C
    EXPECT_EQ(LePalavra(m, 0x0FFE), 0x0000);  // return address
    EXPECT_EQ(m.Memoria[EndStatusInt], 0x82);
    EXPECT_EQ(m.Memoria[EndHabilitaInt], 0x03);
    EXPECT_TRUE(m.TratandoInterrupcao);
    EXPECT_EQ(m.ContAtendimentos, 1);
    EXPECT_EQ(m.ContInstrucoesTratamento, 1);
    // Each BR costs two accesses and the HLT one, 7 in all. The four bytes pushed and the vector
    // read are left out of the count.
    EXPECT_EQ(m.ContAcessos, 3 * 2 + 1); // entry adds nothing
}

TEST_F(Rodar, TratadorQueNaoLimpaOIPSEntraDeNovo) {
    Coloca(0, {0x30, 0xFE});
    Coloca(0x0200, {0x78}); // RTI without clearing the IPS bit
    EscrevePalavra(m, EndVetorInt, 0x0200);
    m.Memoria[EndHabilitaInt] = 0x81;
    m.Memoria[EndStatusInt] = 0x01;
    m.Reg[6] = 0x1000;
    // Pump 1 follows the BR and pumps 2 to 6 follow an RTI each, which makes five RTIs. An entry
    // comes after every one of the six pumps, even the last, which asked for the stop. The run
    // therefore ends just inside a new frame, with R6 at 0x0FFC.
    painel.AoProcessarEventos = [&](long n) {
        if (n == 6) RodaPrograma(m, painel);
    };
    RodaPrograma(m, painel);
    // Entered before the first BR could run again: every instruction is the RTI.
    EXPECT_EQ(m.ContAtendimentos, 6);
    EXPECT_EQ(m.ContRTI, 5);
    EXPECT_EQ(m.Reg[6], 0x0FFC);
    EXPECT_EQ(m.Memoria[0x0FFC], 0x00); // RTI gave IS back its value from before the entry
}

TEST_F(Rodar, ModoCompatibilidadeSemInterrupcoesNemTimer) {
    DefineModoCompatibilidade(m, true);
    Coloca(0, {0x00, 0x00, 0xF0});
    EscrevePalavra(m, EndVetorInt, 0x0200);
    // Every enable and request bit is set, so it is the mode alone that keeps the handler from
    // being entered.
    m.Memoria[EndHabilitaInt] = 0xFF;
    m.Memoria[EndStatusInt] = 0xFF;
    RodaPrograma(m, painel);
    EXPECT_EQ(m.ContAtendimentos, 0);
    EXPECT_EQ(m.Reg[7], 3);
    EXPECT_EQ(painel.Eventos.at(2), "msg:HLT atingido. Execução terminada."); // no timer+
}

// Every way a run ends gives its reason and its words, the same through the plain loop and
// through the Depurador's (its history on).
TEST_F(Rodar, CadaParadaDaSeuMotivo) {
    const std::vector<uint8_t> laco = {0x82, 0x00, 0x30, 0xFC}; // INC R0; BR back
    // The operand is stored high byte first: 0x05, 0x00 is 0x0500, or 1280. The INC takes four
    // bytes, so the HLT sits at address 4.
    const std::vector<uint8_t> escreve = {0x82, 0x2F, 0x05, 0x00, 0xF0}; // INC 1280; HLT
    using Bomba = std::function<void(Maquina&, teste::PainelGravador&, long)>;
    const Bomba nada;
    // Wraps an action so that it happens at the third pump, after three instructions, and at no
    // other.
    const auto naTerceira = [](std::function<void(Maquina&, teste::PainelGravador&)> f) {
        return Bomba([f](Maquina& m, teste::PainelGravador& p, long n) {
            if (n == 3) f(m, p);
        });
    };
    const std::string bp = "Breakpoint atingido. Execução terminada.";
    const std::string hlt = "HLT atingido. Execução terminada.";
    // The cases are filled in by position, so a new field must be added at the same place in every
    // row. Where several reasons meet, the rows fix which one is returned: a breakpoint wins over
    // a HLT or a limit, and a watchpoint wins over a breakpoint.
    struct {
        const char* nome;
        std::vector<uint8_t> programa;
        // 65535 is used where no breakpoint is wanted, as these short programs do not get that
        // far.
        uint16_t breakpoint;
        Bomba bomba;
        bool vigia; // a write watchpoint on 1280 (only with the Depurador)
        MotivoParada motivo;
        Eventos mensagens;
    } casos[] = {
        {"HLT", {0xF0}, 65535, nada, false, MotivoParada::HLT, {hlt}},
        {"breakpoint", laco, 2, nada, false, MotivoParada::Breakpoint, {bp}},
        {"HLT landing on the breakpoint", {0x00, 0xF0}, 2, nada, false, MotivoParada::Breakpoint, {hlt, bp}},
        {"Rodar during the run", laco, 65535,
         naTerceira([](Maquina& m, teste::PainelGravador& p) {
             EXPECT_EQ(RodaPrograma(m, p), MotivoParada::PedidoParada);
         }),
         false, MotivoParada::PedidoParada, {"Execução cancelada pelo usuário."}},
        {"limit", laco, 65535,
         naTerceira([](Maquina& m, teste::PainelGravador& p) { PedeParada(m, p, MotivoParada::Limite, 3); }),
         false, MotivoParada::Limite, {"Limite de 3 instruções atingido."}},
        {"limit landing on the breakpoint", laco, 2,
         [](Maquina& m, teste::PainelGravador& p, long) { PedeParada(m, p, MotivoParada::Limite, 1); },
         false, MotivoParada::Breakpoint, {"Limite de 1 instruções atingido.", bp}},
        {"ended from outside", laco, 65535,
         naTerceira([](Maquina& m, teste::PainelGravador&) { m.Rodando = false; }), false,
         MotivoParada::Interrompida, {}},
        {"watchpoint", escreve, 65535, nada, true, MotivoParada::Watchpoint,
         {"Watchpoint atingido em 1280 (PC=0)."}},
        {"watched byte written by the instruction before the breakpoint", escreve, 4, nada, true,
         MotivoParada::Watchpoint, {"Watchpoint atingido em 1280 (PC=0)."}},
    };
    for (const auto& caso : casos) {
        for (const bool depurando : {false, true}) {
            if (caso.vigia && !depurando) continue;
            SCOPED_TRACE(testing::Message() << caso.nome << (depurando ? ", debugging" : ""));
            Maquina maquina;
            teste::PainelGravador p;
            ReiniciaMaquina(maquina, p);
            std::copy(caso.programa.begin(), caso.programa.end(), maquina.Memoria.begin());
            maquina.Breakpoint = caso.breakpoint;
            // An empty function must not be wrapped: the wrapper would count as set, and calling
            // the empty one inside it would throw.
            if (caso.bomba) p.AoProcessarEventos = [&](long n) { caso.bomba(maquina, p, n); };
            Depurador d;
            d.DefineHistorico(true);
            if (caso.vigia) d.AdicionaVigia({1280, 1280, TipoVigia::Escrita});
            p.Mensagens.clear();
            EXPECT_EQ(RodaPrograma(maquina, p, depurando ? &d : nullptr), caso.motivo);
            EXPECT_EQ(p.Mensagens, caso.mensagens);
            EXPECT_FALSE(maquina.Rodando);
            EXPECT_FALSE(p.Marcado);
        }
    }
}

// A single step says whether its instruction was a HLT, with or without the Depurador; it
// ignores watchpoints and shows no message outside a run.
TEST_F(Rodar, PassoDizSeExecutouHLT) {
    const struct {
        std::vector<uint8_t> programa;
        MotivoParada motivo;
    } casos[] = {
        {{0xF0}, MotivoParada::HLT},
        {{0x00}, MotivoParada::Passo},
        {{0x82, 0x2F, 0x05, 0x00}, MotivoParada::Passo}, // INC 1280, watched
    };
    for (const auto& caso : casos) {
        for (const bool depurando : {false, true}) {
            // The cast makes the trace print the opcode as a number; a plain uint8_t would be
            // printed as a character.
            SCOPED_TRACE(testing::Message() << int(caso.programa[0]) << (depurando ? ", debugging" : ""));
            Maquina maquina;
            teste::PainelGravador p;
            ReiniciaMaquina(maquina, p);
            std::copy(caso.programa.begin(), caso.programa.end(), maquina.Memoria.begin());
            Depurador d;
            d.DefineHistorico(true);
            d.AdicionaVigia({1280, 1280, TipoVigia::Escrita});
            EXPECT_EQ(ExecutaInstrucao(maquina, p, depurando ? &d : nullptr), caso.motivo);
            // Each program is exactly one instruction, so its size is also the address that
            // follows it.
            EXPECT_EQ(maquina.Reg[7], caso.programa.size());
            EXPECT_TRUE(p.Mensagens.empty());
        }
    }
}

} // namespace
} // namespace kwarp16
