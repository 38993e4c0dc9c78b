// Montar Programa, Remontar (F5) and the automatic reassembly from the main window, and the
// list of errors.
#include "JanelaPrincipal.h"
#include "files/ArquivoFonte.h"
#include "ui/MontagemForm.h"
#include "ui/MontagemPrograma.h"

#include <QAbstractItemView>
#include <QLabel>
#include <QListWidget>
#include <QFileSystemWatcher>
#include <QSignalSpy>
#include <QTimer>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <ostream>

#include <unistd.h>

namespace kwarp16::teste {
namespace {

class MontagemPrograma : public JanelasCompanheiras {
  public:
    void SetUp() override {
        JanelasCompanheiras::SetUp();
        Mostra();
        FFonte = Pasta.Caminho() / "prog.asm";
    }
    void Escreve(const std::string& texto) { std::ofstream(FFonte, std::ios::binary) << texto; }
    TMontagemForm* FormErros() {
        return Form->findChild<TMontagemForm*>(QStringLiteral("MontagemForm"));
    }

    TPastaTemporaria Pasta;
    std::filesystem::path FFonte;
};

// The grids' tooltips name an address from the source loaded: its label and line, while the
// bytes are still that line's.
TEST_F(MontagemPrograma, DicasComRotuloELinha) {
    Escreve(".org 300\ninicio: MOV #1, R0\nfim:    HLT\n");
    Dlg.RespostasArquivo = {FFonte.string()};
    Acao("MnuArqMontar")->trigger();
    const QAbstractItemModel* programa = Programa->findChild<QAbstractItemView*>()->model();
    const QAbstractItemModel* dados = Dados->findChild<QAbstractItemView*>()->model();
    auto dica = [](const QAbstractItemModel* m, int linha, int coluna) {
        return m->index(linha, coluna).data(Qt::ToolTipRole).toString().toStdString();
    };
    EXPECT_EQ(dica(programa, 302, 1), "inicio+2 — linha 2: inicio: MOV #1, R0");
    EXPECT_EQ(dica(programa, 304, 3), "fim — linha 3: fim:    HLT");
    EXPECT_EQ(dica(programa, 304, 2), ""); // the byte's own column keeps no tooltip
    EXPECT_EQ(dica(dados, 300, 0), "inicio — linha 2: inicio: MOV #1, R0");
    EXPECT_EQ(dica(programa, 305, 1), "");
    M->Memoria[304] = 0; // changed under the source: it no longer says what is there
    EXPECT_EQ(dica(programa, 304, 1), "");
}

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
    EXPECT_EQ(Status(), "prog.asm montado: 5 bytes, 2 rótulos.");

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
    EXPECT_EQ(Status(), "ERRO: prog.asm: 2 erros; memória intacta.");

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

// A source that assembles with a warning is loaded, and the warning is listed without taking
// the keyboard from the main window; its row leads to the line like an error's.
TEST_F(MontagemPrograma, AvisosCarregamEListam) {
    Escreve("MOV R0, #5\nHLT\n");
    Dlg.RespostasArquivo = {FFonte.string()};
    Acao("MnuArqMontar")->trigger();
    EXPECT_EQ(M->Memoria[0], 0x90);
    EXPECT_EQ(Status(), "prog.asm montado: 5 bytes, 0 rótulos.");
    TMontagemForm* form = FormErros();
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->findChild<QLabel*>(QStringLiteral("LblArquivo"))->text().toStdString(),
              "prog.asm: 1 aviso; o programa foi carregado.");
    auto* lista = form->findChild<QListWidget*>(QStringLiteral("ListaErros"));
    ASSERT_EQ(lista->count(), 1);
    EXPECT_EQ(lista->item(0)->text().left(35).toStdString(), "1:9: aviso: Destino imediato: MOV e");
    QTest::keyClick(lista, Qt::Key_Return);
    EXPECT_EQ(form->findChild<QLabel*>(QStringLiteral("LblLinha"))->text().toStdString(),
              "Linha 1:\nMOV R0, #5\n        ^");

    // With an error too, both are listed, the errors first.
    Escreve("MOV R0, #5\nMOV R9, R0\n");
    Acao("MnuArqRemontar")->trigger();
    EXPECT_EQ(form->findChild<QLabel*>(QStringLiteral("LblArquivo"))->text().toStdString(),
              "prog.asm: 1 erro, 1 aviso; a memória não foi alterada.");
    ASSERT_EQ(lista->count(), 2);
    EXPECT_EQ(lista->item(1)->text().left(12).toStdString(), "1:9: aviso: ");

    Escreve("HLT\n");
    Acao("MnuArqRemontar")->trigger();
    EXPECT_FALSE(form->isVisible());
}

TEST_F(MontagemPrograma, RemontaSozinhoSoComOItemMarcado) {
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
    EXPECT_TRUE(QTest::qWaitFor([&] { return M->Memoria[2] == 8; }, 10000));
}

// The automatic reassembly of a source that was assembled once (.byte 1) and is watched,
// with the watcher's events and its wait for the writes to settle in view of the test.
class RemontagemAutomatica : public MontagemPrograma {
  public:
    void SetUp() override {
        MontagemPrograma::SetUp();
        Escreve(".byte 1\n");
        Dlg.RespostasArquivo = {FFonte.string()};
        Acao("MnuArqMontar")->trigger();
        ASSERT_EQ(M->Memoria[0], 1);
        Automatico = Acao("MnuArqRemontarAuto");
        Automatico->setChecked(true);
        auto* montagem = Form->findChild<TMontagemPrograma*>();
        ASSERT_NE(montagem, nullptr);
        Montagens = std::make_unique<QSignalSpy>(montagem, &TMontagemPrograma::Montado);
        Observador = montagem->findChild<QFileSystemWatcher*>(QStringLiteral("ObservadorFonte"));
        Espera = montagem->findChild<QTimer*>(QStringLiteral("EsperaGravacao"));
        ASSERT_TRUE(Observador && Espera);
        ArquivoMudou = std::make_unique<QSignalSpy>(Observador, &QFileSystemWatcher::fileChanged);
        PastaMudou = std::make_unique<QSignalSpy>(Observador, &QFileSystemWatcher::directoryChanged);
    }
    qsizetype Eventos() const { return ArquivoMudou->count() + PastaMudou->count(); }
    // Waits until the program has looked at what happened on disk since `antes` events: one
    // more came, and the wait for further writes is over.
    void EsperaVerificacao(qsizetype antes) {
        EXPECT_TRUE(QTest::qWaitFor([&] { return Eventos() > antes; }, 10000));
        EXPECT_TRUE(QTest::qWaitFor([&] { return !Espera->isActive(); }, 10000));
    }
    // The source now reads ".byte valor": memory follows it, through this many reassemblies
    // in all, and no more once the writes have settled.
    void EsperaMontagem(uint8_t valor, int montagens) {
        EXPECT_TRUE(QTest::qWaitFor([&] { return M->Memoria[0] == valor; }, 10000))
            << int(M->Memoria[0]);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !Espera->isActive(); }, 10000));
        EXPECT_EQ(Montagens->count(), montagens);
    }

    QAction* Automatico = nullptr;
    std::unique_ptr<QSignalSpy> Montagens, ArquivoMudou, PastaMudou;
    QFileSystemWatcher* Observador = nullptr;
    QTimer* Espera = nullptr;
};

// One way a source comes to hold new text: as editors and tools save, and after the faults
// a file can go through. Each ends with the source reading `texto`.
struct Gravacao {
    const char* Nome;
    std::function<void(RemontagemAutomatica&, const std::string& texto)> Grava;
};

void PrintTo(const Gravacao& g, std::ostream* os) {
    *os << g.Nome;
}

class GravacoesDaFonte : public RemontagemAutomatica,
                         public ::testing::WithParamInterface<Gravacao> {};

// Every save style and every fault is one reassembly with the new text; the watch then still
// sees an ordinary save; no box is shown on the way.
TEST_P(GravacoesDaFonte, UmaRemontagemPorGravacaoEAVigiaContinua) {
    GetParam().Grava(*this, ".byte 2\n");
    if (IsSkipped()) return;
    EsperaMontagem(2, 1);
    Escreve(".byte 3\n");
    EsperaMontagem(3, 2);
    EXPECT_TRUE(Automatico->isChecked());
    EXPECT_TRUE(Dlg.Erros.empty()) << Dlg.Erros.front();
}

namespace fs = std::filesystem;

const Gravacao Gravacoes[] = {
    {"EscritaNoLugar", [](RemontagemAutomatica& t, const std::string& texto) { t.Escreve(texto); }},
    {"TemporarioERenomeado",
     [](RemontagemAutomatica& t, const std::string& texto) {
         const fs::path temporario = t.FFonte.string() + ".tmp";
         std::ofstream(temporario, std::ios::binary) << texto;
         fs::rename(temporario, t.FFonte);
     }},
    {"ApagadoECriado",
     [](RemontagemAutomatica& t, const std::string& texto) {
         fs::remove(t.FFonte);
         t.Escreve(texto);
     }},
    {"DuasGravacoesSeguidas", // well within 10 ms of each other: only the last is assembled
     [](RemontagemAutomatica& t, const std::string& texto) {
         t.Escreve(".byte 99\n");
         t.Escreve(texto);
     }},
    {"FalhaApagadoVistoDepoisCriado",
     [](RemontagemAutomatica& t, const std::string& texto) {
         const qsizetype antes = t.Eventos();
         fs::remove(t.FFonte);
         t.EsperaVerificacao(antes);
         EXPECT_TRUE(t.Observador->files().isEmpty()) << "the watcher drops a deleted file";
         t.Escreve(texto);
     }},
    {"FalhaPastaNoLugarEDeVolta",
     [](RemontagemAutomatica& t, const std::string& texto) {
         const qsizetype antes = t.Eventos();
         fs::remove(t.FFonte);
         fs::create_directory(t.FFonte);
         t.EsperaVerificacao(antes);
         EXPECT_TRUE(t.Observador->files().isEmpty()) << "a folder is not watched as the source";
         fs::remove(t.FFonte);
         t.Escreve(texto);
     }},
    {"FalhaIlegivelDepoisLegivel",
     [](RemontagemAutomatica& t, const std::string& texto) {
         if (::geteuid() == 0)
             GTEST_SKIP() << "root reads a file whatever its permissions: it cannot be made "
                             "unreadable here";
         const qsizetype antes = t.Eventos();
         fs::permissions(t.FFonte, fs::perms::owner_write);
         t.EsperaVerificacao(antes);
         t.Escreve(texto); // the program cannot read it yet
         fs::permissions(t.FFonte, fs::perms::owner_read | fs::perms::owner_write);
     }},
};

INSTANTIATE_TEST_SUITE_P(Gravacoes, GravacoesDaFonte, ::testing::ValuesIn(Gravacoes),
                         [](const ::testing::TestParamInfo<Gravacao>& i) {
                             return std::string(i.param.Nome);
                         });

// A folder that goes away takes the watch with it for good: the status line says so and the
// item is unchecked. Checked again once the folder is back, the watch works again.
TEST_F(RemontagemAutomatica, PastaApagadaDesmarcaOItem) {
    fs::remove_all(Pasta.Caminho());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Automatico->isChecked(); }, 10000));
    EXPECT_EQ(Status(), "ERRO: prog.asm não pode mais ser vigiado.");
    EXPECT_TRUE(Observador->files().isEmpty() && Observador->directories().isEmpty());

    fs::create_directory(Pasta.Caminho());
    Escreve(".byte 4\n");
    Automatico->setChecked(true);
    Escreve(".byte 5\n");
    EsperaMontagem(5, 1);
}

TEST(TrechoDoErro, MarcaAColunaEmCaracteres) {
    EXPECT_EQ(TrechoDoErro("a\nçã: FOO\n", {2, 5, ""}), "çã: FOO\n    ^");
    EXPECT_EQ(TrechoDoErro("x\r\ny", {1, 1, ""}), "x\n^");
    EXPECT_EQ(TrechoDoErro("x", {3, 1, ""}), "");
}

} // namespace
} // namespace kwarp16::teste
