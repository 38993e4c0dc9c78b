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
#include <QMenuBar>
#include <QTableView>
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
        {"LedZ", "Flag Z", "ligada", QAccessible::Indicator},
        {"LedN", "Flag N", "desligada", QAccessible::Indicator},
        {"LedI", "IS", "desligada", QAccessible::Indicator},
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
// "Alterar Registrador" box, reached without the mouse. A readout without a command offers
// nothing.
TEST_F(Acessibilidade, LeituraDeRegistradorTemAcaoDeAlterar) {
    Mostra();
    QAccessibleActionInterface* r3 =
        QAccessible::queryAccessibleInterface(Controle<QWidget>("LcdR3"))->actionInterface();
    ASSERT_NE(r3, nullptr);
    ASSERT_TRUE(r3->actionNames().contains(QAccessibleActionInterface::pressAction()));
    Dlg.RespostasTexto.push_back("300");
    r3->doAction(QAccessibleActionInterface::pressAction());
    ASSERT_EQ(Dlg.Perguntas.size(), 1u);
    EXPECT_EQ(Dlg.Perguntas[0].Titulo, "Alterar Registrador");
    EXPECT_EQ(M->Reg[3], 300);
    EXPECT_EQ(Le(Controle<QWidget>("LcdR3")).Valor, QStringLiteral("300"));

    QAccessibleInterface* instr = QAccessible::queryAccessibleInterface(Controle<QWidget>("LcdInstrucoes"));
    EXPECT_FALSE(instr->actionInterface() &&
                 instr->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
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
