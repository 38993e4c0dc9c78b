// The region dialog of Salvar Texto: its layout, the defaults at every opening, the check at
// every close attempt with its messages and focus, and how each way of closing treats them.
#include "ui/SalvarTextoForm.h"

#include "machine/Maquina.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>

namespace kwarp16 {
namespace {

// Converts to UTF-8, so texts compare directly with the accented literals here and failures print
// readably.
std::string Str(const QString& s) {
    return s.toStdString();
}

// Each test gets a new machine and a dialog bound to it. The declaration order matters: the dialog
// is built from the machine, so the machine must be constructed first and destroyed last.
class JanelaSalvarTexto : public ::testing::Test {
  protected:
    std::unique_ptr<Maquina> m = std::make_unique<Maquina>();
    TSalvarTextoForm F{*m};

    // Program start, program end, data start, data end: Textos, Digita, Valores and the case
    // tables below all index by this order, so a change here must be made in all of them.
    std::array<QLineEdit*, 4> Campos() const {
        return {F.EditInicioP, F.EditFimP, F.EditInicioD, F.EditFimD};
    }
    std::array<std::string, 4> Textos() const {
        std::array<std::string, 4> r;
        for (int i = 0; i < 4; ++i)
            r[i] = Str(Campos()[i]->text());
        return r;
    }
    // Replaces the whole content of the four fields without key events, so focus plays no part and
    // invalid text can be entered freely.
    void Digita(const std::array<const char*, 4>& textos) {
        for (int i = 0; i < 4; ++i)
            Campos()[i]->setText(QString::fromUtf8(textos[i]));
    }
    // The numbers the dialog last read, which can differ from the field texts: typing alone does
    // not change them, a check does.
    std::array<int32_t, 4> Valores() const { return {F.IniP, F.FimP, F.IniD, F.FimD}; }
    // The numbers are the same in both bases and only the texts differ: 1023 shows as 3FF and
    // 65000 as FDE8. The extra parentheses around the arrays keep their commas from splitting the
    // macro's arguments.
    void ExpectPadrao(bool decimal) {
        EXPECT_EQ(Textos(), decimal ? (std::array<std::string, 4>{"0", "1023", "65000", "65535"})
                                    : (std::array<std::string, 4>{"0", "3FF", "FDE8", "FFFF"}));
        EXPECT_EQ(Valores(), (std::array<int32_t, 4>{0, 1023, 65000, 65535}));
        EXPECT_EQ(Str(F.LblInfo->text()), "");
        EXPECT_EQ(F.focusWidget(), F.EditInicioP);
    }
};

TEST_F(JanelaSalvarTexto, Disposicao) {
    F.show();
    EXPECT_EQ(Str(F.windowTitle()), "Salvar Texto");
    EXPECT_EQ(F.size(), QSize(409, 121));
    // Equal minimum and maximum sizes mean that the user cannot resize the dialog.
    EXPECT_EQ(F.minimumSize(), F.maximumSize());
    EXPECT_TRUE(F.font().families().contains("MS Sans Serif"));
    EXPECT_TRUE(F.font().families().contains("Liberation Sans"));
    const Qt::WindowFlags flags = F.windowFlags();
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint |
                          Qt::WindowContextHelpButtonHint));

    const struct {
        QWidget* Controle;
        QWidget* Dono;
        QRect Lugar;
    } controles[] = {
        {F.GrpPrograma, &F, {8, 8, 153, 89}},
        {F.EditInicioP, F.GrpPrograma, {96, 24, 49, 21}},
        {F.EditFimP, F.GrpPrograma, {96, 56, 49, 21}},
        {F.GrpDados, &F, {176, 8, 153, 89}},
        {F.EditInicioD, F.GrpDados, {96, 24, 49, 21}},
        {F.EditFimD, F.GrpDados, {96, 56, 49, 21}},
        {F.BtnOk, &F, {344, 16, 57, 25}},
        {F.BtnCancel, &F, {344, 48, 57, 25}},
    };
    // Geometry is relative to the parent, so the owner is checked along with it: EditInicioP at
    // (96, 24) inside a group at (8, 8) stands at (104, 32) in the dialog.
    for (const auto& c : controles) {
        SCOPED_TRACE(Str(c.Controle->objectName()));
        EXPECT_EQ(c.Controle->parentWidget(), c.Dono);
        EXPECT_EQ(c.Controle->geometry(), c.Lugar);
    }
    const struct {
        QLabel* Rotulo;
        QWidget* Dono;
        QPoint Lugar;
        const char* Texto;
    } rotulos[] = {
        {F.LblInicioP, F.GrpPrograma, {8, 24}, "Endereço Inicial:"},
        {F.LblFimP, F.GrpPrograma, {8, 56}, "Endereço Final:"},
        {F.LblInicioD, F.GrpDados, {8, 24}, "Endereço Inicial:"},
        {F.LblFimD, F.GrpDados, {8, 56}, "Endereço Final:"},
        {F.LblInfo, &F, {8, 104}, ""},
    };
    for (const auto& r : rotulos) {
        SCOPED_TRACE(r.Texto);
        EXPECT_EQ(r.Rotulo->parentWidget(), r.Dono);
        EXPECT_EQ(r.Rotulo->pos(), r.Lugar);
        EXPECT_EQ(Str(r.Rotulo->text()), r.Texto);
    }
    EXPECT_EQ(Str(F.GrpPrograma->title()), "Região do Programa:");
    EXPECT_EQ(Str(F.GrpDados->title()), "Região de Dados:");
    EXPECT_EQ(Str(F.BtnOk->text()), "Ok");
    EXPECT_EQ(Str(F.BtnCancel->text()), "Cancelar");
    EXPECT_TRUE(F.BtnOk->isDefault());
    // The longest message fits on the info line.
    F.LblInfo->setText("ERRO: Endereço incial do programa incorreto.");
    EXPECT_LE(F.LblInfo->sizeHint().width(), F.LblInfo->width());
}

// Every opening shows the defaults in the current base, whatever was typed or read before.
TEST_F(JanelaSalvarTexto, CadaAberturaComecaDosValoresPadrao) {
    // The same dialog is reopened with the base switched in both directions, so texts left over
    // from the other base would show up as a failure.
    for (bool decimal : {true, false, true}) {
        SCOPED_TRACE(decimal ? "decimal" : "hexadecimal");
        // Set before show(), since the opening is what writes the defaults in the current base.
        m->BaseDecimal = decimal;
        F.show();
        ExpectPadrao(decimal);
        // Single digits below 10 read the same in decimal and hexadecimal, so one set of expected
        // numbers serves both bases.
        Digita({"5", "6", "7", "8"});
        F.BtnOk->click();
        // The loop stops here if the dialog stayed open, because the next show() would then not be
        // a new opening.
        ASSERT_FALSE(F.isVisible());
        EXPECT_EQ(F.result(), QDialog::Accepted);
        EXPECT_EQ(Valores(), (std::array<int32_t, 4>{5, 6, 7, 8}));
        // Leaves a stale message for the next pass, where ExpectPadrao requires the line to be
        // empty again.
        F.LblInfo->setText("x");
    }
}

TEST_F(JanelaSalvarTexto, OkParaNoPrimeiroCampoInvalidoComSuaMensagemEFoco) {
    // The base stays decimal, so "abc" is not a number here. A number out of range is stored
    // before it is refused (70000, 65536), while unreadable or empty text is stored as -65535. In
    // the first row the check stops at 70000, so the other three values keep their defaults
    // although two of those fields are invalid too.
    const struct {
        std::array<const char*, 4> Textos;
        int Campo;
        const char* Mensagem;
        std::array<int32_t, 4> Valores; // read up to the refused one; the rest as they were
    } casos[] = {
        {{"70000", "zz", "-70000", ""},
         0,
         "ERRO: Endereço incial do programa incorreto.",
         {70000, 1023, 65000, 65535}},
        {{"10", "65536", "zz", "zz"},
         1,
         "ERRO: Endereço final do programa incorreto.",
         {10, 65536, 65000, 65535}},
        {{"10", "20", "abc", "zz"},
         2,
         "ERRO: Endereço inicial dos dados incorreto.",
         {10, 20, -65535, 65535}},
        {{"10", "20", "30", ""},
         3,
         "ERRO: Endereço final dos dados incorreto.",
         {10, 20, 30, -65535}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.Mensagem);
        F.show();
        Digita(c.Textos);
        F.BtnOk->click();
        EXPECT_TRUE(F.isVisible());
        EXPECT_EQ(Str(F.LblInfo->text()), c.Mensagem);
        EXPECT_EQ(F.focusWidget(), Campos()[c.Campo]);
        EXPECT_EQ(Valores(), c.Valores);
        // The typed texts stay for the user to correct.
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(Textos()[i], c.Textos[i]);
        // Cancelar closes even over the refused field, so the next case begins with a real opening
        // and the default values its expected numbers rely on.
        F.BtnCancel->click();
        ASSERT_FALSE(F.isVisible());
    }
}

TEST_F(JanelaSalvarTexto, RegioesNaoTemAOrdemConferidaESeguemABase) {
    m->BaseDecimal = false;
    F.show();
    // Both regions end before they start (65535 to 0, 255 to 10) and are still accepted.
    // Lower-case digits are read as well.
    Digita({"FFFF", "0", "ff", "a"});
    F.BtnOk->click();
    EXPECT_FALSE(F.isVisible());
    EXPECT_EQ(F.result(), QDialog::Accepted);
    EXPECT_EQ(Valores(), (std::array<int32_t, 4>{65535, 0, 255, 10}));
}

// Cancelar and Escape restore the defaults first, so they close even over an invalid field;
// the title-bar close button does not, so an invalid field keeps the dialog open.
TEST_F(JanelaSalvarTexto, CadaModoDeFecharSobreUmCampoInvalido) {
    // The lambdas capture by reference and act only when called in the loop, after the dialog is
    // shown and filled.
    const struct {
        const char* Nome;
        std::function<void()> Fecha;
        bool Fechou;
    } casos[] = {
        {"Cancelar", [&] { F.BtnCancel->click(); }, true},
        {"Escape", [&] { QTest::keyClick(F.EditFimD, Qt::Key_Escape); }, true},
        {"close button", [&] { F.close(); }, false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.Nome);
        F.show();
        // Only the last field is out of range, so the check passes the first three and stores 1, 2
        // and 3 before it stops at EditFimD.
        Digita({"1", "2", "3", "70000"});
        c.Fecha();
        if (c.Fechou) {
            EXPECT_FALSE(F.isVisible());
            EXPECT_EQ(F.result(), QDialog::Rejected);
            EXPECT_EQ(Textos(), (std::array<std::string, 4>{"0", "1023", "65000", "65535"}));
            EXPECT_EQ(Valores(), (std::array<int32_t, 4>{0, 1023, 65000, 65535}));
            EXPECT_EQ(Str(F.LblInfo->text()), "");
        } else {
            EXPECT_TRUE(F.isVisible());
            EXPECT_EQ(Str(F.LblInfo->text()), "ERRO: Endereço final dos dados incorreto.");
            EXPECT_EQ(F.focusWidget(), F.EditFimD);
            EXPECT_EQ(Textos()[3], "70000");
            EXPECT_EQ(Valores(), (std::array<int32_t, 4>{1, 2, 3, 70000}));
            // A plain reject() goes through the same check as the close button. Restoring the
            // defaults belongs to Cancelar and Escape, not to rejection itself.
            F.reject(); // still refused: the field is still invalid
            EXPECT_TRUE(F.isVisible());
            // The refused dialog must be closed this way, or the assertion below would end the
            // test before later cases could run.
            F.BtnCancel->click();
        }
        ASSERT_FALSE(F.isVisible());
    }
}

TEST_F(JanelaSalvarTexto, BotaoFecharComCamposValidosFechaComoCancelarEOsMantem) {
    F.show();
    Digita({"1", "2", "3", "4"});
    // With valid fields the check lets the close through. The result is Rejected, as with
    // Cancelar, but the typed texts are not put back to the defaults.
    F.close();
    EXPECT_FALSE(F.isVisible());
    EXPECT_EQ(F.result(), QDialog::Rejected);
    EXPECT_EQ(Textos(), (std::array<std::string, 4>{"1", "2", "3", "4"}));
}

// The modal question the Salvar Texto command asks through.
TEST_F(JanelaSalvarTexto, PerguntaRegioesSoDaAsRegioesDepoisDoOk) {
    // Esperado is empty for the ways of closing that must give no regions, even when the four
    // fields hold valid addresses.
    const struct {
        const char* Nome;
        std::function<void()> Responde;
        std::optional<RegioesTexto> Esperado;
    } casos[] = {
        {"Ok",
         [&] {
             Digita({"1", "2", "3", "4"});
             F.BtnOk->click();
         },
         RegioesTexto{1, 2, 3, 4}},
        {"Ok after correcting a field",
         [&] {
             // The first Ok is refused at "x" and leaves the question open, so the second Ok,
             // after the correction to 9, answers the same call.
             Digita({"1", "x", "3", "4"});
             F.BtnOk->click();
             F.EditFimP->setText("9");
             F.BtnOk->click();
         },
         RegioesTexto{1, 9, 3, 4}},
        {"Cancelar",
         [&] {
             Digita({"1", "2", "3", "4"});
             F.BtnCancel->click();
         },
         std::nullopt},
        {"close button", [&] { F.close(); }, std::nullopt},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.Nome);
        bool respondeu = false;
        // Queued before the question is asked, because PerguntaRegioes blocks until the dialog
        // closes; the timer fires inside its event loop. Capturing locals by reference works since
        // the call returns within the same iteration.
        QTimer::singleShot(0, &F, [&] {
            respondeu = true;
            c.Responde();
            if (F.isVisible()) F.BtnCancel->click(); // never leave the test hanging
        });
        const auto r = PerguntaRegioes(F);
        // Shows that the answer really came from the timer while the question was open, not from a
        // call that returned at once.
        EXPECT_TRUE(respondeu);
        // Must stop the test on a mismatch: the comparison below dereferences both optionals after
        // testing only r.
        ASSERT_EQ(r.has_value(), c.Esperado.has_value());
        if (r) {
            EXPECT_EQ((std::array<int32_t, 4>{r->IniP, r->FimP, r->IniD, r->FimD}),
                      (std::array<int32_t, 4>{c.Esperado->IniP, c.Esperado->FimP, c.Esperado->IniD,
                                              c.Esperado->FimD}));
        }
    }
}

} // namespace
} // namespace kwarp16
