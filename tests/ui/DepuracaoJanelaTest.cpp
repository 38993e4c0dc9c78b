// Debugging from the windows: stepping back, the history's switch and limit and what clears
// it, write watchpoints set from the Dados window and the Watchpoints dialog, and the trace
// file of Gravar Rastro.
#include "ApoioJanelas.h"
#include "JanelaPrincipal.h"
#include "codetools/Numeros.h"
#include "ui/VigiasForm.h"

#include <QApplication>
#include <QComboBox>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QTableView>
#include <QTimer>
#include <QToolButton>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>

namespace kwarp16::teste {
namespace {

// Drives the simulator's main window and its companion windows through real menu actions and key
// presses, then checks the machine M, the debugger behind Form and what the windows show. A test
// assembles a short program with Monta, runs it by steps or with F9, and compares both sides.
// Prompts are answered from queues in Dlg, so an answer must be queued before the command that
// asks for it is triggered. A run and a modal dialog block the test, so whatever has to happen
// meanwhile is armed beforehand on a zero timer. The derived fixtures also remove the settings
// their tests save.
class DepuracaoJanela : public JanelasCompanheiras {
  protected:
    void SetUp() override {
        JanelasCompanheiras::SetUp();
        Mostra();
    }

    // Goes through the menu action rather than the debugger, so the windows refresh and the
    // history records as they do for a user. Each step is one instruction.
    void Passos(int n) {
        for (int i = 0; i < n; ++i)
            Acao("MnuExecPasso")->trigger();
    }
    // The two undo items must be enabled or disabled together; a mismatch fails the calling test
    // here, and the single-step item's state is returned.
    bool PodeVoltar() {
        const bool um = Acao("MnuExecVoltarPasso")->isEnabled();
        EXPECT_EQ(Acao("MnuExecVoltarNPassos")->isEnabled(), um);
        return um;
    }
    // What the main window shows, to compare before and after.
    std::vector<std::string> Vistas() {
        std::vector<std::string> v;
        for (const char* lcd : {"LcdR0", "LcdR1", "LcdR2", "LcdR7", "LcdAcessos", "LcdInstrucoes"})
            v.push_back(Valor(lcd));
        v.push_back(Controle<QLineEdit>("EditRI")->text().toStdString());
        v.push_back(Controle<QLineEdit>("EditMnem")->text().toStdString());
        return v;
    }
    // Model rows count from 0, so the address is the row index; column 1 holds the value.
    // SelecionaLinha and LinhaAtual count from 1 instead, so address 1030 is their row 1031.
    std::string CelulaDados(int endereco) {
        auto* grade = De<QTableView>(Dados.get(), "Grid");
        return grade->model()->index(endereco, 1).data().toString().toStdString();
    }
    // Looks a control up by object name inside the given window, for the companion windows and
    // dialogs that the one-argument Controle used in Vistas is not told about.
    template <class T = QWidget> T* De(QWidget* janela, const char* nome) {
        return teste::Controle<T>(*janela, nome);
    }
};

// Takes a snapshot after each of the first two steps and then undoes three, so each undo is
// compared with a state that was really shown.
TEST_F(DepuracaoJanela, VoltarPassoDevolveRegistradoresMemoriaEVistas) {
    Monta(0, {"MOV #1234, R0", "MOV R0, 1030", "INC R1", "HLT"});
    Passos(1);
    const std::vector<std::string> depoisDoPrimeiro = Vistas();
    Passos(1);
    const std::vector<std::string> depoisDoSegundo = Vistas();
    Passos(1);
    ASSERT_EQ(M->Reg[1], 1);
    // 1234 is 4 * 256 + 210. The high byte 4 goes to 1030 and the low byte 210 to 1031.
    ASSERT_EQ(CelulaDados(1031), "210") << "the store wrote 1234's low byte";

    Acao("MnuExecVoltarPasso")->trigger();
    EXPECT_EQ(M->Reg[1], 0);
    EXPECT_EQ(Vistas(), depoisDoSegundo);
    // LinhaAtual counts from 1 and addresses from 0: with the PC back at 8, after two four-byte
    // MOVs, the selected row is 9.
    EXPECT_EQ(Programa->LinhaAtual(), M->Reg[7] + 1) << "the PC's row is selected";

    // Shift+F8 is the keyboard way to the same command. This second undo takes back the store, so
    // both bytes it wrote must return to 0.
    QTest::keyClick(Form.get(), Qt::Key_F8, Qt::ShiftModifier);
    EXPECT_EQ(Vistas(), depoisDoPrimeiro);
    EXPECT_EQ(M->Memoria[1030], 0);
    EXPECT_EQ(M->Memoria[1031], 0);
    EXPECT_EQ(CelulaDados(1031), "0") << "the Dados window shows the memory given back";
    EXPECT_EQ(Programa->LinhaAtual(), M->Reg[7] + 1);

    // The third undo reaches the state before the first instruction, with nothing left to take
    // back.
    Acao("MnuExecVoltarPasso")->trigger();
    EXPECT_EQ(M->Reg[7], 0);
    EXPECT_EQ(Valor("LcdR0"), "0");
    EXPECT_FALSE(PodeVoltar()) << "the history is used up";
    EXPECT_EQ(Status(), "Kwarp 16") << "no steps were dropped: nothing to say";
}

// Every case starts from three recorded steps with R0 at 3, so the final R0 is 3 minus the steps
// undone: answering 2 leaves 1, and a refused or cancelled prompt leaves 3.
TEST_F(DepuracaoJanela, VoltarNPassosPerguntaQuantosNaBaseAtual) {
    Monta(0, {"INC R0", "INC R0", "INC R0", "INC R0", "HLT"});
    struct Caso {
        const char* Nome;
        bool Hexa;
        std::optional<std::string> Resposta; // nullopt: Cancel
        int R0;                              // after 3 steps and the command
        // An empty text means the command must leave the status line as it was blanked before the
        // prompt.
        const char* Mensagem;
    };
    // Asking for more steps than are recorded undoes all of them and says how many. In hexadecimal
    // "a" is 10, more than the 3 held, so it ends that way too. Invalid text is quoted back in
    // capitals, while a blank answer is dropped without a message.
    const Caso casos[] = {
        {"dois", false, "2", 1, ""},
        {"mais que o histórico", false, "9", 0, "Início do histórico: 3 passos desfeitos."},
        {"hexa", true, "2", 1, ""},
        {"hexa: A é dez", true, "a", 0, "Início do histórico: 3 passos desfeitos."},
        {"zero", false, "0", 3, "ERRO: Valor inválido (0)."},
        {"letra em decimal", false, "x", 3, "ERRO: Valor inválido (X)."},
        {"em branco", false, " ", 3, ""},
        {"cancelar", false, std::nullopt, 3, ""},
    };
    for (const Caso& c : casos) {
        // The answer is read in the base in force, so the base has to be set before the prompt
        // opens.
        Acao(c.Hexa ? "MnuEditHexadecimal" : "MnuEditDecimal")->trigger();
        M->Reg[0] = 0;
        // Zerar PC also ends the history. Without it, the step left over from the first case would
        // be undone along with the three new ones when 9 is asked for.
        Acao("MnuExecZerarPC")->trigger();
        Passos(3);
        // Blanks the status line so that a message from the previous case cannot pass for one of
        // this case.
        Form->MostraHint(QString());
        Dlg.Perguntas.clear();
        Dlg.RespostasTexto.push_back(c.Resposta);
        Acao("MnuExecVoltarNPassos")->trigger();
        ASSERT_EQ(Dlg.Perguntas.size(), 1u) << c.Nome;
        EXPECT_EQ(Dlg.Perguntas[0].Tipo, "query") << c.Nome;
        EXPECT_EQ(Dlg.Perguntas[0].Titulo, "Voltar N Passos") << c.Nome;
        EXPECT_EQ(Dlg.Perguntas[0].Inicial, "1") << c.Nome;
        EXPECT_EQ(M->Reg[0], c.R0) << c.Nome;
        // The second argument asks for decimal, hence the negation; the display must follow the
        // same base as the prompt.
        EXPECT_EQ(Valor("LcdR0"), FormataNumero(c.R0, !c.Hexa)) << c.Nome;
        EXPECT_EQ(Status(), c.Mensagem) << c.Nome;
    }
}

// Fills a tiny history until old steps fall out, then asks for more than is left. The message must
// differ from the one for reaching the true start, because here the start can no longer be
// reached.
TEST_F(DepuracaoJanela, HistoricoEsgotadoDizQuePassosForamDescartados) {
    Monta(0, {"INC R0", "BR A0"});
    Form->Depuracao().DefineLimiteHistorico(1); // the smallest the history takes
    Passos(400);
    ASSERT_TRUE(Form->Depuracao().HistoricoDescartado());
    // Read before undoing, since the undo empties the history. The number kept depends on how much
    // room a step takes, so the test measures it instead of assuming it.
    const auto guardados = static_cast<int>(Form->Depuracao().PassosGuardados());
    ASSERT_LT(guardados, 400);
    Dlg.RespostasTexto.push_back("1000");
    Acao("MnuExecVoltarNPassos")->trigger();
    EXPECT_EQ(Status(), "Histórico esgotado: passos antigos descartados.");
    EXPECT_TRUE(StatusNegrito());
    EXPECT_FALSE(PodeVoltar());
    // Undoing also takes back the instruction counter: if 150 of the 400 steps were kept, the
    // count would end at 250.
    EXPECT_EQ(M->ContInstrucoes, 400 - guardados);
}

TEST_F(DepuracaoJanela, ItensSoComHistoricoEForaDeUmaExecucao) {
    // Recording is on from the start, yet there is nothing to undo until an instruction has run.
    EXPECT_TRUE(Acao("MnuExecGuardarHistorico")->isChecked());
    EXPECT_FALSE(PodeVoltar());
    Monta(0, {"INC R0", "INC R0", "INC R0", "HLT"});
    Passos(1);
    EXPECT_TRUE(PodeVoltar());

    // Unchecked, the history is dropped and no longer kept.
    Acao("MnuExecGuardarHistorico")->trigger();
    EXPECT_FALSE(PodeVoltar());
    // A step taken while the switch is off must leave no trace in the history, so the items stay
    // disabled after it.
    Passos(1);
    EXPECT_FALSE(PodeVoltar());
    Acao("MnuExecGuardarHistorico")->trigger();
    Passos(1);
    EXPECT_TRUE(PodeVoltar());

    // Not during a run; after it, the run's instructions can be undone.
    Monta(0, {"INC R0", "BR A0"});
    // Empty until the timer's callback runs, which tells "never called" apart from "called and
    // found disabled".
    std::optional<bool> durante;
    // Armed before the run because F9 does not return until the run ends. The callback fires when
    // the run handles events, and its F9 is what ends the endless INC/BR loop.
    QTimer::singleShot(0, Form.get(), [&] {
        durante = PodeVoltar();
        QTest::keyClick(Form.get(), Qt::Key_F9); // Parar
    });
    // Gives the run a known start, PC 0 and R0 0, with an empty history, so that undoing the whole
    // run must lead back to exactly these values.
    Acao("MnuExecZerarPC")->trigger();
    M->Reg[0] = 0;
    QTest::keyClick(Form.get(), Qt::Key_F9);
    ASSERT_TRUE(durante.has_value()) << "the run pumped events";
    EXPECT_FALSE(*durante);
    ASSERT_GT(M->Reg[0], 0);
    EXPECT_TRUE(PodeVoltar());
    Dlg.RespostasTexto.push_back("65535");
    Acao("MnuExecVoltarNPassos")->trigger();
    EXPECT_EQ(M->Reg[0], 0);
    EXPECT_EQ(M->Reg[7], 0);
}

// Anything but an instruction that changes the machine ends the history; a command that
// changes nothing keeps it.
TEST_F(DepuracaoJanela, OQueLimpaOHistorico) {
    Monta(0, {"INC R0", "INC R0", "INC R0", "HLT"});
    struct Caso {
        const char* Nome;
        std::function<void()> Faz;
        // True when the action must empty the history, false when it must leave the recorded steps
        // in place.
        bool Limpa;
    };
    const Caso casos[] = {
        {"edição em Dados",
         [&] {
             // Row 2001 is address 2000, well away from the program at address 0.
             Dados->SelecionaLinha(2001);
             Digita(De<QLineEdit>(Dados.get(), "EditDado"), "7");
         },
         true},
        {"linha montada em Programa",
         [&] {
             Programa->SelecionaLinha(101);
             Digita(De<QLineEdit>(Programa.get(), "EditDado"), "NOP");
         },
         true},
        {"duplo clique em Programa (PC)",
         [&] {
             auto* grade = De<QTableView>(Programa.get(), "Grid");
             Programa->SelecionaLinha(5);
             const QPoint p = grade->visualRect(grade->model()->index(4, 2)).center();
             // The plain click comes first because a Qt item view takes a double click on a cell
             // that was not the last one pressed as a mere press.
             QTest::mouseClick(grade->viewport(), Qt::LeftButton, {}, p);
             QTest::mouseDClick(grade->viewport(), Qt::LeftButton, {}, p);
             ASSERT_EQ(M->Reg[7], 4);
         },
         true},
        {"Zerar PC", [&] { Acao("MnuExecZerarPC")->trigger(); }, true},
        {"Alterar Registrador",
         [&] {
             Dlg.RespostasTexto.push_back("99");
             Form->AlterarRegsClick(2);
         },
         true},
        {"Alterar PC",
         [&] {
             Dlg.RespostasTexto.push_back("0");
             Acao("MnuExecAlterarPC")->trigger();
         },
         true},
        {"Zerar memória",
         [&] {
             // Two answers, since this command asks twice. The cancelled case below queues one,
             // because cancelling the first question ends the command.
             Dlg.RespostasTexto = {"0", "10"};
             Acao("MnuEditZerar")->trigger();
         },
         true},
        {"Zerar memória cancelado",
         [&] {
             Dlg.RespostasTexto = {std::nullopt};
             Acao("MnuEditZerar")->trigger();
         },
         false},
        {"Carregar cancelado",
         [&] {
             Dlg.RespostasArquivo = {std::nullopt};
             Acao("MnuArqCarregar")->trigger();
         },
         false},
    };
    for (const Caso& c : casos) {
        // Assembled again for each case, since an earlier one may have changed the program itself:
        // zeroing memory from address 0 wipes its first bytes.
        Monta(0, {"INC R0", "INC R0", "INC R0", "HLT"});
        M->Reg[7] = 0;
        Passos(2);
        // Makes sure there is something to clear; otherwise the cases that expect an empty history
        // would pass without proving anything.
        ASSERT_TRUE(PodeVoltar()) << c.Nome;
        c.Faz();
        // Checks the debugger's own count and the menu items separately, so that items left
        // enabled over an empty history are caught.
        EXPECT_EQ(Form->Depuracao().PassosGuardados() == 0, c.Limpa) << c.Nome;
        EXPECT_EQ(PodeVoltar(), !c.Limpa) << c.Nome;
    }
}

// A byte edited by hand during a run: the history starts again there, so undoing everything
// leads back to the machine as the edit left it, not to a machine that never was.
TEST_F(DepuracaoJanela, EdicaoDuranteAExecucaoRecomecaOHistorico) {
    Monta(0, {"INC R0", "BR A0"});
    // The -1 stays if the callback never runs, and the check for a value above 0 after the run
    // then fails.
    int r0NaEdicao = -1;
    QTimer::singleShot(0, Form.get(), [&] {
        Dados->SelecionaLinha(2001);
        Digita(De<QLineEdit>(Dados.get(), "EditDado"), "7");
        // Taken right after the edit, inside the run's event handling, so no instruction runs
        // between the edit and this reading.
        r0NaEdicao = M->Reg[0];
        // Parar at a later pump, after more instructions.
        QTimer::singleShot(0, Form.get(), [&] { QTest::keyClick(Form.get(), Qt::Key_F9); });
    });
    QTest::keyClick(Form.get(), Qt::Key_F9);
    ASSERT_GT(r0NaEdicao, 0);
    // Shows that instructions ran after the edit, so there is something for the undo to take back.
    ASSERT_GT(M->Reg[0], r0NaEdicao);
    ASSERT_TRUE(PodeVoltar());
    Dlg.RespostasTexto.push_back("65535");
    Acao("MnuExecVoltarNPassos")->trigger();
    // If R0 was 500 at the edit and 900 at the stop, undoing everything gives 500, not 0, and the
    // edited byte keeps its 7.
    EXPECT_EQ(M->Reg[0], r0NaEdicao);
    EXPECT_EQ(M->Memoria[2000], 7);
}

TEST_F(DepuracaoJanela, VigiarEscritaEmDadosParaAExecucaoEMarcaALinha) {
    // The store covers two bytes, 1030 and 1031, and the loop repeats it without end, so it takes
    // a watchpoint to stop this run.
    Monta(0, {"MOV R0, 1030", "INC R0", "BR A0"});
    auto* grade = De<QTableView>(Dados.get(), "Grid");
    // The left edge of a row's address cell, with another row selected.
    auto corDaMarca = [&](int endereco) {
        // The same distant row is selected for every sample, so the selection's colour cannot be
        // mistaken for the mark.
        Dados->SelecionaLinha(1041);
        const QRect r = grade->visualRect(grade->model()->index(endereco, 0));
        return grade->viewport()->grab().toImage().pixelColor(r.left() + 1, r.center().y());
    };
    const QColor semMarca = corDaMarca(1031);

    // The row's context menu shows the item unchecked; choosing it sets the watchpoint.
    Dados->SelecionaLinha(1025);
    // Starts as true so that the later check fails if the menu never opened and the callback did
    // not run.
    bool marcadoAntes = true;
    // Armed before the request because the open menu holds up the test; the callback works on the
    // popup and closes it by choosing the item.
    QTimer::singleShot(0, Dados.get(), [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        ASSERT_EQ(menu->actions().size(), 1);
        QAction* vigiar = menu->actions()[0];
        EXPECT_EQ(vigiar->text(), "&Vigiar Escrita");
        marcadoAntes = vigiar->isChecked();
        menu->setActiveAction(vigiar);
        QTest::keyClick(menu, Qt::Key_Return);
    });
    const QPoint ponto = grade->visualRect(grade->model()->index(1031, 1)).center();
    // Sends the signal a right click would cause, with the position in the viewport's coordinates.
    emit grade->customContextMenuRequested(ponto);
    EXPECT_FALSE(marcadoAntes);
    EXPECT_EQ(Dados->LinhaAtual(), 1032) << "the clicked row is selected";
    ASSERT_EQ(Form->Depuracao().Vigias().size(), 1u);
    // The first and last address are the same for a single byte, and both ends are part of the
    // range.
    EXPECT_EQ(Form->Depuracao().Vigias()[0], (Vigia{1031, 1031, TipoVigia::Escrita}));
    EXPECT_NE(corDaMarca(1031), semMarca);
    EXPECT_EQ(corDaMarca(1032), semMarca);

    // Ctrl+W in the window sets one on the selected row too.
    ATIVA_JANELA(Dados.get());
    // Row 1031 is address 1030, so both bytes that the MOV writes are now watched.
    Dados->SelecionaLinha(1031);
    QTest::keyClick(De<QLineEdit>(Dados.get(), "EditDado"), Qt::Key_W, Qt::ControlModifier);
    // The debugger answers with the kinds set on that byte as a number, 0 when there are none.
    EXPECT_EQ(Form->Depuracao().VigiasDoByte(1030), static_cast<uint8_t>(TipoVigia::Escrita));
    EXPECT_EQ(De<QLineEdit>(Dados.get(), "EditDado")->text(), "0") << "Ctrl+W types nothing";
    EXPECT_NE(corDaMarca(1030), semMarca);

    // The MOV writes 1030 first: the run stops after it.
    Form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Form.get()));
    QTest::keyClick(Form.get(), Qt::Key_F9);
    // The message gives the address of the instruction that wrote, 0, while R7 has already moved
    // past its four bytes to 4.
    EXPECT_EQ(Status(), "Watchpoint atingido em 1030 (PC=0).");
    EXPECT_EQ(M->Reg[7], 4) << "after the instruction that wrote";

    // Ctrl+W again removes it; the row loses its mark.
    ATIVA_JANELA(Dados.get());
    Dados->SelecionaLinha(1031);
    QTest::keyClick(De<QLineEdit>(Dados.get(), "EditDado"), Qt::Key_W, Qt::ControlModifier);
    EXPECT_EQ(Form->Depuracao().VigiasDoByte(1030), 0);
    EXPECT_EQ(corDaMarca(1030), semMarca);
}

TEST_F(DepuracaoJanela, DialogoWatchpointsListaRemoveEAcrescenta) {
    Depurador& d = Form->Depuracao();
    // Added out of address order on purpose: the list and the debugger must both keep the order of
    // insertion.
    d.AdicionaVigia({1024, 1031, TipoVigia::Leitura});
    d.AdicionaVigia({2000, 2000, TipoVigia::Escrita});
    d.AdicionaVigia({255, 256, TipoVigia::Mudanca});
    // In hexadecimal 1024..1031 reads 400..407, 2000 reads 7D0 and 255..256 reads FF..100.
    Acao("MnuEditHexadecimal")->trigger();

    std::vector<std::string> lista;
    // The dialog is modal and the trigger returns after it closes, so the callback reads the list,
    // removes the middle entry and then accepts to let the test go on.
    QTimer::singleShot(0, Form.get(), [&] {
        auto* f = qobject_cast<TVigiasForm*>(QApplication::activeModalWidget());
        ASSERT_NE(f, nullptr);
        auto* l = De<QListWidget>(f, "ListaVigias");
        for (int i = 0; i < l->count(); ++i)
            lista.push_back(l->item(i)->text().toStdString());
        auto* remover = De<QPushButton>(f, "BtnRemover");
        EXPECT_FALSE(remover->isEnabled()) << "nothing selected";
        l->item(1)->setSelected(true);
        QTest::mouseClick(remover, Qt::LeftButton);
        f->accept();
    });
    Acao("MnuExecWatchpoints")->trigger();
    EXPECT_EQ(lista, (std::vector<std::string>{"400..407  leitura (r)", "7D0  escrita (w)",
                                                "FF..100  mudança (c)"}));
    // The removal must have reached the debugger itself, with the other two left in their order.
    EXPECT_EQ(d.Vigias(), (std::vector<Vigia>{{1024, 1031, TipoVigia::Leitura},
                                              {255, 256, TipoVigia::Mudanca}}));

    // Adding: the base in force, the end left empty for one byte, the kind from the list.
    TVigiasForm f(d, *M, Form.get());
    struct Caso {
        const char* Inicio;
        const char* Fim;
        int Tipo;
        const char* Erro; // "" when the watchpoint is added
    };
    // Read in hexadecimal: "10" is 16, and "20" to "2f" is 32 to 47. "10000" is 65536, one past
    // the last 16-bit address, so it is refused.
    const Caso casos[] = {
        {"10", "", 1, ""},
        {"20", "2f", 2, ""},
        {"g", "", 0, "ERRO: Valor inválido (G)."},
        {"1", "10000", 0, "ERRO: Valor inválido (10000)."},
    };
    for (const Caso& c : casos) {
        const size_t antes = d.Vigias().size();
        De<QLineEdit>(&f, "EditInicio")->setText(QString::fromLatin1(c.Inicio));
        De<QLineEdit>(&f, "EditFim")->setText(QString::fromLatin1(c.Fim));
        De<QComboBox>(&f, "CbTipo")->setCurrentIndex(c.Tipo);
        QTest::mouseClick(De<QPushButton>(&f, "BtnAdicionar"), Qt::LeftButton);
        EXPECT_EQ(De<QLabel>(&f, "LblErro")->text().toStdString(), c.Erro) << c.Inicio;
        // An expected error text means nothing may be added; an empty one means exactly one more
        // entry.
        EXPECT_EQ(d.Vigias().size(), antes + (*c.Erro ? 0 : 1)) << c.Inicio;
    }
    EXPECT_EQ(d.Vigias()[2], (Vigia{16, 16, TipoVigia::Escrita}));
    EXPECT_EQ(d.Vigias()[3], (Vigia{32, 47, TipoVigia::Mudanca}));
    EXPECT_EQ(De<QListWidget>(&f, "ListaVigias")->count(), 4);

    QTest::mouseClick(De<QPushButton>(&f, "BtnRemoverTodos"), Qt::LeftButton);
    EXPECT_TRUE(d.Vigias().empty());
    EXPECT_FALSE(De<QPushButton>(&f, "BtnRemoverTodos")->isEnabled());
}

// Gives each test its own temporary folder for trace files and removes the saved line limit
// afterwards, so that one test's limit does not cut another's trace.
class GravarRastro : public DepuracaoJanela {
  protected:
    static constexpr const char* ChaveLimite = "Depuracao/LimiteRastroLinhas";
    void TearDown() override {
        DepuracaoJanela::TearDown();
        QSettings(QStringLiteral("Kwarp16"), QStringLiteral("Kwarp 16")).remove(ChaveLimite);
    }
    // Must stay declared before Pasta: members are initialised in declaration order, and Pasta
    // takes its path from this one.
    TPastaTemporaria Temporaria;
    const std::filesystem::path Pasta = Temporaria.Caminho();
    // The file's lines; a last line without its line end fails the test.
    static std::vector<std::string> Linhas(const std::filesystem::path& p) {
        std::ifstream f(p, std::ios::binary);
        const std::string texto((std::istreambuf_iterator<char>(f)), {});
        // Checked on the raw text because getline also returns a last line that lacks its line
        // end, which would hide a half-written line.
        EXPECT_TRUE(texto.empty() || texto.back() == '\n') << "ends mid-line: " << texto;
        std::vector<std::string> v;
        std::istringstream linhas(texto);
        for (std::string l; std::getline(linhas, l);)
            v.push_back(l);
        return v;
    }
};

// Each step's line is in the file as soon as the step is over, recording still on.
TEST_F(GravarRastro, CadaPassoEscreveUmaLinhaAteDesmarcar) {
    Monta(0, {"MOV #300, R0", "MOV R0, 1030", "HLT"});
    struct Caso {
        const char* Arquivo;
        std::vector<std::string> Esperado;
    };
    // The file's extension picks the format, in capitals too. The pc column is the instruction's
    // address and r7 the value after it, so the first line has 0 and 4. Storing 300 writes 1 and
    // 44, since 300 is 1 * 256 + 44. Mnemonics with a comma are quoted in CSV, and JSONL has no
    // header line.
    const Caso casos[] = {
        {"passos.csv",
         {"kind,count,pc,bytes,mnemonic,r0,r1,r2,r3,r4,r5,r6,r7,n,z,v,c,writes,key",
          "instr,1,0,93 C0,\"MOV (R7)+, R0\",300,0,0,0,0,0,0,4,0,0,0,0,,",
          "instr,2,4,90 2F,\"MOV R0, ((R7)+)\",300,0,0,0,0,0,0,8,0,0,0,0,1030=1 1031=44,"}},
        {"passos.JSONL",
         {"{\"kind\":\"instr\",\"count\":1,\"pc\":0,\"bytes\":\"93 C0\",\"mnemonic\":\"MOV (R7)+, "
          "R0\",\"r\":[300,0,0,0,0,0,0,4],\"n\":0,\"z\":0,\"v\":0,\"c\":0,\"writes\":[]}",
          "{\"kind\":\"instr\",\"count\":2,\"pc\":4,\"bytes\":\"90 2F\",\"mnemonic\":\"MOV R0, "
          "((R7)+)\",\"r\":[300,0,0,0,0,0,0,8],\"n\":0,\"z\":0,\"v\":0,\"c\":0,\"writes\":[[1030,1],"
          "[1031,44]]}"}},
    };
    QAction* gravar = Acao("MnuExecGravarRastro");
    for (const Caso& c : casos) {
        // Puts the PC and the counter back so that both formats describe the same two steps.
        // Memory is left alone: in the second case 1030 and 1031 already hold 1 and 44, and the
        // writes must be listed all the same.
        M->Reg.fill(0);
        M->ContInstrucoes = 0;
        Dlg.RespostasArquivo.push_back((Pasta / c.Arquivo).string());
        gravar->trigger();
        EXPECT_TRUE(gravar->isChecked()) << c.Arquivo;
        EXPECT_EQ(Dlg.DialogosArquivo.back().Titulo, "Gravar rastro");
        Passos(2);
        EXPECT_EQ(Linhas(Pasta / c.Arquivo), c.Esperado) << c.Arquivo;
        gravar->trigger(); // closes the file
        EXPECT_FALSE(gravar->isChecked());
        // One more step after recording stops; the file must not grow.
        Passos(1);
        EXPECT_EQ(Linhas(Pasta / c.Arquivo), c.Esperado) << c.Arquivo;
    }
    const auto& filtros = Dlg.DialogosArquivo.back().Filtros;
    ASSERT_GE(filtros.size(), 2u);
    EXPECT_EQ(filtros[0].Padrao, "*.csv");
    EXPECT_EQ(filtros[1].Padrao, "*.jsonl");
    // The last dialog is the one of the second case, so the name it offers is the first case's
    // file.
    EXPECT_EQ(Dlg.DialogosArquivo.back().NomeInicial, (Pasta / "passos.csv").string())
        << "the dialog offers the name chosen last";
}

TEST_F(GravarRastro, UmaExecucaoGravaSuasInstrucoesECancelarNaoMarca) {
    QAction* gravar = Acao("MnuExecGravarRastro");
    Dlg.RespostasArquivo.push_back(std::nullopt);
    gravar->trigger();
    EXPECT_FALSE(gravar->isChecked());

    // A file that cannot be created: the system's reason in an error box.
    Dlg.RespostasArquivo.push_back((Pasta / "nao-existe" / "r.csv").string());
    // The folder in this path does not exist, so creating the file fails. The item must stay
    // unchecked, and the one error box shows that the cancel before it raised none.
    gravar->trigger();
    EXPECT_FALSE(gravar->isChecked());
    ASSERT_EQ(Dlg.Erros.size(), 1u);
    // Compares the start of the message, because the rest is the system's own wording.
    EXPECT_EQ(Dlg.Erros[0].rfind("Erro na criação do arquivo r.csv: ", 0), 0u) << Dlg.Erros[0];

    Monta(0, {"INC R0", "INC R0", "INC R0", "HLT"});
    Dlg.RespostasArquivo.push_back((Pasta / "rodar.csv").string());
    gravar->trigger();
    QTest::keyClick(Form.get(), Qt::Key_F9);
    // The run's lines are whole in the file once it ends, recording still on.
    const auto linhas = Linhas(Pasta / "rodar.csv");
    ASSERT_EQ(linhas.size(), 5u) << "the header and four instructions";
    // The HLT is traced as well: fourth instruction, address 6 after three two-byte INCs, with R0
    // at 3.
    EXPECT_EQ(linhas[4].rfind("instr,4,6,F0,HLT,3,", 0), 0u) << linhas[4];
    gravar->trigger();
    EXPECT_EQ(Linhas(Pasta / "rodar.csv"), linhas);
}

// Limite do Rastro: the next recording keeps only the last lines, the file holding them
// after every run and step.
TEST_F(GravarRastro, LimiteGuardaAsUltimasLinhas) {
    // One above the largest value taken, so it is refused and the limit stays as it was.
    Dlg.RespostasTexto = {"1000001"};
    Acao("MnuExecLimiteRastro")->trigger();
    EXPECT_EQ(Dlg.Perguntas.back().Texto,
              "Guardar só as últimas linhas do rastro (0 = todas, até 1000000):");
    EXPECT_EQ(Dlg.Perguntas.back().Inicial, "0");
    EXPECT_EQ(Status(), "ERRO: Valor inválido (1000001).");
    Dlg.RespostasTexto = {"2"};
    Acao("MnuExecLimiteRastro")->trigger();

    Monta(0, {"INC R0", "INC R0", "INC R0", "HLT"});
    Dlg.RespostasArquivo.push_back((Pasta / "ultimas.csv").string());
    QAction* gravar = Acao("MnuExecGravarRastro");
    gravar->trigger();
    const std::string cabecalho =
        "kind,count,pc,bytes,mnemonic,r0,r1,r2,r3,r4,r5,r6,r7,n,z,v,c,writes,key";
    Passos(1);
    auto linhas = Linhas(Pasta / "ultimas.csv");
    ASSERT_EQ(linhas.size(), 2u);
    EXPECT_EQ(linhas[0], cabecalho);
    EXPECT_EQ(linhas[1].rfind("instr,1,0,", 0), 0u) << linhas[1];
    // The run adds instructions 2, 3 and 4 to the one already stepped. With a limit of 2 the file
    // ends with 3 and 4, and the header does not count towards the limit.
    QTest::keyClick(Form.get(), Qt::Key_F9);
    linhas = Linhas(Pasta / "ultimas.csv");
    ASSERT_EQ(linhas.size(), 3u);
    EXPECT_EQ(linhas[0], cabecalho);
    EXPECT_EQ(linhas[1].rfind("instr,3,4,", 0), 0u) << linhas[1];
    EXPECT_EQ(linhas[2].rfind("instr,4,6,F0,HLT,", 0), 0u) << linhas[2];
    gravar->trigger();
    EXPECT_EQ(Linhas(Pasta / "ultimas.csv"), linhas);

    // Cancelled on purpose: the prompt is opened just to see which value it offers.
    Dlg.RespostasTexto = {std::nullopt};
    Acao("MnuExecLimiteRastro")->trigger();
    EXPECT_EQ(Dlg.Perguntas.back().Inicial, "2") << "kept in the settings";
}

// A trace file that can no longer be written ends the recording with the system's reason.
TEST_F(GravarRastro, ArquivoQueNaoAceitaMaisLinhas) {
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
    Monta(0, {"INC R0", "HLT"});
    // This Linux device opens normally but refuses every write as if the disk were full, so
    // recording starts and the first traced step fails.
    Dlg.RespostasArquivo.push_back("/dev/full");
    QAction* gravar = Acao("MnuExecGravarRastro");
    gravar->trigger();
    ASSERT_TRUE(gravar->isChecked());
    Passos(1);
    EXPECT_FALSE(gravar->isChecked());
    ASSERT_EQ(Dlg.Erros.size(), 1u);
    EXPECT_EQ(Dlg.Erros[0],
              "Erro na gravação do arquivo full: não há espaço livre no dispositivo.");
}

// Removes the saved history limit after each test, so that a later one starts again from the
// default of 64 MiB.
class LimiteHistorico : public DepuracaoJanela {
  protected:
    static constexpr const char* Chave = "Depuracao/LimiteHistoricoMiB";
    void TearDown() override {
        DepuracaoJanela::TearDown();
        QSettings(QStringLiteral("Kwarp16"), QStringLiteral("Kwarp 16")).remove(Chave);
    }
};

TEST_F(LimiteHistorico, LidoDasConfiguracoesEGravadoPeloMenu) {
    // The debugger holds the limit in bytes while the menu and the settings use MiB: 64 shifted
    // left by 20 is 67108864.
    EXPECT_EQ(Form->Depuracao().LimiteHistorico(), size_t{64} << 20) << "the default";
    Monta(0, {"INC R0", "HLT"});
    Passos(1);
    ASSERT_TRUE(PodeVoltar());

    Dlg.RespostasTexto = {"0"};
    Acao("MnuExecLimiteHistorico")->trigger();
    EXPECT_EQ(Status(), "ERRO: Valor inválido (0).");
    // A refused value must leave the recorded steps alone, unlike an accepted one.
    EXPECT_TRUE(PodeVoltar());
    EXPECT_EQ(Dlg.Perguntas.back().Inicial, "64");
    EXPECT_EQ(Dlg.Perguntas.back().Texto, "Memória do histórico, em MiB (1 a 65535):")
        << "the prompt says which values are taken";

    Dlg.RespostasTexto = {"8"};
    Acao("MnuExecLimiteHistorico")->trigger();
    EXPECT_EQ(Form->Depuracao().LimiteHistorico(), size_t{8} << 20);
    EXPECT_FALSE(PodeVoltar()) << "a new limit starts the history afresh";

    // The next start of the program reads it.
    DialogosGravador dlg;
    // A second main window on the same machine stands for a restart: it can know about the 8 MiB
    // only from the saved settings.
    TMainForm outra(*M, dlg);
    EXPECT_EQ(outra.Depuracao().LimiteHistorico(), size_t{8} << 20);
}

} // namespace
} // namespace kwarp16::teste
