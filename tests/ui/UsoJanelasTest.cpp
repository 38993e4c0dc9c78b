// The windows as a user meets them: keys reach their target from whichever window is
// active, focus lands where typing is expected, the status line shows its texts whole, the
// grids show whole rows, and Qt's own dialogs speak Portuguese.
#include "ApoioJanelas.h"
#include "JanelaPrincipal.h"
#include "files/ArquivoFonte.h"
#include "files/ArquivoMemoria.h"
#include "ui/DialogosQt.h"
#include "components/DotsLcd.h"
#include "ui/Grupo.h"
#include "ui/SalvarTextoForm.h"
#include "ui/Companheiras.h"
#include "ui/VigiasForm.h"

#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

#include <fstream>
#include <functional>

namespace kwarp16::teste {
namespace {

class UsoJanelas : public JanelasCompanheiras {
  protected:
    void SetUp() override {
        JanelasCompanheiras::SetUp();
        Mostra();
    }
    template <class T = QLineEdit> T* De(QWidget* janela, const char* nome) {
        T* c = janela->findChild<T*>(QString::fromLatin1(nome));
        if (!c) throw std::logic_error(std::string("no control ") + nome);
        return c;
    }
    void Ativa(QWidget* janela) {
        janela->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(janela));
    }
};

// The menu's keys act from the companion windows too, entry fields included.
TEST_F(UsoJanelas, AtalhosDoMenuAgemDeQualquerJanela) {
    Monta(0, {"INC R0", "INC R0", "INC R0"});
    struct Caso {
        const char* Nome;
        std::function<QWidget*()> Alvo;
        Qt::Key Tecla;
        Qt::KeyboardModifiers Mods;
        std::function<bool()> Feito;
    };
    int pc = 0;
    const Caso casos[] = {
        {"F8 in Programa", [&] { return De(Programa.get(), "EditDado"); }, Qt::Key_F8,
         Qt::NoModifier, [&] { return M->Reg[7] == pc + 2; }},
        {"F8 in Dados", [&] { return De(Dados.get(), "EditDado"); }, Qt::Key_F8, Qt::NoModifier,
         [&] { return M->Reg[7] == pc + 2; }},
        {"F12 in Dados", [&] { return De(Dados.get(), "EditDado"); }, Qt::Key_F12,
         Qt::NoModifier, [&] { return !Dados->isVisible(); }},
        {"Ctrl+Z in Programa", [&] { return De(Programa.get(), "EditDado"); }, Qt::Key_Z,
         Qt::ControlModifier, [&] { return Dlg.Perguntas.size() == 1; }},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.Nome);
        Dados->show();
        QWidget* alvo = c.Alvo();
        Ativa(alvo->window());
        alvo->setFocus();
        pc = M->Reg[7];
        Dlg.Perguntas.clear();
        Dlg.RespostasTexto = {std::nullopt, std::nullopt}; // Zerar memória: cancelled
        QTest::keyClick(alvo, c.Tecla, c.Mods);
        EXPECT_TRUE(c.Feito());
    }
    // A Ctrl key that is no shortcut still edits the field.
    QLineEdit* campo = De(Programa.get(), "EditDado");
    Ativa(Programa.get());
    campo->setText(QStringLiteral("MOV"));
    campo->setFocus();
    QTest::keyClick(campo, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(campo->selectedText(), QStringLiteral("MOV"));
}

// During a run, a menu bar left holding the keyboard (Alt, then Esc) does not take the
// characters typed for the program, and Enter does not run a menu command.
TEST_F(UsoJanelas, DuranteORunAsTeclasVaoAoProgramaMesmoComOMenuComOTeclado) {
    Monta(0, {"INC R0", "BR A0"});
    bool rodandoAposEnter = false;
    QTimer::singleShot(0, Form.get(), [&] {
        Form->menuBar()->setFocus(Qt::MenuBarFocusReason);
        QTest::keyClick(Form->menuBar(), Qt::Key_X);
        EXPECT_EQ(M->Memoria[EndDadoTeclado], 'x');
        M->Memoria[EndStatusTeclado] = 0; // the program took it
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_EQ(M->Memoria[EndDadoTeclado], 13);
        rodandoAposEnter = M->Rodando;
        QTest::keyClick(Form.get(), Qt::Key_F9);
    });
    Acao("MnuExecRodar")->trigger();
    EXPECT_TRUE(rodandoAposEnter);
    EXPECT_EQ(Status(), "Execução cancelada pelo usuário.");
}

// Activating a memory window puts the keyboard in its entry field; typing over a grid does
// not move its selection.
TEST_F(UsoJanelas, AtivarUmaJanelaDeMemoriaFocaOCampoEAGradeNaoBusca) {
    auto* grade = De<QTableView>(Dados.get(), "Grid");
    grade->setFocus();
    Ativa(Dados.get());
    QLineEdit* campo = De(Dados.get(), "EditDado");
    EXPECT_TRUE(campo->hasFocus());
    Digita(campo, QStringLiteral("42"));
    EXPECT_EQ(M->Memoria[1024], 42);

    Dados->SelecionaLinha(1025);
    grade->setFocus();
    QTest::keyClicks(grade, QStringLiteral("40"));
    EXPECT_EQ(Dados->LinhaAtual(), 1025);
}

// A step, and the end of a run, leave the keyboard in the program window's entry field,
// with that window active.
TEST_F(UsoJanelas, PassoEFimDoRunAtivamAJanelaDoPrograma) {
    Monta(0, {"INC R0", "HLT"});
    for (const char* acao : {"MnuExecPasso", "MnuExecRodar"}) {
        SCOPED_TRACE(acao);
        Ativa(Form.get());
        Acao(acao)->trigger();
        EXPECT_TRUE(QTest::qWaitForWindowActive(Programa.get()));
        EXPECT_TRUE(De(Programa.get(), "EditDado")->hasFocus());
    }
}

// Alt+B while the program window is hidden is not kept for its next showing.
TEST_F(UsoJanelas, AltBComAJanelaOcultaNaoFicaPendente) {
    Acao("MnuVisualizarPrograma")->trigger();
    ASSERT_FALSE(Programa->isVisible());
    QTest::keyClick(Form.get(), Qt::Key_B, Qt::AltModifier);
    Acao("MnuVisualizarPrograma")->trigger();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Programa.get()));
    QApplication::processEvents();
    EXPECT_TRUE(De(Programa.get(), "EditDado")->hasFocus());
}

// The status line reaches the bar's right edge, and every hint and message of the window
// fits in it.
TEST_F(UsoJanelas, LinhaDeStatusMostraCadaTextoInteiro) {
    auto* status = Controle<QLabel>("StatusBar");
    EXPECT_EQ(status->geometry().right(), Form->centralWidget()->width() - 1);
    QFont negrito = status->font();
    negrito.setBold(true);
    QFont normal = status->font();
    normal.setBold(false);
    for (QAction* acao : Form->findChildren<QAction*>()) {
        if (acao->statusTip().isEmpty()) continue;
        EXPECT_LE(QFontMetrics(normal).horizontalAdvance(acao->statusTip()), status->width())
            << acao->statusTip().toStdString();
    }
    for (const char* texto :
         {"Breakpoint atingido. Execução terminada.", "HLT atingido. Execução terminada.",
          "Execução cancelada pelo usuário.", "ERRO: 5 bytes passam do fim da memória.",
          "ERRO: Arquivo incompatível com KWARP 16.",
          "Arquivo gerado em versão antiga: faltou 1 byte.",
          "Watchpoint atingido em 65535 (PC=65535).",
          "Histórico esgotado: passos antigos descartados.",
          "Histórico descartado: a máquina mudou.",
          "Início do histórico: 65534 passos desfeitos.",
          "O byte continua vigiado por um intervalo."}) {
        EXPECT_LE(QFontMetrics(negrito).horizontalAdvance(QString::fromUtf8(texto)),
                  status->width())
            << texto;
    }

    // The messages that name a file, with a name of 24 letters and the largest counts, as the
    // commands show them.
    TPastaTemporaria pasta;
    const std::string nome = pasta / "tratamentodeinterrupcoes";
    std::vector<std::string> mensagens;
    std::string fonte;
    for (int i = 0; i < 60; ++i) fonte += "MOV R9, R0\n";
    std::ofstream(nome + ".asm", std::ios::binary) << fonte;
    MontaArquivoFonte(*M, Form->Painel(), Dlg, nome + ".asm");
    mensagens.push_back(Status()); // 50 errors, the most listed
    MontagemFonte grande;
    grande.BytesEscritos = 65536;
    grande.Simbolos.resize(9999);
    mensagens.push_back(MensagemMontagem(Form->Painel(), nome + ".asm", grande));
    ASSERT_TRUE(SalvaArquivo(*M, Form->Painel(), Dlg, nome + ".mem"));
    mensagens.push_back(Status());
    ASSERT_EQ(CarregaArquivo(*M, Form->Painel(), Dlg, nome + ".mem"), ResultadoCarga::Completo);
    mensagens.push_back(Status());
    mensagens.push_back("ERRO: " + NomeMensagem(Form->Painel(), nome + ".asm") +
                        " não pode mais ser vigiado.");
    for (const std::string& texto : mensagens) {
        EXPECT_NE(texto.find("tratame…"), std::string::npos) << texto;
        EXPECT_LE(QFontMetrics(negrito).horizontalAdvance(QString::fromStdString(texto)),
                  status->width())
            << texto;
    }
}

// Hints the user could not see: a disabled menu item's, and the run button's empty one.
TEST_F(UsoJanelas, DicasDoItemDesabilitadoEDoBotaoRodar) {
    EXPECT_TRUE(Form->testAttribute(Qt::WA_AlwaysShowToolTips));

    Form->MostraMensagem(QStringLiteral("ERRO: teste."));
    QEvent entra(QEvent::Enter);
    QApplication::sendEvent(Controle<QToolButton>("SBRodar"), &entra);
    EXPECT_EQ(Status(), "");

    auto* menu = Form->findChild<QMenu*>(QStringLiteral("MnuVisualizar"));
    ASSERT_NE(menu, nullptr);
    QAction* relativos = Acao("MnuVisualizarMnemRelat");
    ASSERT_FALSE(relativos->isEnabled());
    menu->popup(Form->mapToGlobal(QPoint(0, 0)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
    // As the pointer gets there: over an enabled item first, which the menu makes current
    // (and whose hint it shows), then onto the disabled one.
    QAction* dados = Acao("MnuVisualizarDados");
    QTest::mouseMove(menu, menu->actionGeometry(dados).center());
    EXPECT_TRUE(QTest::qWaitFor([&] { return menu->activeAction() == dados; }));
    QTest::mouseMove(menu, menu->actionGeometry(relativos).center());
    QTest::qWait(50);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return Status() == "Interpreta os mnemônicos a partir do início da janela"; }))
        << Status();
    menu->hide();
}

// The grids: the marker column keeps its own width, and at the end of memory the top row
// is whole.
TEST_F(UsoJanelas, GradesComColunaPEstreitaELinhasInteirasNoFim) {
    auto* grade = De<QTableView>(Programa.get(), "Grid");
    EXPECT_EQ(grade->columnWidth(0), 11); // 10 and its grid line
    for (QWidget* janela : {static_cast<QWidget*>(Programa.get()), static_cast<QWidget*>(Dados.get())}) {
        auto* g = De<QTableView>(janela, "Grid");
        g->setFocus();
        g->selectRow(TamanhoMemoria - 1);
        g->scrollToBottom();
        QApplication::processEvents();
        const int topo = g->rowAt(0);
        EXPECT_EQ(g->rowViewportPosition(topo), 0) << janela->windowTitle().toStdString();
        const QRect ultima = g->visualRect(g->model()->index(TamanhoMemoria - 1, 0));
        EXPECT_LE(ultima.bottom(), g->viewport()->height());
    }
}

// The group boxes' frame runs through the middle of the caption.
TEST_F(UsoJanelas, MolduraDoGrupoPassaPeloMeioDoTitulo) {
    auto* grupo = qobject_cast<TGrupo*>(Controle<QGroupBox>("GrpR0"));
    ASSERT_NE(grupo, nullptr);
    QImage imagem(grupo->size(), QImage::Format_RGB32);
    grupo->render(&imagem);
    const int meio = grupo->TopoMoldura();
    EXPECT_GT(meio, 2);
    EXPECT_EQ(QColor(imagem.pixel(0, meio)), QColor(128, 128, 128));
    EXPECT_EQ(QColor(imagem.pixel(grupo->width() - 2, meio)), QColor(128, 128, 128));
    EXPECT_NE(QColor(imagem.pixel(0, meio - 2)), QColor(128, 128, 128));
    // The readout sits inside the frame.
    EXPECT_GT(Controle<TLcd>("LcdR0")->parentWidget()->y(), meio);
}

// The companions stay on the screen: a memory window as tall as the screen, moved down with
// the main window, loses rows instead of going past the bottom, the display finds a place
// inside the available area, and a maximised memory window comes back to its place.
TEST_F(UsoJanelas, JanelasFicamNaAreaDaTela) {
    const QRect area = Form->screen()->availableGeometry();
    auto dentroNaVertical = [&](const QWidget* j) {
        const QRect r = j->frameGeometry();
        return r.top() >= area.top() && r.bottom() <= area.bottom();
    };
    RedimensionaExterna(*Programa, area.height());
    QApplication::processEvents();
    for (const int y : {area.top(), area.top() + 60, area.top() + 150, area.top()}) {
        Form->move(area.left() + Programa->Largura() + 2, y);
        QApplication::processEvents();
        for (const QWidget* j : {static_cast<const QWidget*>(Programa.get()),
                                 static_cast<const QWidget*>(Dados.get())})
            EXPECT_TRUE(dentroNaVertical(j)) << Str(j->windowTitle()) << " at y " << y;
        EXPECT_TRUE(area.contains(Display->frameGeometry())) << "display, main window at y " << y;
        // Whole rows: the height stays on the size rules' steps.
        EXPECT_EQ((AlturaExterna(*Programa) - AlturaInicialJanela) % PassoLinhaGrade, 0);
    }
    // Back up, the window keeps the rows it lost (it never grows by itself).
    EXPECT_LT(AlturaExterna(*Programa), area.height());

    Programa->showMaximized();
    QApplication::processEvents();
    EXPECT_FALSE(Programa->isMaximized());
    EXPECT_EQ(Programa->frameGeometry().topLeft(),
              QPoint(Form->frameGeometry().left() - Programa->Largura() - 2,
                     Form->frameGeometry().top()));
}

// Where a window goes among others: the first place asked for that is free, slid sideways into
// the screen; with none free, the one that covers least.
TEST(LugarLivre, PrimeiroLugarLivreOuOQueMenosCobre) {
    const QRect area(0, 0, 1600, 1000);
    const QSize display(764, 42);
    const std::vector<QRect> janelas = {{354, 32, 440, 440}, {30, 32, 322, 940}, {796, 32, 300, 394}};
    struct Caso {
        const char* Nome;
        std::vector<QPoint> Lugares;
        QPoint Esperado;
        bool Livre;
    };
    const Caso casos[] = {
        {"below the main window", {{30, 934}, {354, 474}}, {354, 474}, true},
        {"slid left into the area", {{1500, 474}}, {1600 - 764, 474}, true},
        {"off the bottom, moved up onto a window", {{30, 990}}, {30, 958}, false},
        {"nothing free: the least covered", {{30, 960}, {600, 440}}, {30, 958}, false},
        {"first free wins over a later one", {{354, 474}, {1100, 32}}, {354, 474}, true},
    };
    for (const Caso& c : casos) {
        bool livre = !c.Livre;
        EXPECT_EQ(LugarLivre(area, display, c.Lugares, janelas, &livre), c.Esperado) << c.Nome;
        EXPECT_EQ(livre, c.Livre) << c.Nome;
    }
}

// Closing a dialog gives the keys back to the window that had them, also where the window
// system leaves them with nobody (an X server without a window manager).
TEST_F(UsoJanelas, AoFecharUmDialogoAsTeclasVoltamAJanelaQueAsTinha) {
    // Without a window manager and before any click, the keyboard follows the pointer and no
    // window is active: the keys go to the dialog's owner.
    for (QWidget* ativa : {static_cast<QWidget*>(Form.get()), static_cast<QWidget*>(Programa.get()),
                           static_cast<QWidget*>(nullptr)}) {
        QWidget* janela = ativa ? ativa : Form.get();
        if (ativa) {
            Ativa(ativa);
        } else {
            QApplication::setActiveWindow(nullptr);
        }
        bool fechado = false;
        QTimer::singleShot(0, [&] {
            auto* dialogo = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!dialogo) return;
            dialogo->reject();
            fechado = true;
            QApplication::setActiveWindow(nullptr);
        });
        Acao("MnuExecWatchpoints")->trigger();
        ASSERT_TRUE(fechado);
        EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == janela; }))
            << Str(janela->windowTitle());
    }
}

// The Watchpoints dialog opens ready for an address, and an empty one is named.
TEST_F(UsoJanelas, WatchpointsComecaNoCampoInicio) {
    TVigiasForm dialogo(Form->Depuracao(), *M, Form.get());
    ATIVA_JANELA(&dialogo);
    QWidget* foco = dialogo.focusWidget();
    ASSERT_NE(foco, nullptr);
    EXPECT_EQ(Str(foco->objectName()), "EditInicio");
    QTest::keyClick(foco, Qt::Key_Return);
    EXPECT_EQ(Str(De<QLabel>(&dialogo, "LblErro")->text()), "ERRO: Digite o endereço de Início.");
    QTest::keyClicks(foco, "70");
    QTest::keyClick(foco, Qt::Key_Return);
    EXPECT_EQ(Str(De<QLabel>(&dialogo, "LblErro")->text()), "");
    EXPECT_EQ(Form->Depuracao().Vigias().size(), 1u);
}

// Every window follows the front panel's refreshes on its own.
TEST_F(UsoJanelas, AsJanelasSeguemOPainel) {
    M->Memoria[1024] = 77;
    M->Memoria[EndDisplay] = 'K';
    M->Reg[0] = 5;
    Form->Painel().AtualizaTudo();
    EXPECT_EQ(Valor("LcdR0"), "5");
    EXPECT_EQ(Str(De(Dados.get(), "EditDado")->text()), "77");
    const auto celulas = Display->findChildren<TDotsLcd*>();
    ASSERT_FALSE(celulas.isEmpty());
    EXPECT_EQ(celulas.constFirst()->Value(), QStringLiteral("K"));

    M->Reg[7] = 3;
    Form->Painel().AtualizaPC();
    EXPECT_EQ(Valor("LcdR7"), "3");

    Acao("MnuEditHexadecimal")->trigger();
    EXPECT_EQ(Str(De<QLabel>(Dados.get(), "LblDado")->text()), "[400]:");
    EXPECT_EQ(Str(De(Programa.get(), "EditBP")->text()), "FFFF");
}

// Enter on a focused Cancelar presses Cancelar.
TEST(SalvarTextoTeclas, EnterNoBotaoFocadoPressionaEsseBotao) {
    auto m = std::make_unique<Maquina>();
    TSalvarTextoForm f(*m);
    for (const char* nome : {"BtnCancel", "BtnOk"}) {
        SCOPED_TRACE(nome);
        QTimer::singleShot(0, &f, [&] {
            auto* botao = f.findChild<QPushButton*>(QString::fromLatin1(nome));
            botao->setFocus();
            QTest::keyClick(botao, Qt::Key_Return);
        });
        const int r = f.exec();
        EXPECT_EQ(r, std::string(nome) == "BtnOk" ? QDialog::Accepted : QDialog::Rejected);
    }
}

// Qt's own texts in Portuguese, and the file chooser's rules.
TEST(DialogosQtArquivo, TraducoesEEscolhaDeArquivos) {
    ASSERT_TRUE(CarregaTraducoesQt());
    QMessageBox caixa(QMessageBox::Question, QString(), QString(),
                      QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    EXPECT_EQ(caixa.button(QMessageBox::Yes)->text().remove(QLatin1Char('&')), "Sim");
    EXPECT_EQ(caixa.button(QMessageBox::No)->text().remove(QLatin1Char('&')), "Não");

    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    QFile arquivo(pasta.filePath(QStringLiteral("prog.mem")));
    ASSERT_TRUE(arquivo.open(QIODevice::WriteOnly));
    arquivo.close();
    const DialogoArquivo d{"Abrir", {{"Arquivos de memória (*.mem)", "*.MEM"}}, "mem", ""};

    // Opening: "prog" finds prog.mem.
    TDialogoArquivo abrir(nullptr, d, false);
    abrir.setDirectory(pasta.path());
    abrir.selectFile(pasta.filePath(QStringLiteral("prog")));
    abrir.accept();
    EXPECT_EQ(abrir.result(), QDialog::Accepted);
    ASSERT_FALSE(abrir.selectedFiles().isEmpty());
    EXPECT_EQ(QFileInfo(abrir.selectedFiles().constFirst()).fileName(), "prog.mem");

    // Saving into a folder that does not exist is refused with a message.
    TDialogoArquivo salvar(nullptr, d, true);
    salvar.setDirectory(pasta.path());
    salvar.selectFile(pasta.filePath(QStringLiteral("falta/novo.mem")));
    QString aviso;
    QTimer::singleShot(0, [&] {
        if (auto* caixa = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            aviso = caixa->text();
            caixa->close();
        }
    });
    salvar.accept();
    EXPECT_NE(salvar.result(), QDialog::Accepted);
    EXPECT_TRUE(aviso.contains(QStringLiteral("não existe"))) << aviso.toStdString();
}

} // namespace
} // namespace kwarp16::teste
