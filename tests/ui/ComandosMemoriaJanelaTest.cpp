// The Arquivo and Editar commands reached from the main window's keys and menu: each key
// opens its own command, and Ir Para selects the row in the window activated last.
#include "JanelaPrincipal.h"

#include <filesystem>
#include <fstream>

#include <QTimer>

namespace kwarp16::teste {
namespace {

class ComandosMemoriaJanela : public JanelasCompanheiras {
  protected:
    void SetUp() override {
        JanelasCompanheiras::SetUp();
        Mostra();
    }

    void Tecla(Qt::Key tecla) {
        Form->activateWindow();
        QTest::keyClick(Form.get(), tecla, Qt::ControlModifier);
    }
};

TEST_F(ComandosMemoriaJanela, IrParaSelecionaNaJanelaAtivadaPorUltimo) {
    Acao("MnuEditHexadecimal")->trigger();
    emit Dados->Ativada();
    Dlg.RespostasTexto = {std::string("400")};
    Tecla(Qt::Key_I);
    ASSERT_EQ(Dlg.Perguntas.size(), 1u);
    EXPECT_EQ(Dlg.Perguntas[0].Titulo, "Ir Para...");
    EXPECT_EQ(Dados->LinhaAtual(), 1025);

    emit Programa->Ativada();
    Dlg.RespostasTexto = {std::nullopt}; // Cancel: address 0
    Tecla(Qt::Key_I);
    EXPECT_EQ(Programa->LinhaAtual(), 1);
    EXPECT_EQ(Dados->LinhaAtual(), 1025);
}

TEST_F(ComandosMemoriaJanela, ZerarPelaTeclaNaoMarcaMemoriaModificada) {
    M->Memoria[9] = M->Memoria[10] = M->Memoria[11] = 7;
    Dlg.RespostasTexto = {std::string("10"), std::string("10")};
    Tecla(Qt::Key_Z);
    EXPECT_EQ(M->Memoria[9], 7);
    EXPECT_EQ(M->Memoria[10], 0);
    EXPECT_EQ(M->Memoria[11], 7);
    EXPECT_FALSE(M->MemoriaModificada);

    Dlg.RespostasTexto = {std::string("9"), std::string("11"), std::string("100")};
    Acao("MnuEditCopiar")->trigger();
    EXPECT_EQ(M->Memoria[100], 7);
    EXPECT_EQ(M->Memoria[101], 0);
    EXPECT_EQ(M->Memoria[102], 7);
}

TEST_F(ComandosMemoriaJanela, CarregarECargaParcialPelasTeclas) {
    const TPastaTemporaria pasta;
    const std::filesystem::path caminho = pasta / "kwarp16-janela-carga.mem";
    {
        std::ofstream f(caminho, std::ios::binary);
        f.write("\x03K16", 4);
        std::string memoria(65536, '\0');
        memoria[0] = '\xF0';
        memoria[1] = '\x2A';
        f.write(memoria.data(), static_cast<std::streamsize>(memoria.size()));
    }
    Dlg.RespostasArquivo = {caminho.string()};
    Tecla(Qt::Key_C);
    ASSERT_EQ(Dlg.DialogosArquivo.size(), 1u);
    EXPECT_EQ(Dlg.DialogosArquivo[0].Titulo, "Abrir arquivo de memória");
    EXPECT_EQ(M->Memoria[1], 0x2A);
    EXPECT_TRUE(M->ArquivoCarregado);
    // The name is cut in its middle to fit the status line.
    EXPECT_EQ(Status(), "Arquivo kwarp16…arga.mem (KWARP 16) carregado.");

    // Ctrl+P is the partial load, never the PC's input box; cancelling its file dialog
    // ends it there.
    Dlg.RespostasArquivo = {std::nullopt};
    Tecla(Qt::Key_P);
    ASSERT_EQ(Dlg.DialogosArquivo.size(), 2u);
    EXPECT_EQ(Dlg.DialogosArquivo[1].Titulo, "Abrir arquivo de memória");
    EXPECT_TRUE(Dlg.Perguntas.empty());
}

// A command used during a run takes effect before the next instruction, and the run goes on.
TEST_F(ComandosMemoriaJanela, ZerarDuranteUmaExecucao) {
    Monta(0, {"INC R0", "BR A0"});
    uint16_t r0AoZerar = 0;
    int32_t instrucoesAoZerar = 0;
    QTimer::singleShot(0, Form.get(), [&] {
        Dlg.RespostasTexto = {std::string("0"), std::string("1")}; // INC R0 becomes NOP NOP
        Acao("MnuEditZerar")->trigger();
        r0AoZerar = M->Reg[0];
        instrucoesAoZerar = M->ContInstrucoes;
        QTimer::singleShot(20, Form.get(), [&] { Acao("MnuExecRodar")->trigger(); });
    });
    Acao("MnuExecRodar")->trigger();
    EXPECT_FALSE(M->Rodando);
    EXPECT_EQ(M->Memoria[0], 0);
    EXPECT_EQ(M->Memoria[1], 0);
    EXPECT_GT(r0AoZerar, 0);
    EXPECT_EQ(M->Reg[0], r0AoZerar) << "no INC after the zeroing";
    EXPECT_GT(M->ContInstrucoes, instrucoesAoZerar) << "the run went on after the command";
    EXPECT_EQ(Status(), "Execução cancelada pelo usuário.");
}

TEST_F(ComandosMemoriaJanela, SairFazAPerguntaDaMemoriaModificada) {
    M->MemoriaModificada = true;
    Dlg.RespostasConfirma = {Resposta::Cancelar};
    Acao("MnuArqSair")->trigger();
    ASSERT_EQ(Dlg.Perguntas.size(), 1u);
    EXPECT_EQ(Dlg.Perguntas[0].Texto, "A memória foi modificada. Deseja salvá-la ?");
    EXPECT_TRUE(Form->isVisible());
}

} // namespace
} // namespace kwarp16::teste
