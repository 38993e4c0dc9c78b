// The memory models behind the two lists, the relative-mnemonics pass and the height rule.
#include "ApoioJanelas.h"

#include "ui/ModeloMemoria.h"
#include "ui/TamanhoJanela.h"

#include <QAbstractItemModelTester>
#include <gtest/gtest.h>

namespace kwarp16::teste {
namespace {

TEST(ModeloMemoria, OsDoisModelosPassamNasVerificacoesDeModeloDeItens) {
    Maquina m;
    TModeloDados dados(m);
    TModeloPrograma programa(m);
    QAbstractItemModelTester t1(&dados, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QAbstractItemModelTester t2(&programa, QAbstractItemModelTester::FailureReportingMode::Fatal);
    m.Memoria[10] = 1;
    dados.Repinta();
    programa.InterpretaMnemonicos(0, 20);
    programa.Repinta();
    EXPECT_EQ(dados.rowCount(), 65536);
    EXPECT_EQ(programa.columnCount(), 4);
    EXPECT_EQ(programa.headerData(3, Qt::Horizontal, Qt::DisplayRole).toString(),
              QStringLiteral("Mnemônico"));
}

TEST(ModeloMemoria, PassagemDosMnemonicosEscreveOsIniciosDeInstrucaoEEsvaziaOResto) {
    Maquina m;
    TModeloPrograma p(m);
    // 93 C0 00 0A is a four-byte MOV; a stale text sits where the pass must empty it.
    const uint8_t mov[] = {0x93, 0xC0, 0x00, 0x0A};
    std::copy(std::begin(mov), std::end(mov), m.Memoria.begin() + 10);
    p.InterpretaMnemonicos(11, 14);
    ASSERT_FALSE(p.Mnemonico(11).isEmpty());
    p.InterpretaMnemonicos(10, 12);
    EXPECT_EQ(Str(p.Mnemonico(10)), " MOV (R7)+, R0");
    for (int e = 11; e <= 14; ++e)
        EXPECT_TRUE(p.Mnemonico(e).isEmpty()) << e;
    // Rows past the limit keep what they had; the pass stops at the last address.
    p.InterpretaMnemonicos(65530, 65560);
    EXPECT_EQ(Str(p.Mnemonico(65535)), " NOP");
    EXPECT_TRUE(p.Mnemonico(20).isEmpty());
}

TEST(ModeloMemoria, MnemonicosGuardadosFicamLimitadosAoRolarPelaMemoria) {
    Maquina m;
    TModeloPrograma p(m);
    for (int topo = 0; topo < 65536; topo += 17)
        p.InterpretaMnemonicos(topo, topo + 17);
    // Near the last pass the texts are still there.
    EXPECT_EQ(Str(p.Mnemonico(65530)), " NOP");
    int guardados = 0;
    for (int e = 0; e < 65536; ++e)
        guardados += !p.Mnemonico(e).isEmpty();
    EXPECT_LE(guardados, 4096 + 17);
}

TEST(TamanhoJanela, AlturaAvancaPorLinhasComUmaZonaMorta) {
    struct Caso {
        int Atual, Pedida, Resultado;
    };
    const Caso casos[] = {
        {394, 404, 394}, {394, 420, 413}, {394, 411, 394}, {394, 432, 432},
        {413, 396, 413}, {413, 395, 394}, {394, 500, 489}, {451, 500, 489},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(AjustaAltura(c.Atual, c.Pedida), c.Resultado) << c.Atual << " -> " << c.Pedida;
}

} // namespace
} // namespace kwarp16::teste
