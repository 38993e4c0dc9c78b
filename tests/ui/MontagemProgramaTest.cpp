// Montar Programa, Remontar (F5) and the automatic reassembly from the main window, and the
// list of errors.
#include "JanelaPrincipal.h"
#include "files/ArquivoFonte.h"
#include "ui/MontagemForm.h"

#include <QLabel>
#include <QListWidget>
#include <QSignalSpy>

#include <filesystem>
#include <fstream>

#include <unistd.h>

namespace kwarp16::teste {
namespace {

class MontagemPrograma : public JanelasCompanheiras {
  protected:
    void SetUp() override {
        JanelasCompanheiras::SetUp();
        Mostra();
        FFonte = std::filesystem::path(::testing::TempDir()) /
                 ("kwarp16-montagem-" + std::to_string(::getpid()) + ".asm");
    }
    void TearDown() override {
        std::filesystem::remove(FFonte);
        JanelasCompanheiras::TearDown();
    }
    void Escreve(const std::string& texto) { std::ofstream(FFonte, std::ios::binary) << texto; }
    TMontagemForm* FormErros() {
        return Form->findChild<TMontagemForm*>(QStringLiteral("MontagemForm"));
    }

    std::filesystem::path FFonte;
};

TEST_F(MontagemPrograma, MontaCarregaComoUmaCargaESelecionaOPrimeiroEndereco) {
    M->Memoria[5] = 99;
    M->Reg[3] = 1234;
    M->Reg[7] = 40;
    M->MemoriaModificada = true;
    Escreve(".org 300\ninicio: MOV #1, R0\nfim:    HLT\n");
    Dlg.RespostasArquivo = {FFonte.string()};
    Form->activateWindow();
    QTest::keyClick(Form.get(), Qt::Key_M, Qt::ControlModifier);
    ASSERT_EQ(Dlg.DialogosArquivo.size(), 1u);
    EXPECT_EQ(Dlg.DialogosArquivo[0].Titulo, "Montar programa");

    EXPECT_EQ(M->Memoria[5], 0); // the whole memory is the source's image
    EXPECT_EQ(M->Memoria[300], 0x93);
    EXPECT_EQ(M->Memoria[304], 0xF0);
    EXPECT_EQ(M->Reg[3], 1234); // registers and PC stay, as after a load
    EXPECT_EQ(M->Reg[7], 40);
    EXPECT_FALSE(M->MemoriaModificada);
    EXPECT_EQ(Programa->LinhaAtual(), 301);
    EXPECT_EQ(Status(), "Programa " + FFonte.filename().string() + " montado: 5 bytes, 2 rótulos.");

    // F5 assembles the same file again, without asking.
    Escreve(".org 10\nNOP\nHLT\n");
    QTest::keyClick(Form.get(), Qt::Key_F5);
    EXPECT_EQ(Dlg.DialogosArquivo.size(), 1u);
    EXPECT_EQ(M->Memoria[300], 0);
    EXPECT_EQ(M->Memoria[11], 0xF0);
    EXPECT_EQ(Programa->LinhaAtual(), 11);
}

TEST_F(MontagemPrograma, ErrosNaoTocamAMemoriaEListamAsLinhas) {
    M->Memoria[0] = 42;
    M->MemoriaModificada = true;
    Escreve("        NOP\n\tMOV R9, R0\n        BR longe\n");
    Dlg.RespostasArquivo = {FFonte.string()};
    Acao("MnuArqMontar")->trigger();
    EXPECT_EQ(M->Memoria[0], 42);
    EXPECT_TRUE(M->MemoriaModificada);
    EXPECT_EQ(Status(), "ERRO: 2 erros na montagem de " + FFonte.filename().string() +
                            "; a memória não foi alterada.");

    TMontagemForm* form = FormErros();
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->isVisible());
    auto* lista = form->findChild<QListWidget*>(QStringLiteral("ListaErros"));
    ASSERT_EQ(lista->count(), 2);
    EXPECT_EQ(lista->item(1)->text().toStdString(), "3:12: Rótulo indefinido (longe).");
    // Enter on a row shows its line with a mark under the column, and the list stays open.
    lista->setCurrentRow(1);
    QTest::keyClick(lista, Qt::Key_Up);
    QTest::keyClick(lista, Qt::Key_Return);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->findChild<QLabel*>(QStringLiteral("LblLinha"))->text().toStdString(),
              "Linha 2:\n\tMOV R9, R0\n\t    ^");
    QTest::keyClick(lista, Qt::Key_Down);
    QTest::keyClick(lista, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->findChild<QLabel*>(QStringLiteral("LblLinha"))->text().toStdString(),
              "Linha 3:\n        BR longe\n           ^");
    // It opens at a modest size, on the screen.
    const QRect area = form->screen()->availableGeometry();
    EXPECT_TRUE(area.contains(form->frameGeometry()))
        << form->x() << "," << form->y() << " " << form->width() << "x" << form->height();
    EXPECT_LE(form->width(), 560);
    EXPECT_LE(form->height(), 300);

    // Once the source is right, the list goes away.
    Escreve("HLT\n");
    Acao("MnuArqRemontar")->trigger();
    EXPECT_EQ(M->Memoria[0], 0xF0);
    EXPECT_FALSE(form->isVisible());
}

TEST_F(MontagemPrograma, RemontaSozinhoQuandoOArquivoMuda) {
    Escreve("HLT\n");
    Dlg.RespostasArquivo = {FFonte.string()};
    Acao("MnuArqMontar")->trigger();
    ASSERT_EQ(M->Memoria[0], 0xF0);
    QAction* automatico = Acao("MnuArqRemontarAuto");
    EXPECT_TRUE(automatico->isCheckable());
    EXPECT_FALSE(automatico->isChecked()); // off by default

    // Unchecked, a change on disk changes nothing.
    Escreve("NOP\nNOP\n.byte 7\n");
    QTest::qWait(400);
    EXPECT_EQ(M->Memoria[2], 0);

    automatico->setChecked(true);
    Escreve("NOP\nNOP\n.byte 8\n");
    EXPECT_TRUE(QTest::qWaitFor([&] { return M->Memoria[2] == 8; }, 5000));
    // A file replaced by a new one, as many editors save, is still followed.
    const auto novo = FFonte.string() + ".novo";
    std::ofstream(novo, std::ios::binary) << ".byte 9\n";
    std::filesystem::rename(novo, FFonte);
    EXPECT_TRUE(QTest::qWaitFor([&] { return M->Memoria[0] == 9; }, 5000));
}

TEST(TrechoDoErroTest, MarcaAColunaEmCaracteres) {
    EXPECT_EQ(TrechoDoErro("a\nçã: FOO\n", {2, 5, ""}), "çã: FOO\n    ^");
    EXPECT_EQ(TrechoDoErro("x\r\ny", {1, 1, ""}), "x\n^");
    EXPECT_EQ(TrechoDoErro("x", {3, 1, ""}), "");
}

} // namespace
} // namespace kwarp16::teste
