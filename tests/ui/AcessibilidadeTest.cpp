// What a screen reader finds in the windows: every indicator's name and value, the memory
// grids' rows as table cells, and the keyboard focus going through each window in reading
// order.
#include "JanelaPrincipal.h"
#include "components/Bits.h"
#include "components/Led.h"
#include "machine/Maquina.h"
#include "ui/Acessibilidade.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTableView>
#include <QToolButton>
#include <algorithm>
#include <cstring>

namespace kwarp16::teste {
namespace {

struct Leitura {
    QString Nome, Valor;
    QAccessible::Role Papel;
};

Leitura Le(QObject* objeto) {
    QAccessibleInterface* i = QAccessible::queryAccessibleInterface(objeto);
    if (!i) return {QStringLiteral("<none>"), {}, QAccessible::NoRole};
    return {i->text(QAccessible::Name), i->text(QAccessible::Value), i->role()};
}

class Acessibilidade : public JanelasCompanheiras {
  protected:
    void SetUp() override {
        InstalaAcessibilidadeJanelas();
        JanelasCompanheiras::SetUp();
    }
};

TEST_F(Acessibilidade, IndicadoresComNomeEValor) {
    Mostra();
    M->Reg[0] = 1234;
    M->Reg[7] = 100;
    M->FlagZ = 1;
    M->FlagN = 0;
    M->ContInstrucoes = 42;
    M->ContAcessos = 7;
    const char* saudacao = "Ola, mundo!";
    std::fill(M->Memoria.begin() + EndDisplay, M->Memoria.end(), 0);
    std::copy(saudacao, saudacao + std::strlen(saudacao), M->Memoria.begin() + EndDisplay);
    M->Memoria[EndDisplay + 20] = 200; // not a printable code: a blank
    Form->AtualizaTudo();
    Display->AtualizaDisplay();

    const struct {
        const char* Controle;
        const char* Nome;
        QString Valor;
        QAccessible::Role Papel;
    } casos[] = {
        {"LcdR0", "R0", "1234", QAccessible::StaticText},
        {"LcdR7", "R7", "100", QAccessible::StaticText},
        {"BitsR0", "Bits R0", "0000010011010010", QAccessible::StaticText},
        {"LedZ", "Flag Z", "ligada", QAccessible::CheckBox},
        {"LedN", "Flag N", "desligada", QAccessible::CheckBox},
        {"LedI", "IS", "desligada", QAccessible::CheckBox},
        {"LcdInstrucoes", "Instr.", "42", QAccessible::StaticText},
        {"LcdAcessos", "Acessos", "7", QAccessible::StaticText},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.Controle);
        const Leitura l = Le(Form->findChild<QWidget*>(QString::fromLatin1(c.Controle)));
        EXPECT_EQ(l.Nome.toStdString(), c.Nome);
        EXPECT_EQ(l.Valor.toStdString(), c.Valor.toStdString());
        EXPECT_EQ(l.Papel, c.Papel);
    }
    // The value follows the machine.
    M->Reg[0] = 7;
    M->FlagZ = 0;
    Form->AtualizaTudo();
    EXPECT_EQ(Le(Controle<QWidget>("LcdR0")).Valor, QStringLiteral("7"));
    EXPECT_EQ(Le(Controle<QWidget>("LedZ")).Valor, QStringLiteral("desligada"));

    const Leitura d = Le(Display.get());
    EXPECT_EQ(d.Nome, QStringLiteral("Display"));
    const QString esperado = QString::fromLatin1(saudacao).leftJustified(36, QLatin1Char(' '));
    EXPECT_EQ(d.Valor.size(), 36);
    EXPECT_EQ(d.Valor.toStdString(), esperado.toStdString());
}

// A register's readout offers the double click's command as its press action: the
// "Alterar Registrador" box, reached without the mouse. The box opens after the action has
// returned, from the event loop. A readout without a command offers nothing.
TEST_F(Acessibilidade, LeituraDeRegistradorTemAcaoDeAlterar) {
    Mostra();
    QAccessibleActionInterface* r3 =
        QAccessible::queryAccessibleInterface(Controle<QWidget>("LcdR3"))->actionInterface();
    ASSERT_NE(r3, nullptr);
    ASSERT_TRUE(r3->actionNames().contains(QAccessibleActionInterface::pressAction()));
    Dlg.RespostasTexto.push_back("300");
    r3->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_TRUE(Dlg.Perguntas.empty()) << "the box opened inside the action";
    QCoreApplication::processEvents();
    ASSERT_EQ(Dlg.Perguntas.size(), 1u);
    EXPECT_EQ(Dlg.Perguntas[0].Titulo, "Alterar Registrador");
    EXPECT_EQ(M->Reg[3], 300);
    EXPECT_EQ(Le(Controle<QWidget>("LcdR3")).Valor, QStringLiteral("300"));

    QAccessibleInterface* instr = QAccessible::queryAccessibleInterface(Controle<QWidget>("LcdInstrucoes"));
    EXPECT_FALSE(instr->actionInterface() &&
                 instr->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
}

// What the AT-SPI bridge publishes: a readout's and a bit row's number through the value
// interface and their text through a read-only text interface, following the machine after a
// step and after a change of base; an LED is a read-only check box with no number or text.
TEST_F(Acessibilidade, ValorETextoPelasInterfacesDoLeitorDeTela) {
    Mostra();
    Monta(0, {"MOV #1234, R0"});
    Acao("MnuExecPasso")->trigger();
    ASSERT_EQ(M->Reg[0], 1234);
    ASSERT_EQ(M->FlagZ, 0);

    const struct {
        const char* Controle;
        qlonglong Numero; // -1: no value interface
        const char* Texto; // nullptr: no text interface
        double Maximo;
    } casos[] = {
        {"LcdR0", 1234, "1234", 65535},
        {"BitsR0", 1234, "0000010011010010", 65535},
        {"LcdR7", M->Reg[7], nullptr, 65535},
        {"LcdInstrucoes", 1, "1", 9.2233720368547758e18},
        {"LcdAcessos", M->ContAcessos, nullptr, 9.2233720368547758e18},
        {"LedZ", -1, nullptr, 0},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.Controle);
        QAccessibleInterface* i = QAccessible::queryAccessibleInterface(Controle<QWidget>(c.Controle));
        ASSERT_NE(i, nullptr);
        QAccessibleValueInterface* v = i->valueInterface();
        QAccessibleTextInterface* t = i->textInterface();
        if (c.Numero < 0) {
            EXPECT_EQ(v, nullptr);
            EXPECT_EQ(t, nullptr);
            continue;
        }
        ASSERT_NE(v, nullptr);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(v->currentValue().toLongLong(), c.Numero);
        EXPECT_EQ(v->minimumValue().toDouble(), 0);
        EXPECT_EQ(v->maximumValue().toDouble(), c.Maximo);
        const QString esperado = c.Texto ? QString::fromLatin1(c.Texto) : QString::number(c.Numero);
        EXPECT_EQ(t->text(0, -1), esperado);
        EXPECT_EQ(t->characterCount(), esperado.size());
        EXPECT_EQ(t->text(1, 3), esperado.mid(1, 2));
        // Read-only: setting a value changes nothing.
        v->setCurrentValue(7);
        EXPECT_EQ(v->currentValue().toLongLong(), c.Numero);
        EXPECT_TRUE(i->state().readOnly);
    }
    QAccessibleInterface* z = QAccessible::queryAccessibleInterface(Controle<QWidget>("LedZ"));
    EXPECT_EQ(z->role(), QAccessible::CheckBox);
    EXPECT_TRUE(z->state().checkable);
    EXPECT_FALSE(z->state().checked);
    M->FlagZ = 1;
    Form->AtualizaTudo();
    EXPECT_TRUE(z->state().checked);

    // In hexadecimal the readout shows 4D2 and still reads 1234.
    Acao("MnuEditHexadecimal")->trigger();
    QAccessibleInterface* r0 = QAccessible::queryAccessibleInterface(Controle<QWidget>("LcdR0"));
    EXPECT_EQ(r0->textInterface()->text(0, -1), QStringLiteral("4D2"));
    EXPECT_EQ(r0->valueInterface()->currentValue().toLongLong(), 1234);
    M->Reg[0] = 0xFFFF;
    Form->AtualizaTudo();
    EXPECT_EQ(r0->valueInterface()->currentValue().toLongLong(), 65535);
    Acao("MnuEditDecimal")->trigger();
    EXPECT_EQ(r0->textInterface()->text(0, -1), QStringLiteral("65535"));
    EXPECT_EQ(r0->valueInterface()->currentValue().toLongLong(), 65535);
}

// The display is a read-only text of its 36 characters (and keeps them as its description);
// each cell is named by its place and reads as the character it shows.
TEST_F(Acessibilidade, DisplayComoTexto) {
    std::fill(M->Memoria.begin() + EndDisplay, M->Memoria.end(), 0);
    const char* palavra = "Kwarp";
    std::copy(palavra, palavra + 5, M->Memoria.begin() + EndDisplay + 2);
    M->Memoria[EndDisplay + 35] = '!';
    Display->show();
    Display->AtualizaDisplay();
    QAccessibleInterface* d = QAccessible::queryAccessibleInterface(Display.get());
    ASSERT_NE(d, nullptr);
    QAccessibleTextInterface* t = d->textInterface();
    ASSERT_NE(t, nullptr);
    const QString esperado = QStringLiteral("  Kwarp") + QString(28, QLatin1Char(' ')) + QLatin1Char('!');
    EXPECT_EQ(t->characterCount(), 36);
    EXPECT_EQ(t->text(0, -1), esperado);
    EXPECT_EQ(d->text(QAccessible::Description), esperado);
    int inicio = -1, fim = -1;
    EXPECT_EQ(t->textAtOffset(3, QAccessible::WordBoundary, &inicio, &fim).trimmed(),
              QStringLiteral("Kwarp"));

    ASSERT_EQ(d->childCount(), 36);
    for (int k : {0, 2, 35}) {
        SCOPED_TRACE(k);
        QAccessibleInterface* celula = d->child(k);
        ASSERT_NE(celula, nullptr);
        EXPECT_EQ(celula->text(QAccessible::Name), QStringLiteral("Célula ") + QString::number(k + 1));
        ASSERT_NE(celula->textInterface(), nullptr);
        EXPECT_EQ(celula->textInterface()->text(0, -1), esperado.mid(k, 1));
    }
}

// The buttons that show only a picture are named by their command; Rodar is Parar during
// a run, as its hint says.
TEST_F(Acessibilidade, BotoesComNome) {
    Mostra();
    const auto nome = [this](const char* botao) {
        return QAccessible::queryAccessibleInterface(Controle<QToolButton>(botao))->text(QAccessible::Name);
    };
    EXPECT_EQ(nome("SBRodar"), QStringLiteral("Rodar"));
    EXPECT_EQ(nome("SBPasso"), QStringLiteral("Passo"));
    EXPECT_EQ(nome("SBDecimal"), QStringLiteral("0..9"));
    Form->MarcaExecucao();
    EXPECT_EQ(nome("SBRodar"), QStringLiteral("Parar"));
    Form->DesmarcaExecucao();
    EXPECT_EQ(nome("SBRodar"), QStringLiteral("Rodar"));
}

// A menu item's name is its caption as the menu shows it: no underline marks, no key.
TEST_F(Acessibilidade, NomesDosItensDeMenu) {
    const struct {
        const char* Titulo;
        const char* Nome;
    } casos[] = {
        {"&Alterar &PC...", "Alterar PC..."},
        {"Pa&sso", "Passo"},
        {"Salvar &Texto...\tCtrl+T", "Salvar Texto..."},
        {"Rock && Roll", "Rock & Roll"},
        {"Saída", "Saída"},
        {"Fim&", "Fim"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(NomeItemMenu(QString::fromUtf8(c.Titulo)).toStdString(), c.Nome) << c.Titulo;

    // Every item of the menus, as a client walks them from the menu bar.
    QAccessibleInterface* barra = QAccessible::queryAccessibleInterface(Form->menuBar());
    ASSERT_NE(barra, nullptr);
    int itens = 0;
    bool alterarPC = false;
    for (int m = 0; m < barra->childCount(); ++m) {
        QAccessibleInterface* titulo = barra->child(m);
        ASSERT_NE(titulo, nullptr);
        EXPECT_EQ(titulo->parent()->object(), Form->menuBar());
        ASSERT_EQ(titulo->childCount(), 1);
        QAccessibleInterface* menu = titulo->child(0);
        for (int k = 0; k < menu->childCount(); ++k) {
            QAccessibleInterface* item = menu->child(k);
            ASSERT_NE(item, nullptr);
            auto* acao = qobject_cast<QAction*>(item->object());
            ASSERT_NE(acao, nullptr);
            EXPECT_EQ(menu->indexOfChild(item), k);
            EXPECT_EQ(item->parent()->object(), menu->object());
            if (acao->isSeparator()) {
                EXPECT_EQ(item->role(), QAccessible::Separator);
                continue;
            }
            ++itens;
            const QString n = item->text(QAccessible::Name);
            EXPECT_EQ(item->role(), QAccessible::MenuItem);
            EXPECT_FALSE(n.contains(QLatin1Char('&')) || n.contains(QLatin1Char('\t'))) << n.toStdString();
            EXPECT_EQ(item->state().checked, acao->isChecked()) << n.toStdString();
            EXPECT_EQ(item->state().disabled, !acao->isEnabled()) << n.toStdString();
            if (acao->objectName() == QLatin1String("MnuExecAlterarPC")) {
                alterarPC = true;
                EXPECT_EQ(n, QStringLiteral("Alterar PC..."));
                EXPECT_EQ(item->text(QAccessible::Accelerator), acao->shortcut().toString(QKeySequence::NativeText));
            }
        }
    }
    EXPECT_GE(itens, 30);
    EXPECT_TRUE(alterarPC);
}

// A menu command that opens a box runs after the client's action has returned: the box
// answers from the event loop, and the command then does what it does from the menu.
TEST_F(Acessibilidade, ComandoDoMenuDepoisDaAcao) {
    Mostra();
    QAccessibleInterface* item = QAccessible::queryAccessibleInterface(Acao("MnuExecAlterarPC"));
    ASSERT_NE(item, nullptr);
    ASSERT_NE(item->actionInterface(), nullptr);
    ASSERT_EQ(item->actionInterface()->actionNames(), QStringList{QAccessibleActionInterface::pressAction()});
    Dlg.RespostasTexto.push_back("100");
    item->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_TRUE(Dlg.Perguntas.empty()) << "the box opened inside the action";
    QCoreApplication::processEvents();
    ASSERT_EQ(Dlg.Perguntas.size(), 1u);
    EXPECT_EQ(Dlg.Perguntas[0].Titulo, "Alterar PC");
    EXPECT_EQ(M->Reg[7], 100);

    // A disabled item does nothing.
    Acao("MnuExecVoltarPasso")->setEnabled(false);
    QAccessible::queryAccessibleInterface(Acao("MnuExecVoltarPasso"))
        ->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCoreApplication::processEvents();
    EXPECT_EQ(Dlg.Perguntas.size(), 1u);
    EXPECT_EQ(M->Reg[7], 100);
}

// The entry field of each memory window is named by the label beside it, which shows the
// address being edited.
TEST_F(Acessibilidade, CamposDeEnderecoComNome) {
    for (QWidget* janela : {static_cast<QWidget*>(Programa.get()), static_cast<QWidget*>(Dados.get())}) {
        SCOPED_TRACE(janela->objectName().toStdString());
        janela->show();
        auto* campo = janela->findChild<QLineEdit*>(QStringLiteral("EditDado"));
        auto* rotulo = janela->findChild<QLabel*>(QStringLiteral("LblDado"));
        ASSERT_NE(campo, nullptr);
        ASSERT_NE(rotulo, nullptr);
        const QString nome = QAccessible::queryAccessibleInterface(campo)->text(QAccessible::Name);
        EXPECT_FALSE(nome.isEmpty());
        EXPECT_EQ(nome, rotulo->text());
    }
    Form->Painel().ApontaEndereco(10);
    auto* campo = Programa->findChild<QLineEdit*>(QStringLiteral("EditDado"));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(campo)->text(QAccessible::Name), QStringLiteral("[10]:"));
}

// Every row of both memory grids is there for a screen reader, cell by cell, with the text
// the grid shows.
TEST_F(Acessibilidade, GradesExpoemLinhasComoCelulas) {
    M->Memoria[1024] = 77;
    M->Memoria[2] = 0x90; // MOV R1, R2
    M->Memoria[3] = 0x42;
    for (QWidget* janela : {static_cast<QWidget*>(Programa.get()), static_cast<QWidget*>(Dados.get())}) {
        SCOPED_TRACE(janela->objectName().toStdString());
        janela->show();
        auto* grade = janela->findChild<QTableView*>(QStringLiteral("Grid"));
        ASSERT_NE(grade, nullptr);
        QAccessibleInterface* i = QAccessible::queryAccessibleInterface(grade);
        ASSERT_NE(i, nullptr);
        EXPECT_EQ(i->role(), QAccessible::Table);
        QAccessibleTableInterface* tabela = i->tableInterface();
        ASSERT_NE(tabela, nullptr);
        const QAbstractItemModel* modelo = grade->model();
        EXPECT_EQ(tabela->rowCount(), modelo->rowCount());
        EXPECT_GE(tabela->rowCount(), 65536);
        EXPECT_EQ(tabela->columnCount(), modelo->columnCount());
        for (int linha : {0, 2, 1024, 65535})
            for (int coluna = 0; coluna < modelo->columnCount(); ++coluna) {
                QAccessibleInterface* celula = tabela->cellAt(linha, coluna);
                ASSERT_NE(celula, nullptr) << linha << ", " << coluna;
                EXPECT_EQ(celula->role(), QAccessible::Cell);
                EXPECT_EQ(celula->text(QAccessible::Name),
                          modelo->index(linha, coluna).data().toString())
                    << linha << ", " << coluna;
            }
    }
}

// Tab goes through the focusable controls of each window from top to bottom, and left to
// right within a row. The main window's keys go to the simulated keyboard and its commands
// to the menus, so it has no Tab stops of its own.
TEST_F(Acessibilidade, FocoSegueADisposicao) {
    Mostra();
    for (QWidget* janela : {static_cast<QWidget*>(Form.get()), static_cast<QWidget*>(Programa.get()),
                            static_cast<QWidget*>(Dados.get())}) {
        SCOPED_TRACE(janela->objectName().toStdString());
        janela->show();
        std::vector<QWidget*> ordem;
        for (QWidget* w = janela->nextInFocusChain(); w != janela; w = w->nextInFocusChain())
            if ((w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(janela) && w->isEnabled() &&
                janela->isAncestorOf(w))
                ordem.push_back(w);
        // The main window keeps the keyboard for the simulated machine: no Tab stops there.
        if (janela != Form.get()) {
            EXPECT_GE(ordem.size(), 2u);
        }
        for (size_t k = 1; k < ordem.size(); ++k) {
            const QPoint a = ordem[k - 1]->mapTo(janela, QPoint(0, 0));
            const QPoint b = ordem[k]->mapTo(janela, QPoint(0, 0));
            // The next control starts lower, or on the same row further right.
            const bool mesmaLinha = std::abs(a.y() - b.y()) < 8;
            EXPECT_TRUE(mesmaLinha ? b.x() > a.x() : b.y() > a.y())
                << ordem[k - 1]->objectName().toStdString() << " (" << a.x() << ", " << a.y()
                << ") before " << ordem[k]->objectName().toStdString() << " (" << b.x() << ", "
                << b.y() << ")";
        }
    }
}

// Every command of the main window is in a menu that a key opens (Alt and its underlined
// letter), every button has its menu item, and the registers' "Alterar" boxes are the
// readouts' press actions (above).
TEST_F(Acessibilidade, ComandosAoAlcanceDoTeclado) {
    for (QAction* menu : Form->menuBar()->actions()) {
        SCOPED_TRACE(menu->text().toStdString());
        EXPECT_TRUE(menu->text().contains(QLatin1Char('&')));
    }
    for (const char* item : {"MnuExecRodar", "MnuExecPasso", "MnuEditDecimal", "MnuEditHexadecimal",
                             "MnuExecAlterarPC"}) {
        SCOPED_TRACE(item);
        QAction* a = Form->findChild<QAction*>(QString::fromLatin1(item));
        ASSERT_NE(a, nullptr);
        EXPECT_TRUE(a->text().contains(QLatin1Char('&')) || !a->shortcut().isEmpty());
    }
}

} // namespace
} // namespace kwarp16::teste
