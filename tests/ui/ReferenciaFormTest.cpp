// The "Conjunto de Instruções" window: the search narrows the list (without regard to accents
// or case) and a mnemonic typed whole shows its entry; F1 from the Programa window opens the
// entry of the instruction on its selected row, and from elsewhere the reference as it was.
#include "JanelaPrincipal.h"
#include "codetools/Referencia.h"
#include "ui/ReferenciaForm.h"

#include <QApplication>
#include <QListWidget>

namespace kwarp16 {
namespace {

TEST(ReferenciaForm, ProcuraEMostra) {
    TReferenciaForm janela;
    auto* busca = janela.findChild<QLineEdit*>(QStringLiteral("EdtBusca"));
    auto* lista = janela.findChild<QListWidget*>(QStringLiteral("LstReferencia"));
    ASSERT_TRUE(busca && lista);
    const auto visiveis = [&] {
        QStringList r;
        for (int i = 0; i < lista->count(); ++i)
            if (!lista->item(i)->isHidden()) r << lista->item(i)->text().section(QLatin1Char(' '), 0, 0);
        return r;
    };
    EXPECT_EQ(lista->count(), static_cast<int>(ReferenciaInstrucoes().size() + SecoesReferencia().size()));
    EXPECT_EQ(janela.TextoMostrado().toStdString(), EntradaTexto(ReferenciaInstrucoes().front()));

    QTest::keyClicks(busca, QStringLiteral("bgt"));
    EXPECT_EQ(janela.TextoMostrado().toStdString(), EntradaTexto(*EntradaDe("BGT")));
    busca->clear();
    QTest::keyClicks(busca, QStringLiteral("sem sinal"));
    const QStringList semSinal = visiveis();
    for (const char* m : {"BCC", "BCS", "BHI", "BLS"}) EXPECT_TRUE(semSinal.contains(QLatin1String(m))) << m;
    EXPECT_FALSE(semSinal.contains(QStringLiteral("BGT")));
    busca->clear();
    QTest::keyClicks(busca, QStringLiteral("CONDICOES"));
    EXPECT_TRUE(janela.TextoMostrado().startsWith(QStringLiteral("Flags, condições e desvios")))
        << janela.TextoMostrado().left(40).toStdString();
    busca->clear();
    QTest::keyClicks(busca, QStringLiteral("zzzz"));
    EXPECT_TRUE(visiveis().isEmpty());

    EXPECT_TRUE(janela.MostraInstrucao(QStringLiteral("rti")));
    EXPECT_EQ(busca->text(), QString());
    EXPECT_EQ(janela.TextoMostrado().toStdString(), EntradaTexto(*EntradaDe("RTI")));
    EXPECT_FALSE(janela.MostraInstrucao(QStringLiteral("XYZ")));
    EXPECT_EQ(janela.TextoMostrado().toStdString(), EntradaTexto(*EntradaDe("RTI")));
}

using ReferenciaJanelas = teste::JanelasCompanheiras;

TEST_F(ReferenciaJanelas, F1NoProgramaMostraAInstrucaoDaLinha) {
    Mostra();
    Monta(20, {"CMP R0, #10", "SOB R2, 6"});
    Programa->show();
    Programa->SelecionaLinha(21); // address 20
    Programa->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Programa.get()));
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : Programa.get(), Qt::Key_F1);
    auto* janela = Form->findChild<TReferenciaForm*>();
    ASSERT_NE(janela, nullptr);
    EXPECT_TRUE(janela->isVisible());
    EXPECT_EQ(janela->TextoMostrado().toStdString(), EntradaTexto(*EntradaDe("CMP")));
    // It opens beside the program's windows, covering none of them.
    for (const QWidget* outra : {static_cast<const QWidget*>(Form.get()), static_cast<const QWidget*>(Programa.get()),
                                 static_cast<const QWidget*>(Dados.get()), static_cast<const QWidget*>(Display.get())})
        EXPECT_FALSE(janela->frameGeometry().intersects(outra->frameGeometry())) << outra->windowTitle().toStdString();

    Programa->SelecionaLinha(25); // the SOB after CMP's 4 bytes
    Programa->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Programa.get()));
    Acao("MnuHelpConjunto")->trigger();
    EXPECT_EQ(janela->TextoMostrado().toStdString(), EntradaTexto(*EntradaDe("SOB")));

    // From the main window the reference opens as it was left.
    Form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Form.get()));
    Acao("MnuHelpConjunto")->trigger();
    EXPECT_EQ(janela->TextoMostrado().toStdString(), EntradaTexto(*EntradaDe("SOB")));
}

} // namespace
} // namespace kwarp16
