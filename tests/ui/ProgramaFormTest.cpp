// The program memory window: the entry field, the breakpoint field, the moving keys, the
// markers, the double click and the size rules.
#include "ApoioJanelas.h"

#include "codetools/Numeros.h"
#include "ui/ProgramaForm.h"

#include <QAbstractItemModel>
#include <QLabel>
#include <QSignalSpy>
#include <QTableView>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace kwarp16::teste {
namespace {

class JanelaPrograma : public ::testing::Test {
  protected:
    MaquinaDeTeste T;
    // Declared after T because members are destroyed in reverse order: the form goes first, while
    // the machine, panel and dialogs it was built on still exist.
    std::unique_ptr<TProgramaForm> P;

    void SetUp() override {
        P = std::make_unique<TProgramaForm>(T.M, T.Painel, T.Dlg);
        P->show();
    }
    QLineEdit* EditDado() { return Controle(*P, "EditDado"); }
    QLineEdit* EditBP() { return Controle(*P, "EditBP"); }
    QLabel* LblDado() { return Controle<QLabel>(*P, "LblDado"); }
    QLabel* LblBP() { return Controle<QLabel>(*P, "LblBP"); }
    QTableView* Grid() { return Controle<QTableView>(*P, "Grid"); }
    // Copies n bytes from address de as ints, so they compare directly with the expected lists.
    // The range must stay inside the memory, as nothing wraps.
    std::vector<int> Bytes(int de, int n) {
        std::vector<int> b;
        for (int i = 0; i < n; ++i)
            b.push_back(T.M.Memoria[de + i]);
        return b;
    }
};

TEST_F(JanelaPrograma, EnterMontaNoEnderecoSelecionadoEPassaDosBytes) {
    struct Caso {
        const char* Texto;
        std::vector<int> Bytes;
    };
    // Each number takes one byte or two, high byte first: 10 is 0A, while 1000 is 03 E8. In the
    // last case seven single bytes and 300, as 01 2C, make nine bytes.
    const Caso casos[] = {
        {"10", {0x0A}},
        {"1000", {0x03, 0xE8}},
        {"MOV #10, R0", {0x93, 0xC0, 0x00, 0x0A}},
        {"1 2 3 4 5 6 7 300", {1, 2, 3, 4, 5, 6, 7, 0x01, 0x2C}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.Texto);
        T.M.Memoria.fill(0);
        T.M.Memoria[20] = 77;
        P->SelecionaLinha(11); // address 10
        Digita(EditDado(), QString::fromUtf8(c.Texto));
        const int n = static_cast<int>(c.Bytes.size());
        EXPECT_EQ(Bytes(10, n), c.Bytes);
        // The selection moves on by the bytes written: the four of the MOV take it from row 11 to
        // row 15, address 14.
        EXPECT_EQ(P->LinhaAtual(), 11 + n);
        EXPECT_TRUE(T.M.MemoriaModificada);
        // The grid-click handling ran for the new row.
        EXPECT_EQ(Str(LblDado()->text()), "[" + std::to_string(10 + n) + "]:");
        EXPECT_EQ(Str(EditDado()->text()), std::to_string(T.M.Memoria[10 + n]));
        // The whole field is selected, so the next entry typed replaces the byte shown.
        EXPECT_EQ(EditDado()->selectedText(), EditDado()->text());
    }
}

TEST_F(JanelaPrograma, EnterNoCampoVazioOuAposUmErroRestauraOByteSemMover) {
    const char* textos[] = {"", "   ", "MOV R9, R0", "XYZ"};
    T.M.Memoria[5] = 200;
    for (const char* texto : textos) {
        SCOPED_TRACE(texto);
        P->SelecionaLinha(6);
        T.Painel.Mensagens.clear();
        Digita(EditDado(), QString::fromUtf8(texto));
        EXPECT_EQ(P->LinhaAtual(), 6);
        EXPECT_EQ(Str(EditDado()->text()), "200");
        EXPECT_EQ(T.M.Memoria[5], 200);
        // A message is expected only for text that is still something once trimmed: the two blank
        // entries pass silently, the two bad instructions are reported.
        EXPECT_EQ(T.Painel.Mensagens.empty(), Apara(texto).empty());
    }
}

TEST_F(JanelaPrograma, EscRestauraOByteTodoSelecionado) {
    T.M.Memoria[0] = 9;
    P->SelecionaLinha(1);
    Digita(EditDado(), QStringLiteral("123"), Qt::Key_Escape);
    EXPECT_EQ(Str(EditDado()->text()), "9");
    EXPECT_EQ(Str(EditDado()->selectedText()), "9");
    EXPECT_EQ(T.M.Memoria[0], 9);
    EXPECT_EQ(P->LinhaAtual(), 1);
}

// Ctrl+Space puts the disassembly of the selected row into the field. The space of the shortcut
// itself must not be typed there, yet swallowing it must not cost the user the next one.
TEST_F(JanelaPrograma, CtrlEspacoTrazAInstrucaoEEngoleSoOSeuEspaco) {
    const std::vector<uint8_t> instrucao = {0x93, 0xC0, 0x00, 0x0A};
    std::copy(instrucao.begin(), instrucao.end(), T.M.Memoria.begin());
    P->SelecionaLinha(1);
    QTest::keyClick(EditDado(), Qt::Key_Space, Qt::ControlModifier);
    EXPECT_EQ(Str(EditDado()->text()), "MOV (R7)+, R0");
    EXPECT_EQ(EditDado()->selectedText(), EditDado()->text());
    // The next space typed is the user's own and reaches the field.
    QTest::keyClick(EditDado(), Qt::Key_End);
    // End has dropped the selection, so this space is appended; with the text still selected it
    // would have replaced it.
    QTest::keyClick(EditDado(), Qt::Key_Space);
    EXPECT_EQ(Str(EditDado()->text()), "MOV (R7)+, R0 ");
    // Assembled again it is two bytes: the word after it stays.
    QTest::keyClick(EditDado(), Qt::Key_Return);
    // 93 C0 alone encodes the text shown, so Enter rewrites the first two bytes, leaves 00 0A and
    // moves from row 1 to row 3.
    EXPECT_EQ(Bytes(0, 4), std::vector<int>({0x93, 0xC0, 0x00, 0x0A}));
    EXPECT_EQ(P->LinhaAtual(), 3);
}

TEST_F(JanelaPrograma, TeclasDeMovimentoFicamDentroDaListagem) {
    T.M.Reg[7] = 300;
    // The page size depends on how many rows fit in the window, so it is measured from a row far
    // from both ends instead of being fixed.
    const int pagina = [&] {
        P->SelecionaLinha(1000);
        QTest::keyClick(EditDado(), Qt::Key_PageDown);
        return P->LinhaAtual() - 1000;
    }();
    // The cases near the ends need a page of at least 6: from row 65530, six rows down is exactly
    // the last row, 65536.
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
        {"Down", 50, Qt::Key_Down, Qt::NoModifier, 51},
        {"Down on address 65535", 65536, Qt::Key_Down, Qt::NoModifier, 65536},
        {"Page Up", 1000, Qt::Key_PageUp, Qt::NoModifier, 1000 - pagina},
        {"Page Up near the start", 3, Qt::Key_PageUp, Qt::NoModifier, 1},
        {"Page Down near the end", 65530, Qt::Key_PageDown, Qt::NoModifier, 65536},
        {"Ctrl+Home", 500, Qt::Key_Home, Qt::ControlModifier, 1},
        {"Ctrl+End", 500, Qt::Key_End, Qt::ControlModifier, 65536},
        {"Clear goes to the PC", 10, Qt::Key_Clear, Qt::NoModifier, 301},
        {"Home alone", 500, Qt::Key_Home, Qt::NoModifier, 500},
        {"End alone", 500, Qt::Key_End, Qt::NoModifier, 500},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.Nome);
        P->SelecionaLinha(c.De);
        QTest::keyClick(EditDado(), c.Tecla, c.Mods);
        EXPECT_EQ(P->LinhaAtual(), c.Para);
        // The selected row is on screen.
        const QRect r = Grid()->visualRect(Grid()->model()->index(c.Para - 1, 0));
        // A row partly cut off by the edge still passes; one scrolled out of view fails.
        EXPECT_TRUE(Grid()->viewport()->rect().intersects(r));
    }
}

TEST_F(JanelaPrograma, HomeEEndSozinhosMovemOCursor) {
    P->SelecionaLinha(1);
    EditDado()->setText(QStringLiteral("12345"));
    // Starts in the middle, so that both End and Home have to move the cursor.
    EditDado()->setCursorPosition(2);
    QTest::keyClick(EditDado(), Qt::Key_End);
    EXPECT_EQ(EditDado()->cursorPosition(), 5);
    QTest::keyClick(EditDado(), Qt::Key_Home);
    EXPECT_EQ(EditDado()->cursorPosition(), 0);
}

TEST_F(JanelaPrograma, CliqueNaGradeDefineRotuloCampoECores) {
    // The signal's first argument tells whether the selected row is the one the PC points to.
    QSignalSpy cor(P.get(), &TProgramaForm::CorCaptionR7);
    T.M.Reg[7] = 7;
    T.M.Breakpoint = 9;
    T.M.Memoria[7] = 0xAB;
    T.M.BaseDecimal = false;
    struct Caso {
        int Linha;
        const char* Rotulo;
        const char* Campo;
        bool LinhaDoPC;
        QColor CorBP;
    };
    // With hexadecimal on, row 8 is address 7, the PC, and its byte shows as AB. Row 10 is the
    // breakpoint's address, so the label turns bright red; on other rows it is dark red.
    const Caso casos[] = {
        {8, "[7]:", "AB", true, QColor(128, 0, 0)},
        {10, "[9]:", "0", false, QColor(255, 0, 0)},
        {65536, "[FFFF]:", "0", false, QColor(128, 0, 0)},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.Rotulo);
        cor.clear();
        P->SelecionaLinha(c.Linha);
        EXPECT_EQ(Str(LblDado()->text()), c.Rotulo);
        EXPECT_EQ(Str(EditDado()->text()), c.Campo);
        // Stops here if nothing was emitted, since last() on an empty list is invalid. Only the
        // final emission counts, however many a selection causes.
        ASSERT_FALSE(cor.isEmpty());
        EXPECT_EQ(cor.last().at(0).toBool(), c.LinhaDoPC);
        EXPECT_EQ(LblBP()->palette().color(QPalette::WindowText), c.CorBP);
    }
}

TEST_F(JanelaPrograma, CliqueNaGradeComAJanelaOcultaSoMudaORotulo) {
    P->SelecionaLinha(3);
    P->hide();
    T.M.Memoria[2] = 55;
    EditDado()->setText(QStringLiteral("typed"));
    // Memory now holds 55 at this address, so a refreshed field would show it; the typed text has
    // to survive while the window is hidden.
    P->GridClick();
    EXPECT_EQ(Str(LblDado()->text()), "[2]:");
    EXPECT_EQ(Str(EditDado()->text()), "typed");
}

TEST_F(JanelaPrograma, CampoDoBreakpointAceitaNumerosEAvisaDoResto) {
    struct Caso {
        bool Decimal;
        const char* Texto;
        int Breakpoint;
        const char* Mensagem;
        const char* Campo;
    };
    // -1 is taken as the 16-bit value 65535, but 65536 does not fit and is refused. The base
    // governs both reading and showing: 10000 in hexadecimal is 65536, refused too, and the 500
    // put back reads 1F4. Blank text restores the value without a message.
    const Caso casos[] = {
        {true, "100", 100, "", "100"},
        {true, "-1", 65535, "", "65535"},
        {true, "65536", 500, "ERRO: Valor inválido (65536).", "500"},
        {true, "abc", 500, "ERRO: Valor inválido (ABC).", "500"},
        {false, "ff", 255, "", "FF"},
        {false, "10000", 500, "ERRO: Valor inválido (10000).", "1F4"},
        {true, "  ", 500, "", "500"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.Texto);
        T.M.BaseDecimal = c.Decimal;
        // Set again for each case, so that a value left by the one before cannot pass for this
        // result.
        T.M.Breakpoint = 500;
        T.Painel.Mensagens.clear();
        Digita(EditBP(), QString::fromUtf8(c.Texto));
        EXPECT_EQ(T.M.Breakpoint, c.Breakpoint);
        EXPECT_EQ(T.Painel.Mensagens.empty() ? "" : T.Painel.Mensagens.back(), c.Mensagem);
        EXPECT_EQ(Str(EditBP()->text()), c.Campo);
        // After an error the first three characters are selected, ready to be typed over.
        if (*c.Mensagem) {
            EXPECT_EQ(EditBP()->selectionStart(), 0);
            EXPECT_EQ(EditBP()->selectionLength(), 3);
        }
    }
}

TEST_F(JanelaPrograma, EnterNoBreakpointColoreORotuloConformeALinhaSelecionada) {
    P->SelecionaLinha(43);
    // Row 43 is address 42, so this entry matches the selected row. The label must change on Enter
    // alone, as the row is not selected again.
    Digita(EditBP(), QStringLiteral("42"));
    EXPECT_EQ(LblBP()->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    Digita(EditBP(), QStringLiteral("41"));
    EXPECT_EQ(LblBP()->palette().color(QPalette::WindowText), QColor(128, 0, 0));
}

TEST_F(JanelaPrograma, EscESairDoCampoDoBreakpointDescartamAEdicao) {
    T.M.Breakpoint = 1234;
    Digita(EditBP(), QStringLiteral("77"), Qt::Key_Escape);
    EXPECT_EQ(T.M.Breakpoint, 1234);
    EXPECT_EQ(Str(EditBP()->text()), "1234");
    EXPECT_EQ(Str(EditBP()->selectedText()), "123");

    // A widget has keyboard focus only in the active window, so the window is activated before
    // focus is moved between the fields.
    ATIVA_JANELA(P.get());
    EditBP()->setFocus();
    ASSERT_TRUE(EditBP()->hasFocus());
    EditBP()->selectAll();
    QTest::keyClicks(EditBP(), QStringLiteral("99"));
    // Leaving the field without Enter must drop the 99 and bring back the current breakpoint.
    EditDado()->setFocus();
    EXPECT_EQ(T.M.Breakpoint, 1234);
    EXPECT_EQ(Str(EditBP()->text()), "1234");
}

TEST_F(JanelaPrograma, EntrarNoCampoDoBreakpointSelecionaSeusQuatroPrimeirosCaracteres) {
    struct Caso {
        bool Decimal;
        const char* Selecao;
    };
    for (const Caso& c : {Caso{true, "6553"}, Caso{false, "FFFF"}}) {
        SCOPED_TRACE(c.Selecao);
        T.M.BaseDecimal = c.Decimal;
        T.M.Breakpoint = 65535;
        // The breakpoint and base were changed directly in the machine, so the field has to be
        // refreshed before its text can be selected.
        P->AtualizaCampoBreakpoint();
        ATIVA_JANELA(P.get());
        // Focus starts in the other field, so the shortcut really enters the breakpoint field on
        // both passes.
        EditDado()->setFocus();
        P->AtalhoBreakpoint();
        ASSERT_TRUE(EditBP()->hasFocus());
        EXPECT_EQ(Str(EditBP()->selectedText()), c.Selecao);
    }
}

TEST_F(JanelaPrograma, DuploCliqueFazDaLinhaOPCEZeraOsContadores) {
    QSignalSpy contadores(P.get(), &TProgramaForm::ContadoresAlterados);
    T.M.ContAcessos = 40;
    T.M.ContInstrucoes = 12;
    T.M.Reg[0] = 5;
    P->SelecionaLinha(2);
    const QRect r = Grid()->visualRect(Grid()->model()->index(4, 2));
    // A real double click begins with a click on the same cell, and the item view expects that
    // press before the double-click event.
    QTest::mouseClick(Grid()->viewport(), Qt::LeftButton, {}, r.center());
    QTest::mouseDClick(Grid()->viewport(), Qt::LeftButton, {}, r.center());
    // Model row 4 is address 4. Only the PC and the two counters change: R0 keeps its 5, and the
    // panel is asked to refresh the PC, not everything.
    EXPECT_EQ(T.M.Reg[7], 4);
    EXPECT_EQ(T.M.ContAcessos, 0);
    EXPECT_EQ(T.M.ContInstrucoes, 0);
    EXPECT_EQ(T.M.Reg[0], 5);
    EXPECT_EQ(T.Painel.ContAtualizaPC, 1);
    EXPECT_EQ(T.Painel.ContAtualizaTudo, 0);
    EXPECT_EQ(contadores.count(), 1);
}

// The marker's colour at the middle of its arrow, on a painted grid.
QColor CorDoMarcador(QTableView* grid, int linha) {
    // grab() paints the viewport at once, so the pixel reflects the current state without waiting
    // for a paint event. The row must be on screen, as a point outside the image has no valid
    // colour.
    const QImage img = grid->viewport()->grab().toImage();
    const QRect r = grid->visualRect(grid->model()->index(linha - 1, 0));
    return img.pixelColor(r.left() + 2, r.top() + 4 + 3);
}

TEST_F(JanelaPrograma, MarcadoresMostramPCEBreakpointEmSuasCores) {
    struct Caso {
        const char* Nome;
        int PC, BP, Selecionada, Linha;
        QColor Cor;
    };
    // Green marks the PC, red the breakpoint and blue both at one address; the colour is 255 on
    // the selected row and 128 elsewhere.
    const Caso casos[] = {
        {"PC on the selected row", 3, 100, 4, 4, QColor(0, 255, 0)},
        {"PC elsewhere", 3, 100, 6, 4, QColor(0, 128, 0)},
        {"breakpoint on the selected row", 3, 7, 8, 8, QColor(255, 0, 0)},
        {"breakpoint elsewhere", 3, 7, 6, 8, QColor(128, 0, 0)},
        {"both on the selected row", 5, 5, 6, 6, QColor(0, 0, 255)},
        {"both elsewhere", 5, 5, 2, 6, QColor(0, 0, 128)},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.Nome);
        T.M.Reg[7] = static_cast<uint16_t>(c.PC);
        T.M.Breakpoint = static_cast<uint16_t>(c.BP);
        P->SelecionaLinha(c.Selecionada);
        P->RepintaGrade();
        EXPECT_EQ(CorDoMarcador(Grid(), c.Linha), c.Cor);
    }
    // A row with neither has no marker.
    T.M.Reg[7] = 3;
    T.M.Breakpoint = 100;
    P->SelecionaLinha(1);
    // The markers are now on rows 4 and 101 and the selection on row 1, so row 10 shows plain
    // background.
    EXPECT_EQ(CorDoMarcador(Grid(), 10), QColor(Qt::white));
}

TEST_F(JanelaPrograma, ListagemMostraAMemoriaComoEstaAoSerPintada) {
    const QAbstractItemModel* modelo = Grid()->model();
    T.M.Memoria[300] = 255;
    EXPECT_EQ(Str(modelo->data(modelo->index(300, 2)).toString()), "255");
    T.M.BaseDecimal = false;
    // Nothing was told of the change of base: the model formats on request, so address 300 now
    // reads 12C.
    EXPECT_EQ(Str(modelo->data(modelo->index(300, 1)).toString()), "12C");
    EXPECT_EQ(Str(modelo->data(modelo->index(300, 2)).toString()), "FF");
}

TEST_F(JanelaPrograma, APassagemDosMnemonicosDecodificaAPartirDaLinhaDoTopo) {
    const std::vector<uint8_t> instrucao = {0x93, 0xC0, 0x00, 0x0A};
    std::copy(instrucao.begin(), instrucao.end(), T.M.Memoria.begin() + 100);
    const QAbstractItemModel* modelo = Grid()->model();
    auto mnem = [&](int endereco) {
        return Str(modelo->data(modelo->index(endereco, 3)).toString());
    };
    // The row at the top is where decoding starts, so the same bytes can read differently after a
    // scroll.
    Grid()->scrollTo(modelo->index(100, 0), QAbstractItemView::PositionAtTop);
    EXPECT_EQ(mnem(100), " MOV (R7)+, R0");
    EXPECT_EQ(mnem(101), "");
    EXPECT_EQ(mnem(104), " NOP");
    // The top row inside the instruction is decoded as an instruction of its own.
    Grid()->scrollTo(modelo->index(102, 0), QAbstractItemView::PositionAtTop);
    EXPECT_EQ(mnem(102), " NOP");
    EXPECT_EQ(mnem(103), " NOP"); // the row emptied after 102 is the next one decoded
}

TEST_F(JanelaPrograma, LarguraCabeAsColunasEABarraDeRolagemExatamente) {
    int colunas = 0;
    for (int c = 0; c < 4; ++c)
        colunas += Grid()->columnWidth(c);
    // Equality means neither a gap beside the last column nor a column cut off; equal minimum and
    // maximum widths keep it so.
    EXPECT_EQ(Grid()->viewport()->width(), colunas);
    EXPECT_EQ(P->minimumWidth(), P->maximumWidth());
}

TEST_F(JanelaPrograma, AlturaMudaEmLinhasInteirasEIgnoraArrastosPequenos) {
    struct Caso {
        int De, Pedida, Resultado;
    };
    // Heights step by 19 pixels, one row. From 394, asking for 420 is 26 more: one row is added
    // and the other 7 pixels are dropped, giving 413. A change under 19, such as 413 to 400,
    // leaves the height alone.
    const Caso casos[] = {
        {394, 404, 394}, {394, 420, 413}, {413, 400, 413}, {413, 394, 394}, {451, 440, 451}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::to_string(c.De) + " -> " + std::to_string(c.Pedida));
        // The result depends on the height before the drag, so each case first sets its own start,
        // which must itself be a whole number of rows.
        RedimensionaExterna(*P, c.De);
        ASSERT_EQ(AlturaExterna(*P), c.De);
        RedimensionaExterna(*P, c.Pedida);
        EXPECT_EQ(AlturaExterna(*P), c.Resultado);
    }
}

TEST_F(JanelaPrograma, AtivacaoEAvisadaEFocaOCampoDeEntrada) {
    QSignalSpy ativada(P.get(), &TProgramaForm::Ativada);
    // Focus is placed in the other field first, so that finding it in the entry field is the work
    // of the activation.
    EditBP()->setFocus();
    ATIVA_JANELA(P.get());
    EXPECT_GE(ativada.count(), 1);
    EXPECT_TRUE(EditDado()->hasFocus());
}

TEST_F(JanelaPrograma, FecharOcultaAJanelaEAvisa) {
    QSignalSpy fechada(P.get(), &TProgramaForm::Fechada);
    P->close();
    EXPECT_FALSE(P->isVisible());
    EXPECT_EQ(fechada.count(), 1);
    // Closing only hides the form: P still owns it, and it can be shown again.
    P->show();
    EXPECT_TRUE(P->isVisible());
}

} // namespace
} // namespace kwarp16::teste
