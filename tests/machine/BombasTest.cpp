// The pump protocol of the run loop: the loop counts down what the panel's pump answers,
// and the counts the front panels answer vary, so that no loop of the program is sampled,
// or reached by keyboard and timer requests, always at the same point.
#include "machine/IntervaloBombas.h"
#include "machine/RodaPrograma.h"
#include "support/Gravador.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <vector>

namespace kwarp16 {
namespace {

// A panel whose pump records where the program is and answers the next count.
class PainelContado final : public PainelMudo {
  public:
    PainelContado(Maquina& m, std::function<uint64_t()> proxima, int bombas)
        : FMaquina(m), FProxima(std::move(proxima)), FBombas(bombas) {}
    std::vector<uint16_t> PCs;
    std::vector<int64_t> Instrucoes;

    uint64_t ProcessaEventos() override {
        PCs.push_back(FMaquina.Reg[7]);
        Instrucoes.push_back(FMaquina.ContInstrucoes);
        if (static_cast<int>(PCs.size()) == FBombas) RodaPrograma(FMaquina, *this); // stop
        return FProxima();
    }

  private:
    Maquina& FMaquina;
    std::function<uint64_t()> FProxima;
    int FBombas;
};

// Eight instructions: seven NOPs and a branch back to the first.
void LacoDeOito(Maquina& m) {
    teste::PainelGravador nulo;
    ReiniciaMaquina(m, nulo);
    m.Memoria[7] = 0x30; // BR -9
    m.Memoria[8] = 0xF7;
}

TEST(Bombas, OLacoContaOQueABombaResponde) {
    Maquina m;
    LacoDeOito(m);
    const std::vector<uint64_t> respostas = {5, 1, 300, 2, 7, 1};
    size_t i = 0;
    PainelContado painel(
        m, [&] { return respostas[i++]; }, 6);
    RodaPrograma(m, painel);
    // The first pump follows the first instruction, each next one the count answered.
    EXPECT_EQ(painel.Instrucoes, (std::vector<int64_t>{1, 6, 7, 307, 309, 316}));
    EXPECT_EQ(m.ContInstrucoes, 316);
}

TEST(Bombas, UmLacoDePeriodoOitoEVistoEmFasesDiferentes) {
    // A fixed count that the loop's length divides sees it always at the same point...
    Maquina m;
    LacoDeOito(m);
    PainelContado fixo(
        m, [] { return uint64_t{1024}; }, 200);
    RodaPrograma(m, fixo);
    EXPECT_EQ(std::set<uint16_t>(fixo.PCs.begin(), fixo.PCs.end()), std::set<uint16_t>{1});

    // ...the varying counts of the front panels see every point of it.
    LacoDeOito(m);
    IntervaloBombas intervalo(1024);
    PainelContado variado(
        m, [&] { return intervalo.Proximo(); }, 200);
    RodaPrograma(m, variado);
    const std::set<uint16_t> fases(variado.PCs.begin(), variado.PCs.end());
    EXPECT_EQ(fases, (std::set<uint16_t>{0, 1, 2, 3, 4, 5, 6, 7}));
}

TEST(Bombas, IntervaloVariaEmTornoDaMediaSempreDoMesmoModo) {
    IntervaloBombas a(1024), b(1024);
    uint64_t soma = 0, menor = UINT64_MAX, maior = 0;
    std::set<uint64_t> residuos;
    constexpr int N = 4096;
    for (int i = 0; i < N; ++i) {
        const uint64_t n = a.Proximo();
        EXPECT_EQ(n, b.Proximo()) << "the sequence is repeatable";
        soma += n;
        menor = std::min(menor, n);
        maior = std::max(maior, n);
        residuos.insert(n % 64);
    }
    EXPECT_GE(menor, 768u);
    EXPECT_LE(maior, 1279u);
    EXPECT_NEAR(static_cast<double>(soma) / N, 1024.0, 16.0);
    EXPECT_EQ(residuos.size(), 64u) << "every phase of a loop of 64 instructions";
    a.Reinicia();
    IntervaloBombas c(1024);
    EXPECT_EQ(a.Proximo(), c.Proximo());
}

} // namespace
} // namespace kwarp16
