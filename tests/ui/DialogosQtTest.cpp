// The Qt dialogs: the input box's Cancel giving back the initial text, the input query,
// the confirmation answers, and the file dialogs' filters.
#include "ui/DialogosQt.h"
#include "files/ArquivoMemoria.h"
#include "files/SalvaTexto.h"
#include "support/PastaTemporaria.h"

#include <QApplication>
#include <QComboBox>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QScreen>
#include <QTreeView>
#include <QDialogButtonBox>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>

namespace kwarp16 {
namespace {

// Acts on the modal dialog once it is open.
void QuandoAbrir(std::function<void(QWidget*)> f) {
    // The dialog calls block, so this is called first; the zero timer then fires inside the
    // dialog's own event loop. The function is captured by copy because QuandoAbrir has returned
    // by then.
    QTimer::singleShot(0, [f] {
        QWidget* modal = QApplication::activeModalWidget();
        ASSERT_NE(modal, nullptr);
        f(modal);
    });
}

// Answers an input dialog: a text is typed and accepted, and a null pointer stands for Cancel.
void Responde(QWidget* modal, const QString* texto) {
    auto* dialogo = qobject_cast<QInputDialog*>(modal);
    ASSERT_NE(dialogo, nullptr);
    if (texto) {
        dialogo->setTextValue(*texto);
        dialogo->accept();
    } else {
        dialogo->reject();
    }
}

TEST(DialogosQt, InputBoxEInputQuery) {
    DialogosQt d;
    const QString novo = QStringLiteral("123");
    // Capturing locals by reference works here because the callback runs while InputBox below is
    // still blocking, so they are alive.
    QuandoAbrir([&](QWidget* m) {
        EXPECT_EQ(m->windowTitle(), "Alterar PC");
        EXPECT_EQ(static_cast<QInputDialog*>(m)->labelText(), "Digite o novo valor do PC:");
        EXPECT_EQ(static_cast<QInputDialog*>(m)->textValue(), "40");
        Responde(m, &novo);
    });
    EXPECT_EQ(d.InputBox("Alterar PC", "Digite o novo valor do PC:", "40"), "123");
    QuandoAbrir([](QWidget* m) { Responde(m, nullptr); });
    EXPECT_EQ(d.InputBox("Alterar PC", "Digite o novo valor do PC:", "40"), "40")
        << "Cancel gives back the initial text";

    std::string texto = "0";
    QuandoAbrir([](QWidget* m) { Responde(m, nullptr); });
    // Unlike InputBox, this one tells Cancel apart by returning false, and the caller's text must
    // stay as it was.
    EXPECT_FALSE(d.InputQuery("Zerar Memória", "Digite o endereço inicial:", texto));
    EXPECT_EQ(texto, "0");
    QuandoAbrir([&](QWidget* m) { Responde(m, &novo); });
    EXPECT_TRUE(d.InputQuery("Zerar Memória", "Digite o endereço inicial:", texto));
    EXPECT_EQ(texto, "123");
}

TEST(DialogosQt, ConfirmacoesEInformacao) {
    DialogosQt d;
    struct Caso {
        QMessageBox::StandardButton Botao; // NoButton: closed with Esc
        Resposta Esperada;
    };
    const Caso casos[] = {{QMessageBox::Yes, Resposta::Sim},
                          {QMessageBox::No, Resposta::Nao},
                          {QMessageBox::Cancel, Resposta::Cancelar},
                          {QMessageBox::NoButton, Resposta::Cancelar}};
    // Esc clicks no button, yet it must count as Cancelar, so that closing the question is not
    // taken for a yes or a no.
    for (const Caso& c : casos) {
        QuandoAbrir([&](QWidget* m) {
            auto* caixa = qobject_cast<QMessageBox*>(m);
            ASSERT_NE(caixa, nullptr);
            EXPECT_EQ(caixa->icon(), QMessageBox::Question);
            if (c.Botao == QMessageBox::NoButton) {
                QTest::keyClick(caixa, Qt::Key_Escape);
            } else {
                caixa->button(c.Botao)->click();
            }
        });
        EXPECT_EQ(d.ConfirmaSimNaoCancela("Deseja salvá-la ?"), c.Esperada) << int(c.Botao);
    }
    QuandoAbrir([](QWidget* m) { static_cast<QMessageBox*>(m)->button(QMessageBox::No)->click(); });
    EXPECT_FALSE(d.ConfirmaSimNao("Deseja recarregar ?"));

    QString mostrado;
    QuandoAbrir([&](QWidget* m) {
        auto* caixa = static_cast<QMessageBox*>(m);
        mostrado = caixa->text();
        EXPECT_EQ(caixa->icon(), QMessageBox::Information);
        caixa->button(QMessageBox::Ok)->click();
    });
    // The CR LF pairs must reach the box as plain line feeds.
    d.MostraInformacao("Linha 1\r\nLinha 2\r\n");
    EXPECT_EQ(mostrado, "Linha 1\nLinha 2\n");
}

TEST(DialogosQt, FiltrosDosDialogosDeArquivo) {
    EXPECT_EQ(FiltrosQt(DialogoAbrirMemoria()),
              QStringList({"Arquivos de memória (*.mem)", "Todos os arquivos (*.*)"}));
    EXPECT_EQ(FiltrosQt(DialogoSalvarTexto()),
              QStringList({"Arquivos texto (*.txt)", "Todos os arquivos (*.*)"}));
    // A dialog with a single filter gets no every-file entry added, and the pattern keeps its
    // capitals.
    DialogoArquivo sem{"t", {{"Imagens", "*.IMG"}}, "img", ""};
    EXPECT_EQ(FiltrosQt(sem), QStringList({"Imagens (*.IMG)"}));
}

// The file chooser types what it lists by name alone, in Portuguese: a file is never read
// for it. Its every-file filter reads "(*.*)" and lists names without a dot too, whether the
// user picks it or the program selects it again.
TEST(DialogosQt, ArquivosTipadosPeloNomeETodosOsArquivos) {
    teste::TPastaTemporaria pasta;
    // What a look inside would call a PNG picture.
    const std::string png = std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16) + std::string(64, '\1');
    // The three files hold the same PNG bytes, so any difference in their types can come only from
    // their names.
    for (const char* nome : {"foto.mem", "LEIAME", "notas.xyz"})
        std::ofstream(pasta / nome, std::ios::binary) << png;
    std::filesystem::create_directory(pasta.Caminho() / "sub");
    const QString raiz = QString::fromStdString(pasta.Caminho().string());

    TDialogoArquivo dialogo(nullptr, DialogoAbrirMemoria(), false);
    dialogo.setDirectory(raiz);
    auto* modelo = dialogo.findChild<QFileSystemModel*>();
    ASSERT_NE(modelo, nullptr);
    const auto linhas = [&] { return modelo->rowCount(modelo->index(raiz)); };
    // Asks the dialog's own model for the text of its type column, by full path.
    const auto tipo = [&](const char* nome) {
        return modelo->type(modelo->index(raiz + QLatin1Char('/') + QLatin1String(nome)));
    };
    // The model lists the folder in the background, so the test waits for the rows. Two are
    // expected: the folder "sub", which the filter does not hide, and foto.mem.
    ASSERT_TRUE(QTest::qWaitFor([&] { return linhas() == 2; }, 10000)) << linhas();
    EXPECT_EQ(tipo("sub"), "Pasta");
    EXPECT_EQ(tipo("foto.mem"), "Arquivo de memória");

    auto* tipos = dialogo.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    ASSERT_NE(tipos, nullptr);
    // A key press makes the combo box report a choice by the user; setting the index from code
    // would not send that signal.
    QTest::keyClick(tipos, Qt::Key_Down); // as the user picks the next filter
    EXPECT_EQ(tipos->currentText(), "Todos os arquivos (*.*)");
    // Now four rows: the folder and all three files, LEIAME included although its name has no dot.
    ASSERT_TRUE(QTest::qWaitFor([&] { return linhas() == 4; }, 10000)) << linhas();
    EXPECT_EQ(tipo("LEIAME"), "Arquivo");
    // An extension without a name of its own is shown in capitals after "Arquivo"; a name without
    // one is plain "Arquivo".
    EXPECT_EQ(tipo("notas.xyz"), "Arquivo XYZ");

    TDialogoArquivo outro(nullptr, DialogoAbrirMemoria(), false);
    outro.setDirectory(raiz);
    // Same filter as above, but chosen by the program after the folder is set; it must list the
    // same four rows.
    outro.SelecionaFiltro(QStringLiteral("Todos os arquivos (*.*)"));
    auto* modeloOutro = outro.findChild<QFileSystemModel*>();
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return modeloOutro->rowCount(modeloOutro->index(raiz)) == 4; }, 10000));
}

// The chooser opens showing its columns whole: a memory image's size, type and date fit their
// columns, the titles too, and the dialog is no larger than the screen.
TEST(DialogosQt, ArquivoMostraAsColunasInteiras) {
    teste::TPastaTemporaria pasta;
    std::ofstream(pasta / "programa.mem", std::ios::binary) << std::string(65540, '\3');
    const QString raiz = QString::fromStdString(pasta.Caminho().string());
    // Opening and saving are both tried, since each must show its columns whole.
    for (bool salvar : {false, true}) {
        TDialogoArquivo dialogo(nullptr, DialogoAbrirMemoria(), salvar);
        dialogo.setDirectory(raiz);
        dialogo.show();
        auto* modelo = dialogo.findChild<QFileSystemModel*>();
        auto* arvore = dialogo.findChild<QTreeView*>(QStringLiteral("treeView"));
        ASSERT_TRUE(modelo && arvore);
        const QModelIndex arquivo = modelo->index(raiz + QStringLiteral("/programa.mem"));
        // Until the file is listed its cells have no text, and the width checks would prove
        // nothing.
        ASSERT_TRUE(QTest::qWaitFor([&] { return modelo->rowCount(modelo->index(raiz)) == 1; }, 10000));
        // Columns 1 to 3 are size, type and date; the name in column 0 is checked separately
        // below.
        for (int coluna = 1; coluna <= 3; ++coluna) {
            const QString texto = modelo->data(arquivo.siblingAtColumn(coluna)).toString();
            const QString titulo = modelo->headerData(coluna, Qt::Horizontal).toString();
            // Must be strictly wider than the text, since a cell also needs some margin around it.
            const int cabe = arvore->header()->sectionSize(coluna);
            EXPECT_GT(cabe, arvore->fontMetrics().horizontalAdvance(texto)) << texto.toStdString();
            EXPECT_GT(cabe, arvore->header()->fontMetrics().horizontalAdvance(titulo))
                << titulo.toStdString();
        }
        EXPECT_EQ(modelo->data(arquivo.siblingAtColumn(2)).toString(), "Arquivo de memória");
        EXPECT_GE(arvore->header()->sectionSize(0), arvore->fontMetrics().horizontalAdvance(
                                                        QStringLiteral("programa.mem")));
        // The available area leaves out panels and taskbars, and the dialog is measured with its
        // window frame.
        const QRect area = dialogo.screen()->availableGeometry();
        EXPECT_LE(dialogo.frameGeometry().width(), area.width());
        EXPECT_LE(dialogo.frameGeometry().height(), area.height());
    }
}

// /proc/kmsg blocks a reader until the kernel logs something, and as root it can be read:
// listing /proc must not read it.
TEST(DialogosQt, ListarProcNaoLeOsArquivos) {
    const QFileInfo kmsg(QStringLiteral("/proc/kmsg"));
    if (!kmsg.exists()) GTEST_SKIP() << "no /proc/kmsg here";
    TDialogoArquivo dialogo(nullptr, DialogoAbrirMemoria(), false);
    // Without the every-file filter the entries of /proc would not match "*.mem", and kmsg would
    // not be listed at all.
    dialogo.SelecionaFiltro(QStringLiteral("Todos os arquivos (*.*)"));
    dialogo.setDirectory(QStringLiteral("/proc"));
    auto* modelo = dialogo.findChild<QFileSystemModel*>();
    ASSERT_NE(modelo, nullptr);
    // Waits until kmsg is listed with the type its name gives, "Arquivo" for lack of an extension.
    // Reading the file to find its type could block instead of giving an answer.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return modelo->type(modelo->index(kmsg.filePath())) == "Arquivo"; }, 10000))
        << modelo->type(modelo->index(kmsg.filePath())).toStdString();
}

} // namespace
} // namespace kwarp16
