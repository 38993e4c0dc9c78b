// The data memory window: storing bytes with Enter, the invalid-data message, the moving
// keys, showing it again and the size rules.
#include "ApoioJanelas.h"

#include "ui/DadosForm.h"

#include <QLabel>
#include <QMainWindow>
#include <QSignalSpy>
#include <QTableView>
#include <gtest/gtest.h>

#include <memory>

namespace kwarp16::teste {
namespace {

// Gives each test a fresh machine and a data window already on screen, with the panel and the
// dialogs replaced by recorders.
class JanelaDados : public ::testing::Test {
  protected:
    // Declared before D so that it is destroyed after it: the window is built on this machine,
    // panel and dialogs.
    MaquinaDeTeste T;
    std::unique_ptr<TDadosForm> D;

    void SetUp() override {
        D = std::make_unique<TDadosForm>(T.M, T.Painel, T.Dlg);
        D->show();
    }
    QLineEdit* EditDado() { return Controle(*D, "EditDado"); }
    QLabel* LblDado() { return Controle<QLabel>(*D, "LblDado"); }
    QTableView* Grid() { return Controle<QTableView>(*D, "Grid"); }
};

TEST_F(JanelaDados, MostraOEndereco1024NoTopoAoSerExibida) {
    // LinhaAtual counts from 1, so address 1024 is row 1025, while the grid's model counts from 0
    // and calls it row 1024.
    EXPECT_EQ(D->LinhaAtual(), 1025);
    EXPECT_EQ(Str(LblDado()->text()), "[1024]:");
    EXPECT_EQ(Str(EditDado()->text()), "0");
    // A point just inside the viewport's corner falls on the topmost visible row.
    EXPECT_EQ(Grid()->indexAt(QPoint(1, 1)).row(), 1024);
    EXPECT_EQ(AlturaExterna(*D), 394);

    // Moves the selection, the height and then a byte of memory away from what was shown, so that
    // the second show has to restore or reread each of them.
    D->SelecionaLinha(40000);
    // Three rows of 19 pixels more than the opening height: 394 + 57 = 451.
    RedimensionaExterna(*D, 451);
    D->hide();
    T.M.Memoria[1024] = 17;
    D->show();
    EXPECT_EQ(D->LinhaAtual(), 1025);
    EXPECT_EQ(Grid()->indexAt(QPoint(1, 1)).row(), 1024);
    EXPECT_EQ(Str(EditDado()->text()), "17");
    EXPECT_EQ(AlturaExterna(*D), 394);
}

TEST(JanelaDadosAoLado, ExibidaFicaAoLadoDaJanelaPrincipalNoSeuTopo) {
    MaquinaDeTeste t;
    QMainWindow principal;
    principal.setGeometry(300, 60, 298, 350);
    principal.show();
    // Declared after principal so that it is destroyed first; a Qt parent deletes the children it
    // still has, which must not happen to an object on the stack.
    TDadosForm d(t.M, t.Painel, t.Dlg, &principal);
    d.show();
    RedimensionaExterna(d, 451);
    d.hide();
    d.show();
    const QRect f = principal.frameGeometry();
    // The frame covers the columns from left to left + width - 1, so this leaves two free pixels
    // between the windows.
    EXPECT_EQ(d.frameGeometry().topLeft(), QPoint(f.left() + f.width() + 2, f.top()));
    EXPECT_EQ(AlturaExterna(d), 394);
}

TEST_F(JanelaDados, EnterGuardaOByteBaixoEDesce) {
    struct Caso {
        const char* Nome;
        bool Decimal;
        int Endereco;
        const char* Texto;
        int Antes, Depois;
        bool Modificada;
        int LinhaFinal;
    };
    const Caso casos[] = {
        {"300 keeps its low byte", true, 5, "300", 0, 44, true, 7},
        {"-1 is 255", true, 5, "-1", 0, 255, true, 7},
        {"the stored value changes nothing", true, 5, "9", 9, 9, false, 7},
        {"a blank field changes nothing", true, 5, "", 9, 9, false, 7},
        {"hexadecimal 100 is 0", false, 5, "100", 3, 0, true, 7},
        {"hexadecimal ff", false, 5, "ff", 3, 255, true, 7},
        {"the last address stays selected", true, 65535, "7", 0, 7, true, 65536},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.Nome);
        T.M.BaseDecimal = c.Decimal;
        T.M.MemoriaModificada = false;
        T.M.Memoria[c.Endereco] = static_cast<uint8_t>(c.Antes);
        // The next address gets a known value to appear in the field after the move down. The
        // modulo keeps the index inside the memory for 65535, where it falls on address 0.
        T.M.Memoria[(c.Endereco + 1) % 65536] = 33;
        T.Painel.ContAtualizaTudo = 0;
        D->SelecionaLinha(c.Endereco + 1);
        Digita(EditDado(), QString::fromUtf8(c.Texto));
        // The low byte is what remains: 300 is 256 + 44, so 44 is stored, and hexadecimal 100 is
        // 256, so 0 is stored.
        EXPECT_EQ(T.M.Memoria[c.Endereco], c.Depois);
        EXPECT_EQ(T.M.MemoriaModificada, c.Modificada);
        // The views are refreshed once for a byte that changed and not at all when the stored
        // value is entered again.
        EXPECT_EQ(T.Painel.ContAtualizaTudo, c.Modificada ? 1 : 0);
        // Address 5 is row 6, so Enter ends on row 7 even when nothing was stored.
        EXPECT_EQ(D->LinhaAtual(), c.LinhaFinal);
        EXPECT_TRUE(T.Painel.Mensagens.empty());
        // False for address 65535 alone, whose row 65536 has none below it to move to.
        if (c.LinhaFinal == c.Endereco + 2) {
            // The next address's value, ready to be typed over.
            const char* seguinte = c.Decimal ? "33" : "21";
            EXPECT_EQ(Str(EditDado()->text()), seguinte);
            EXPECT_EQ(Str(EditDado()->selectedText()), seguinte);
        }
    }
}

TEST_F(JanelaDados, DadoInvalidoEAvisadoENadaMuda) {
    struct Caso {
        bool Decimal;
        const char* Texto;
        const char* Mensagem;
    };
    const Caso casos[] = {
        {true, "abc", "ERRO: Dado inválido (ABC)."},
        {true, "65536", "ERRO: Dado inválido (65536)."},
        {false, "1g", "ERRO: Dado inválido (1G)."},
    };
    // Each refusal leaves the byte, the modified mark and the selected row as they were. "1g" is
    // refused whole, although it starts with a valid digit.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.Texto);
        T.M.BaseDecimal = c.Decimal;
        T.M.Memoria[8] = 12;
        T.M.MemoriaModificada = false;
        T.Painel.Mensagens.clear();
        D->SelecionaLinha(9);
        Digita(EditDado(), QString::fromUtf8(c.Texto));
        ASSERT_EQ(T.Painel.Mensagens.size(), 1u);
        EXPECT_EQ(T.Painel.Mensagens[0], c.Mensagem);
        EXPECT_EQ(T.M.Memoria[8], 12);
        EXPECT_FALSE(T.M.MemoriaModificada);
        EXPECT_EQ(D->LinhaAtual(), 9);
        const char* armazenado = c.Decimal ? "12" : "C";
        // The refused text gives way to the stored value, 12 or C by the base, selected so that
        // typing replaces it.
        EXPECT_EQ(Str(EditDado()->text()), armazenado);
        EXPECT_EQ(Str(EditDado()->selectedText()), armazenado);
    }
}

TEST_F(JanelaDados, EscRestauraOValorGuardado) {
    T.M.Memoria[1024] = 5;
    D->SelecionaLinha(1025);
    // Escape takes the place of the usual Return, so the 77 is dropped from the field and memory
    // keeps its 5.
    Digita(EditDado(), QStringLiteral("77"), Qt::Key_Escape);
    EXPECT_EQ(Str(EditDado()->text()), "5");
    EXPECT_EQ(T.M.Memoria[1024], 5);
}

TEST_F(JanelaDados, TeclasDeMovimentoFicamDentroDaMemoria) {
    // The page step is measured and not written down as a number; Page Up must then move by the
    // same amount.
    const int pagina = [&] {
        D->SelecionaLinha(2000);
        QTest::keyClick(EditDado(), Qt::Key_PageDown);
        return D->LinhaAtual() - 2000;
    }();
    // Page Down from row 65533 tests the stop at the end only if a page is longer than the 3 rows
    // left.
    ASSERT_GT(pagina, 5);
    struct Caso {
        const char* Nome;
        int De;
        Qt::Key Tecla;
        Qt::KeyboardModifiers Mods;
        int Para;
    };
    const Caso casos[] = {
        {"Up", 50, Qt::Key_Up, Qt::NoModifier, 49},
        {"Up on address 0", 1, Qt::Key_Up, Qt::NoModifier, 1},
        {"Down on address 65535", 65536, Qt::Key_Down, Qt::NoModifier, 65536},
        {"Page Up", 2000, Qt::Key_PageUp, Qt::NoModifier, 2000 - pagina},
        {"Page Down near the end", 65533, Qt::Key_PageDown, Qt::NoModifier, 65536},
        {"Ctrl+Home", 500, Qt::Key_Home, Qt::ControlModifier, 1},
        {"Ctrl+End", 500, Qt::Key_End, Qt::ControlModifier, 65536},
        {"Home alone", 500, Qt::Key_Home, Qt::NoModifier, 500},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.Nome);
        D->SelecionaLinha(c.De);
        // The keys go to the edit field, not to the grid, so the selection must move while the
        // user is typing there.
        QTest::keyClick(EditDado(), c.Tecla, c.Mods);
        EXPECT_EQ(D->LinhaAtual(), c.Para);
        EXPECT_EQ(Str(LblDado()->text()), "[" + std::to_string(c.Para - 1) + "]:");
    }
}

TEST_F(JanelaDados, ABaseNumericaMudaEnderecosValoresERotulo) {
    T.M.Memoria[1024] = 200;
    D->SelecionaLinha(1025);
    // The base is changed directly in the machine, so the label, the field and the grid each need
    // their own refresh below.
    T.M.BaseDecimal = false;
    D->AtualizaRotulo();
    D->AtualizaCampoDado();
    D->RepintaGrade();
    const QAbstractItemModel* modelo = Grid()->model();
    EXPECT_EQ(Str(LblDado()->text()), "[400]:");
    EXPECT_EQ(Str(EditDado()->text()), "C8");
    EXPECT_EQ(Str(modelo->data(modelo->index(1024, 0)).toString()), "400");
    EXPECT_EQ(Str(modelo->data(modelo->index(1024, 1)).toString()), "C8");
}

TEST_F(JanelaDados, LarguraCabeAsDuasColunasEABarraDeRolagemExatamente) {
    // The viewport leaves out the scroll bar, so equality means the columns neither leave a gap
    // nor get cut off.
    EXPECT_EQ(Grid()->viewport()->width(), Grid()->columnWidth(0) + Grid()->columnWidth(1));
    EXPECT_EQ(D->minimumWidth(), D->maximumWidth());
}

TEST_F(JanelaDados, AlturaMudaEmLinhasInteirasEIgnoraArrastosPequenos) {
    struct Caso {
        int De, Pedida, Resultado;
    };
    // Heights go in steps of 19. Asking for 420 from 394 gives one whole row, 413, and drops the
    // other 7 pixels; 400 is too small a change. Going down from 413, 17 pixels are ignored but 18
    // are enough to lose a row.
    const Caso casos[] = {{394, 420, 413}, {394, 400, 394}, {413, 396, 413}, {413, 395, 394}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::to_string(c.De) + " -> " + std::to_string(c.Pedida));
        RedimensionaExterna(*D, c.De);
        // The outcome depends on the starting height, so a wrong start would make the check after
        // the drag meaningless.
        ASSERT_EQ(AlturaExterna(*D), c.De);
        RedimensionaExterna(*D, c.Pedida);
        EXPECT_EQ(AlturaExterna(*D), c.Resultado);
    }
}

TEST_F(JanelaDados, AtivacaoEAvisada) {
    QSignalSpy ativada(D.get(), &TDadosForm::Ativada);
    ATIVA_JANELA(D.get());
    // At least one, because how often a window is activated is up to the window system.
    EXPECT_GE(ativada.count(), 1);
}

TEST_F(JanelaDados, FecharOcultaAJanelaEAvisa) {
    QSignalSpy fechada(D.get(), &TDadosForm::Fechada);
    // Closing must hide the window and not delete it, since the unique_ptr still owns it and the
    // next line uses it.
    D->close();
    EXPECT_FALSE(D->isVisible());
    EXPECT_EQ(fechada.count(), 1);
}

} // namespace
} // namespace kwarp16::teste
