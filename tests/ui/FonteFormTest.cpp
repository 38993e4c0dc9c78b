// The Fonte window: edit, save, assemble and load (F5) with the errors on their lines, the
// line of the PC while stepping, a file changed by another editor, and the colours.
#include "JanelaPrincipal.h"
#include "ui/FonteForm.h"
#include "ui/ListasDepuracao.h"
#include "ui/ProgramaForm.h"

#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QTimer>

#include <QTextBlock>
#include <QTextLayout>

#include <filesystem>
#include <fstream>

namespace kwarp16::teste {
namespace {

class Fonte : public JanelasCompanheiras {
  public:
    void SetUp() override {
        JanelasCompanheiras::SetUp();
        Mostra();
        Caminho = (Pasta.Caminho() / "prog.asm").string();
    }
    TFonteForm* Janela() { return Form->findChild<TFonteForm*>(QStringLiteral("FonteForm")); }
    // Nova Fonte, the text typed, then F5 in the window (which asks where to save it).
    TFonteForm* DigitaEMonta(const QString& texto) {
        Acao("MnuArqNovaFonte")->trigger();
        TFonteForm* f = Janela();
        EXPECT_TRUE(f && f->isVisible());
        f->Editor()->setPlainText(texto);
        Dlg.RespostasArquivo = {Caminho};
        f->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(f));
        QTest::keyClick(f->Editor(), Qt::Key_F5);
        return f;
    }
    static std::string Le(const std::string& c) {
        std::ifstream f(c, std::ios::binary);
        return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
    }
    TPastaTemporaria Pasta;
    std::string Caminho;
};

TEST_F(Fonte, MontaECarregaComErrosNasLinhas) {
    TFonteForm* f = DigitaEMonta(QStringLiteral("inicio: MOV #1, R0\n        MOV R0\nfim:    HLT\n"));
    ASSERT_EQ(Dlg.DialogosArquivo.size(), 1u); // saved first, under the name chosen
    EXPECT_EQ(Le(Caminho), "inicio: MOV #1, R0\n        MOV R0\nfim:    HLT\n");
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Fonte - prog.asm"));
    ASSERT_EQ(f->Editor()->Erros().size(), 1u);
    EXPECT_EQ(f->Editor()->Erros().begin()->first, 2);
    EXPECT_NE(f->Editor()->DicaDaLinha(2).indexOf(QStringLiteral("MOV leva dois operandos")), -1);
    EXPECT_TRUE(f->Editor()->DicaDaLinha(1).isEmpty());
    EXPECT_TRUE(f->Situacao().startsWith(QStringLiteral("1 erro(s). Linha 2:"))) << f->Situacao().toStdString();

    // Mended and assembled again: saved, loaded, no marks.
    QTextCursor c(f->Editor()->document()->findBlockByNumber(1));
    c.movePosition(QTextCursor::EndOfBlock);
    c.insertText(QStringLiteral(", R1"));
    QTest::keyClick(f->Editor(), Qt::Key_F5);
    EXPECT_EQ(Le(Caminho), "inicio: MOV #1, R0\n        MOV R0, R1\nfim:    HLT\n");
    EXPECT_TRUE(f->Editor()->Erros().empty());
    EXPECT_EQ(f->Situacao(), QStringLiteral("Montado e carregado: 7 bytes."));
    EXPECT_EQ(M->Memoria[6], 0xF0); // HLT after MOV #1, R0 (4 bytes) and MOV R0, R1 (2)
}

TEST_F(Fonte, LinhaDoPCAoExecutarPassoAPasso) {
    TFonteForm* f = DigitaEMonta(QStringLiteral("        CLR R0\n        INC R0\nlaco:   INC R0\n        HLT\n"));
    EXPECT_EQ(f->Editor()->LinhaAtual(), 1);
    Form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Form.get()));
    Acao("MnuExecPasso")->trigger();
    EXPECT_EQ(f->Editor()->LinhaAtual(), 2);
    Acao("MnuExecPasso")->trigger();
    EXPECT_EQ(f->Editor()->LinhaAtual(), 3);
    // The program's bytes changed under the line: the window says so instead of pointing at it
    // as if it were what runs.
    M->Memoria[4] = 0xF0;
    Form->AtualizaTudo();
    EXPECT_NE(f->Situacao().indexOf(QStringLiteral("mudou os bytes desta linha")), -1) << f->Situacao().toStdString();
}

TEST_F(Fonte, ArquivoMudadoPorOutroEditor) {
    TFonteForm* f = DigitaEMonta(QStringLiteral("        HLT\n"));
    // Nothing typed here: the disk's text is taken.
    std::ofstream(Caminho, std::ios::binary) << "        NOP\n        HLT\n";
    ASSERT_TRUE(QTest::qWaitFor([&] { return f->Editor()->toPlainText().startsWith(QStringLiteral("        NOP")); }, 5000));
    // Both changed: asked, and "no" keeps this window's text.
    f->Editor()->appendPlainText(QStringLiteral("; daqui"));
    Dlg.RespostasConfirma = {Resposta::Nao};
    std::ofstream(Caminho, std::ios::binary) << "        CLR R0\n";
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Dlg.Perguntas.empty(); }, 5000));
    EXPECT_NE(Dlg.Perguntas.back().Texto.find("foi alterado por outro programa"), std::string::npos);
    EXPECT_TRUE(f->Editor()->toPlainText().endsWith(QStringLiteral("; daqui")));
    EXPECT_TRUE(f->Editor()->document()->isModified());
}

// In the text the editing keys are the editor's, not the menu's (Ctrl+Z is Zerar memória
// elsewhere, Ctrl+C Carregar).
TEST_F(Fonte, TeclasDeEdicaoSaoDoEditor) {
    Acao("MnuArqNovaFonte")->trigger();
    TFonteForm* f = Janela();
    f->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(f));
    f->Editor()->setFocus();
    QTest::keyClicks(f->Editor(), QStringLiteral("HLT"));
    QTest::keyClick(f->Editor(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(f->Editor(), Qt::Key_C, Qt::ControlModifier);
    QTest::keyClick(f->Editor(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(f->Editor()->toPlainText(), QString());
    EXPECT_TRUE(Dlg.Perguntas.empty());
    EXPECT_TRUE(Dlg.DialogosArquivo.empty());
    QTest::keyClick(f->Editor(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(f->Editor()->toPlainText(), QStringLiteral("HLT"));
}

TEST_F(Fonte, CoresDaLinguagem) {
    Acao("MnuArqNovaFonte")->trigger();
    TFonteForm* f = Janela();
    f->Editor()->setPlainText(QStringLiteral("laco:   MOV #$10, R1 ; \"mov\""));
    QApplication::processEvents();
    const QTextBlock b = f->Editor()->document()->firstBlock();
    auto formato = [&](int coluna) {
        for (const QTextLayout::FormatRange& r : b.layout()->formats())
            if (coluna >= r.start && coluna < r.start + r.length) return r.format;
        return QTextCharFormat();
    };
    EXPECT_EQ(formato(0).foreground().color(), QColor(140, 70, 0)); // the label
    EXPECT_EQ(formato(8).fontWeight(), QFont::Bold);                // MOV
    EXPECT_EQ(formato(12).foreground().color(), QColor(170, 0, 0)); // #$10
    EXPECT_EQ(formato(18).foreground().color(), QColor(128, 0, 128)); // R1
    EXPECT_TRUE(formato(23).fontItalic());                           // the comment, quotes and all
}

TEST_F(Fonte, MontarProgramaAbreAFonteNaJanela) {
    std::ofstream(Caminho, std::ios::binary) << "        HLT\n";
    Dlg.RespostasArquivo = {Caminho};
    Acao("MnuArqMontar")->trigger();
    Acao("MnuVisualizarFonte")->trigger();
    TFonteForm* f = Janela();
    ASSERT_TRUE(f && f->isVisible());
    EXPECT_EQ(f->Arquivo(), Caminho);
    EXPECT_EQ(f->Editor()->toPlainText(), QStringLiteral("        HLT\n"));
    // Beside the program's windows, covering none.
    for (const QWidget* w : {static_cast<const QWidget*>(Form.get()), static_cast<const QWidget*>(Programa.get()),
                             static_cast<const QWidget*>(Dados.get()), static_cast<const QWidget*>(Display.get())})
        EXPECT_FALSE(f->frameGeometry().intersects(w->frameGeometry())) << w->windowTitle().toStdString();
}

// Breakpoints on lines (a click in the margin, Ctrl+B), the call stack, step out, step over
// and run to the cursor, as a student uses them.
TEST_F(Fonte, BreakpointsNasLinhasEPassosDeSubrotina) {
    TFonteForm* f = DigitaEMonta(QStringLiteral("        MOV #pilha, SP\n"   // 1
                                                "        JSR PC, conta\n"    // 2
                                                "        JSR PC, conta\n"    // 3
                                                "        HLT\n"              // 4
                                                "conta:  INC R1\n"           // 5
                                                "        NOP\n"              // 6
                                                "        RTS PC\n"           // 7
                                                "        .space 16\n"        // 8
                                                "pilha:\n"));                // 9
    ASSERT_TRUE(f->Mapa());
    auto endereco = [&](int linha) { return *f->EnderecoDaLinha(linha); };
    EXPECT_FALSE(f->EnderecoDaLinha(8)) << "data, and no instruction after it";

    // A click in the margin beside line 6.
    TEditorFonte* e = f->Editor();
    const int y = e->cursorRect(QTextCursor(e->document()->findBlockByNumber(5))).center().y();
    QWidget* margem = e->childAt(QPoint(2, y));
    ASSERT_TRUE(margem);
    QTest::mouseClick(margem, Qt::LeftButton, Qt::NoModifier, QPoint(2, y));
    EXPECT_EQ(e->Pontos(), std::set<int>{6});
    Form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Form.get()));
    Acao("MnuExecRodar")->trigger();
    EXPECT_EQ(M->Reg[7], endereco(6));
    EXPECT_EQ(e->LinhaAtual(), 6);
    EXPECT_EQ(M->Reg[1], 1);

    // The call stack: conta, called from line 2; a double click shows the caller.
    Acao("MnuVisualizarChamadas")->trigger();
    auto* lista = Form->findChild<QListWidget*>(QStringLiteral("ListaChamadas"));
    ASSERT_TRUE(lista && lista->isVisible());
    ASSERT_EQ(lista->count(), 1);
    EXPECT_NE(lista->item(0)->text().indexOf(QStringLiteral("conta")), -1) << lista->item(0)->text().toStdString();
    EXPECT_NE(lista->item(0)->text().indexOf(QStringLiteral("linha 2")), -1) << lista->item(0)->text().toStdString();
    emit lista->itemActivated(lista->item(0));
    EXPECT_EQ(Programa->LinhaAtual() - 1, endereco(2));
    EXPECT_EQ(e->textCursor().blockNumber() + 1, 2);

    // Out of conta: back after the first JSR, the stack empty.
    Form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Form.get()));
    Acao("MnuExecSairSubrotina")->trigger();
    EXPECT_EQ(M->Reg[7], endereco(3));
    EXPECT_EQ(e->LinhaAtual(), 3);
    EXPECT_EQ(lista->item(0)->text(), QStringLiteral("(nenhuma chamada ativa)"));

    // Ctrl+B on line 6 in the Fonte window clears it; step over the second JSR runs it all.
    QTest::qWait(20); // the keyboard went to the program window's field: the user comes back
    f->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(f));
    e->setTextCursor(QTextCursor(e->document()->findBlockByNumber(5)));
    Acao("MnuExecAlternarBreakpoint")->trigger();
    EXPECT_TRUE(e->Pontos().empty());
    Acao("MnuExecPassarPorCima")->trigger();
    EXPECT_EQ(M->Reg[7], endereco(4));
    EXPECT_EQ(M->Reg[1], 2);
    ASSERT_TRUE(QTest::qWaitForWindowActive(f)) << "a run given from the Fonte window gives it back the keyboard";

    // Run to the cursor's line, from the start again.
    Acao("MnuExecZerarPC")->trigger();
    QTest::qWait(20);
    f->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(f));
    e->setTextCursor(QTextCursor(e->document()->findBlockByNumber(6)));
    Acao("MnuExecRodarAteCursor")->trigger();
    EXPECT_EQ(M->Reg[7], endereco(7));
    EXPECT_EQ(M->Reg[1], 3);
}

// An error chosen in Montar Programa's list (Enter or double click) opens its line in the
// Fonte window.
TEST_F(Fonte, ErroEscolhidoNaListaVaiParaALinha) {
    std::ofstream(Caminho, std::ios::binary) << "        HLT\n        MOV R0\n";
    Dlg.RespostasArquivo = {Caminho};
    Acao("MnuArqMontar")->trigger();
    auto* lista = Form->findChild<QListWidget*>(QStringLiteral("ListaErros"));
    ASSERT_TRUE(lista && lista->count() == 1);
    lista->setCurrentRow(0);
    QTest::keyClick(lista, Qt::Key_Return);
    TFonteForm* f = Janela();
    ASSERT_TRUE(f && f->isVisible());
    EXPECT_EQ(f->Arquivo(), Caminho);
    EXPECT_EQ(f->LinhaDoCursor(), 2);
    EXPECT_GT(f->Editor()->textCursor().positionInBlock(), 0) << "at the error's column";
}

// Breakpoints keep their lines when the source is edited above them and assembled again, and
// the list removes them, the BP field's among them.
TEST_F(Fonte, BreakpointsSeguemASuaLinhaEALista) {
    TFonteForm* f = DigitaEMonta(QStringLiteral("        INC R0\n        INC R0\n        HLT\n"));
    ASSERT_TRUE(f->AlternaPonto(2));
    QTextCursor c(f->Editor()->document()->findBlockByNumber(0));
    c.insertText(QStringLiteral("        MOV #7, R3\n"));
    QTest::keyClick(f->Editor(), Qt::Key_F5);
    // Line 2 is now the first INC, at 4.
    EXPECT_EQ(f->Editor()->Pontos(), std::set<int>{2});
    EXPECT_EQ(Form->findChild<TFonteForm*>()->EnderecoDaLinha(2), std::optional<uint16_t>(4));

    M->Breakpoint = 6;
    Form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Form.get()));
    QTimer::singleShot(0, [this] {
        auto* d = Form->findChild<TPontosForm*>(QStringLiteral("PontosForm"));
        ASSERT_TRUE(d);
        auto* lista = d->findChild<QListWidget*>(QStringLiteral("ListaPontos"));
        ASSERT_EQ(lista->count(), 2);
        EXPECT_TRUE(lista->item(0)->text().startsWith(QStringLiteral("BP  6")));
        EXPECT_NE(lista->item(1)->text().indexOf(QStringLiteral("linha 2")), -1) << lista->item(1)->text().toStdString();
        d->findChild<QPushButton*>(QStringLiteral("BtnRemoverTodos"))->click();
        EXPECT_EQ(lista->count(), 0);
        d->accept();
    });
    Acao("MnuExecBreakpoints")->trigger();
    EXPECT_EQ(M->Breakpoint, 65535);
    EXPECT_TRUE(f->Editor()->Pontos().empty());
}

// Executar > Avisos: a store into the program's instructions is said once, in a list that
// comes up by itself beside the windows, naming the instruction's line; its correct twin
// says nothing, and bytes written by hand before a run count as written.
TEST_F(Fonte, AvisosDaExecucaoNaJanela) {
    QAction* avisos = Acao("MnuExecAvisos");
    if (!avisos->isChecked()) avisos->trigger(); // on by default; another test may have left it off
    auto lista = [this] { return Form->findChild<QListWidget*>(QStringLiteral("ListaAvisos")); };
    auto janela = [this] { return Form->findChild<QWidget*>(QStringLiteral("AvisosForm")); };

    // The twin first: it stores into its data, and no list comes up.
    DigitaEMonta(QStringLiteral("        MOV #0, R1\n        MOV R1, dado\n        HLT\ndado:   .word 7\n"));
    Acao("MnuExecRodar")->trigger();
    ASSERT_EQ(M->Memoria[10], 0) << "dado, 7 before";
    EXPECT_FALSE(janela() && janela()->isVisible());

    // Into the NOP of line 4: said once, though the loop runs it three times.
    DigitaEMonta(QStringLiteral("        MOV #3, R2\n"     // 1
                                "laco:   MOV R1, alvo\n"   // 2
                                "        SOB R2, laco\n"   // 3
                                "alvo:   NOP\n"            // 4
                                "        NOP\n"            // 5
                                "        HLT\n"));         // 6
    TFonteForm* f = Janela();
    Acao("MnuExecZerarPC")->trigger();
    Acao("MnuExecRodar")->trigger();
    ASSERT_TRUE(janela() && janela()->isVisible()) << "the list comes up after the run that warned";
    ASSERT_EQ(lista()->count(), 1);
    const QString texto = lista()->item(0)->text();
    EXPECT_NE(texto.indexOf(QStringLiteral("laco, linha 2")), -1) << texto.toStdString();
    EXPECT_NE(texto.indexOf(QStringLiteral("um byte de instrução do programa")), -1) << texto.toStdString();
    emit lista()->itemActivated(lista()->item(0));
    EXPECT_EQ(Programa->LinhaAtual() - 1, *f->EnderecoDaLinha(2));

    // A run again from the start: nothing new, the list as it was.
    Acao("MnuExecZerarPC")->trigger();
    Acao("MnuExecRodar")->trigger();
    EXPECT_EQ(lista()->count(), 1);

    // Off: a new load warns of nothing, and the choice is kept for the next start.
    avisos->trigger();
    EXPECT_EQ(lista()->item(0)->text(), QStringLiteral("(avisos desligados)"));
    EXPECT_FALSE(QSettings(QStringLiteral("Kwarp16"), QStringLiteral("Kwarp 16")).value(QStringLiteral("Depuracao/Avisos")).toBool());
    QTest::keyClick(f->Editor(), Qt::Key_F5);
    Acao("MnuExecZerarPC")->trigger();
    Acao("MnuExecRodar")->trigger();
    EXPECT_EQ(lista()->item(0)->text(), QStringLiteral("(avisos desligados)"));
    avisos->trigger();
    EXPECT_TRUE(QSettings(QStringLiteral("Kwarp16"), QStringLiteral("Kwarp 16")).value(QStringLiteral("Depuracao/Avisos")).toBool());
}

TEST_F(Fonte, AvisosContamOQueFoiEscritoAMao) {
    QAction* avisos = Acao("MnuExecAvisos");
    if (!avisos->isChecked()) avisos->trigger();
    auto lista = [this] { return Form->findChild<QListWidget*>(QStringLiteral("ListaAvisos")); };
    // Opened before anything warned, the list says so.
    Acao("MnuVisualizarAvisos")->trigger();
    ASSERT_TRUE(lista() && lista()->isVisible());
    ASSERT_EQ(lista()->count(), 1);
    EXPECT_EQ(lista()->item(0)->text(), QStringLiteral("(nenhum aviso)"));
    Form->findChild<QWidget*>(QStringLiteral("AvisosForm"))->close();

    // A jump to 200, where the source put nothing.
    DigitaEMonta(QStringLiteral("        JMP 200\n"));
    M->Memoria[200] = 0xF0; // HLT, typed there by hand before the run
    Acao("MnuExecRodar")->trigger();
    EXPECT_EQ(M->Reg[7], 201);
    EXPECT_FALSE(lista() && lista()->isVisible());

    // Without it the run goes on into empty memory, said once where it began.
    Acao("MnuArqRemontar")->trigger(); // the Fonte window is not the active one: Remontar
    ASSERT_EQ(M->Memoria[200], 0);
    Acao("MnuExecZerarPC")->trigger();
    Acao("MnuExecRodar")->trigger();
    ASSERT_TRUE(lista() && lista()->isVisible());
    ASSERT_EQ(lista()->count(), 1);
    EXPECT_NE(lista()->item(0)->text().indexOf(QStringLiteral("Executado o byte do endereço 200")), -1)
        << lista()->item(0)->text().toStdString();
}

// The Fonte window made while hidden (by Montar Programa) takes its place when it is shown,
// beside the list of warnings that came up meanwhile, not over it.
// On a screen with room for all the windows.
class TelaGrande : public Fonte {};

TEST_F(TelaGrande, JanelasQueSurgemNaoSeCobrem) {
    QAction* avisos = Acao("MnuExecAvisos");
    if (!avisos->isChecked()) avisos->trigger();
    std::ofstream(Caminho, std::ios::binary) << "        MOV R1, alvo\nalvo:   NOP\n        HLT\n";
    Dlg.RespostasArquivo = {Caminho};
    Acao("MnuArqMontar")->trigger();
    ASSERT_TRUE(Janela() && !Janela()->isVisible());
    Acao("MnuExecRodar")->trigger();
    auto* lista = Form->findChild<QWidget*>(QStringLiteral("AvisosForm"));
    ASSERT_TRUE(lista && lista->isVisible());
    Acao("MnuVisualizarFonte")->trigger();
    ASSERT_TRUE(Janela()->isVisible());
    ASSERT_GE(Janela()->screen()->availableGeometry().height(), 1024);
    EXPECT_FALSE(Janela()->frameGeometry().intersects(lista->frameGeometry()));
    for (QWidget* w : {static_cast<QWidget*>(Form.get()), static_cast<QWidget*>(Programa.get()), static_cast<QWidget*>(Dados.get())})
        EXPECT_FALSE(Janela()->frameGeometry().intersects(w->frameGeometry())) << w->objectName().toStdString();
}

} // namespace
} // namespace kwarp16::teste
