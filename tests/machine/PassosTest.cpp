// Debugging a program by its structure: several breakpoints, step over a JSR, step out of a
// subroutine, run to an address, the live calls, and watchpoint hits let pass.
#include "codetools/MontadorFonte.h"
#include "machine/Depuracao.h"
#include "machine/Dispositivos.h"
#include "machine/Execucao.h"
#include "machine/RodaPrograma.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace kwarp16 {
namespace {

// Pumps after every instruction; types one character at the pump given (0: none).
class PainelPassos final : public PainelMudo {
  public:
    explicit PainelPassos(Maquina& m) : FMaquina(m) {}
    int64_t TeclaNaBomba = 0;
    int64_t Bombas = 0;
    uint64_t ProcessaEventos() override {
        if (++Bombas == TeclaNaBomba) TeclaDigitada(FMaquina, 'a');
        if (Bombas > 100000) PedeParada(FMaquina, *this);
        return 1;
    }

  private:
    Maquina& FMaquina;
};

// fat calls itself R0 times and counts the returns in R1; a keyboard interrupt (enabled by
// the program) counts in R5 and calls sobe from the handler.
constexpr const char* Programa = R"(
        MOV #pilha, SP
        MOV #trata, 65470
        MOV #$82, 65497
        MOV #3, R0
chama:  JSR PC, fat
depois: HLT
fat:    TST R0
        BEQ base
        DEC R0
interna: JSR PC, fat
volta:  INC R1
base:   RTS PC
trata:  INC R5
        AND #$FD, 65496
        CLR 65498
chamasub: JSR PC, sobe
        RTI
sobe:   NOP
        RTS PC
dado:   .word 0
        .space 64
pilha:
)";

class Passos : public testing::Test {
  protected:
    void SetUp() override {
        const MontagemFonte f = MontaFonte(Programa, false);
        ASSERT_TRUE(f.Ok());
        ReiniciaMaquina(m, painel);
        std::copy(f.Imagem.begin(), f.Imagem.end(), m.Memoria.begin());
        for (const SimboloFonte& s : f.Simbolos) rotulo[s.Nome] = static_cast<uint16_t>(s.Valor);
    }
    uint16_t R(const char* nome) { return rotulo.at(nome); }
    MotivoParada Roda() { return RodaPrograma(m, painel, &d); }
    // Runs to the JSR of the main program.
    void AteAChamada() {
        d.AdicionaPonto(R("chama"));
        ASSERT_EQ(Roda(), MotivoParada::Breakpoint);
        d.RemovePonto(R("chama"));
        ASSERT_EQ(m.Reg[7], R("chama"));
    }
    MotivoParada PassaPorCima() {
        const auto alvo = AlvoPassarPorCima(m);
        if (!alvo) return ExecutaInstrucao(m, painel, &d);
        d.DefineAlvo(*alvo);
        return Roda();
    }
    MotivoParada Sai() {
        d.DefineAlvo(AlvoSairDaSubrotina(m));
        return Roda();
    }

    Maquina m;
    PainelPassos painel{m};
    Depurador d;
    std::map<std::string, uint16_t> rotulo;
};

TEST_F(Passos, VariosBreakpointsParamCadaUmEORodarRecomecaDeUmDeles) {
    d.AdicionaPonto(R("base"));
    d.AdicionaPonto(R("volta"));
    EXPECT_TRUE(d.AlternaPonto(R("depois")));
    EXPECT_EQ(d.Pontos(), (std::vector{R("depois"), R("volta"), R("base")}));
    // Down the recursion to base, then back up through volta three times, then depois.
    const std::vector<std::pair<const char*, uint16_t>> esperado = {
        {"base", 0}, {"volta", 0}, {"base", 1}, {"volta", 1}, {"base", 2}, {"volta", 2}, {"base", 3},
        {"depois", 3}};
    for (const auto& [onde, r1] : esperado) {
        SCOPED_TRACE(onde);
        EXPECT_EQ(Roda(), MotivoParada::Breakpoint);
        EXPECT_TRUE(d.ParouNoPonto());
        EXPECT_EQ(m.Reg[7], R(onde));
        EXPECT_EQ(m.Reg[1], r1);
    }
    // Cleared, the run goes on to the HLT; the machine's own breakpoint is untouched.
    EXPECT_FALSE(d.AlternaPonto(R("depois")));
    d.LimpaPontos();
    EXPECT_FALSE(d.Ativo());
    EXPECT_EQ(m.Breakpoint, 65535);
    EXPECT_EQ(Roda(), MotivoParada::HLT);
}

TEST_F(Passos, PassarPorCimaDeUmaChamadaRecursiva) {
    AteAChamada();
    const uint16_t sp = m.Reg[6];
    EXPECT_EQ(PassaPorCima(), MotivoParada::Passo);
    EXPECT_TRUE(d.AtingiuAlvo());
    EXPECT_EQ(m.Reg[7], R("depois"));
    EXPECT_EQ(m.Reg[1], 3) << "the whole recursion ran";
    EXPECT_EQ(m.Reg[6], sp);
    EXPECT_FALSE(d.AlvoDefinido()) << "the target is for one run only";
    // Not a JSR: one instruction.
    EXPECT_EQ(PassaPorCima(), MotivoParada::HLT);

    // Over the recursive call inside fat: the deeper levels return to the same address
    // first, with the stack pointer lower.
    SetUp();
    d.AdicionaPonto(R("interna"));
    ASSERT_EQ(Roda(), MotivoParada::Breakpoint);
    d.LimpaPontos();
    EXPECT_EQ(PassaPorCima(), MotivoParada::Passo);
    EXPECT_EQ(m.Reg[7], R("volta"));
    EXPECT_EQ(m.Reg[1], 2) << "both deeper levels counted their return";
}

TEST_F(Passos, PassarPorCimaParaNumBreakpointOuWatchpointDentro) {
    AteAChamada();
    d.AdicionaPonto(R("volta"));
    EXPECT_EQ(PassaPorCima(), MotivoParada::Breakpoint);
    EXPECT_EQ(m.Reg[7], R("volta"));
    d.LimpaPontos();

    SetUp();
    AteAChamada();
    d.AdicionaVigia({static_cast<uint16_t>(R("pilha") - 8), static_cast<uint16_t>(R("pilha") - 7),
                     TipoVigia::Escrita}); // the third level's return address
    EXPECT_EQ(PassaPorCima(), MotivoParada::Watchpoint);
    EXPECT_EQ(m.Reg[7], R("fat")) << "stopped in the callee";
}

TEST_F(Passos, PassarPorCimaComUmaInterrupcaoNoMeio) {
    AteAChamada();
    painel.TeclaNaBomba = painel.Bombas + 3; // inside fat
    const uint16_t sp = m.Reg[6];
    EXPECT_EQ(PassaPorCima(), MotivoParada::Passo);
    EXPECT_EQ(m.Reg[5], 1) << "the handler ran within the step";
    EXPECT_EQ(m.Reg[7], R("depois"));
    EXPECT_EQ(m.Reg[6], sp);
}

TEST_F(Passos, SairDaSubrotinaSobeUmNivelDeCadaVez) {
    d.AdicionaPonto(R("base"));
    ASSERT_EQ(Roda(), MotivoParada::Breakpoint);
    d.LimpaPontos();
    for (int nivel = 1; nivel <= 3; ++nivel) {
        SCOPED_TRACE(nivel);
        EXPECT_EQ(Sai(), MotivoParada::Passo);
        EXPECT_EQ(m.Reg[7], R("volta"));
        EXPECT_EQ(m.Reg[1], nivel - 1) << "back in the caller, before its INC";
        ASSERT_EQ(ExecutaInstrucao(m, painel, &d), MotivoParada::Passo); // the INC
    }
    EXPECT_EQ(Sai(), MotivoParada::Passo);
    EXPECT_EQ(m.Reg[7], R("depois"));
}

TEST_F(Passos, SairDaSubrotinaPassaPelaInterrupcaoQueChegaLogoDepoisDoRts) {
    d.AdicionaPonto(R("base"));
    ASSERT_EQ(Roda(), MotivoParada::Breakpoint);
    d.LimpaPontos();
    // The character comes at the pump after the RTS: the interrupt is taken before the
    // caller's next instruction, the handler and its call run, and the step ends in the
    // caller when the RTI brings the PC back.
    painel.TeclaNaBomba = painel.Bombas + 1;
    EXPECT_EQ(Sai(), MotivoParada::Passo);
    EXPECT_EQ(m.Reg[5], 1);
    EXPECT_EQ(m.Reg[7], R("volta"));
}

TEST_F(Passos, RodarAteUmEndereco) {
    d.DefineAlvo({TipoAlvo::Endereco, R("volta"), 0});
    EXPECT_EQ(Roda(), MotivoParada::Passo);
    EXPECT_EQ(m.Reg[7], R("volta"));
    EXPECT_EQ(m.Reg[1], 0);
    // A breakpoint on the way wins; the target does not outlive its run.
    d.DefineAlvo({TipoAlvo::Endereco, R("depois"), 0});
    d.AdicionaPonto(R("base"));
    EXPECT_EQ(Roda(), MotivoParada::Breakpoint);
    d.LimpaPontos();
    EXPECT_EQ(Roda(), MotivoParada::HLT);
}

TEST_F(Passos, ChamadasVivasComRecursaoEInterrupcao) {
    d.DefineChamadas(true);
    d.AdicionaPonto(R("base"));
    ASSERT_EQ(Roda(), MotivoParada::Breakpoint);
    auto vivas = d.Chamadas(m);
    ASSERT_EQ(vivas.size(), 4u);
    EXPECT_EQ(vivas[0], (Chamada{R("chama"), R("fat"), R("depois"), static_cast<uint16_t>(R("pilha") - 2), false}));
    for (int i = 1; i < 4; ++i) {
        EXPECT_EQ(vivas[i].Origem, R("interna"));
        EXPECT_EQ(vivas[i].Retorno, R("volta"));
        EXPECT_EQ(vivas[i].Pilha, R("pilha") - 2 * (i + 1));
    }
    // Two levels back up, a character typed: the handler's call on top of the interrupt.
    d.LimpaPontos();
    ASSERT_EQ(Sai(), MotivoParada::Passo);
    ASSERT_EQ(Sai(), MotivoParada::Passo);
    EXPECT_EQ(d.Chamadas(m).size(), 2u);
    painel.TeclaNaBomba = painel.Bombas + 1;
    d.AdicionaPonto(R("sobe"));
    ASSERT_EQ(Roda(), MotivoParada::Breakpoint);
    vivas = d.Chamadas(m);
    ASSERT_EQ(vivas.size(), 4u);
    EXPECT_TRUE(vivas[2].Interrupcao);
    EXPECT_EQ(vivas[2].Destino, R("trata"));
    EXPECT_EQ(vivas[2].Origem, R("volta")) << "the INC it came after";
    EXPECT_EQ(vivas[2].Retorno, R("base"));
    EXPECT_EQ(vivas[3].Origem, R("chamasub"));
    // Out of sobe and of the handler: the two calls of fat are left; at the end none.
    d.LimpaPontos();
    ASSERT_EQ(Sai(), MotivoParada::Passo);
    EXPECT_EQ(d.Chamadas(m).size(), 3u);
    ASSERT_EQ(ExecutaInstrucao(m, painel, &d), MotivoParada::Passo); // the RTI
    EXPECT_EQ(d.Chamadas(m).size(), 2u);
    EXPECT_EQ(Roda(), MotivoParada::HLT);
    EXPECT_TRUE(d.Chamadas(m).empty());
}

TEST_F(Passos, VigiaDeixaPassarOsPrimeirosToques) {
    // fat's three JSRs write their return addresses at pilha-4, -6 and -8: with one hit
    // let pass the run stops after the second.
    d.AdicionaVigia({static_cast<uint16_t>(R("pilha") - 8), static_cast<uint16_t>(R("pilha") - 3),
                     TipoVigia::Escrita});
    d.DefinePulosVigias(1);
    EXPECT_EQ(Roda(), MotivoParada::Watchpoint);
    EXPECT_EQ(d.PulosVigias(), 0u);
    EXPECT_EQ(m.Reg[0], 1) << "the second write, by the JSR of the second level";
    EXPECT_EQ(m.Reg[7], R("fat"));
}

} // namespace
} // namespace kwarp16
