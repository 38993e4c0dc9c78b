// A file named on the program's command line, loaded once the window is shown: the machine
// reset of the first showing comes before it, the status line says what Carregar says, and
// Carregar's dialog offers the file afterwards.
#include "JanelaPrincipal.h"

#include <QLabel>
#include <filesystem>
#include <fstream>

namespace kwarp16::teste {
namespace {

TEST_F(JanelaPrincipal, ArquivoDaLinhaDeComandoCarregadoComoCarregar) {
    namespace fs = std::filesystem;
    const TPastaTemporaria pasta;
    const fs::path arquivo = pasta / "kwarp16-abrir-Prog.MEM";
    std::vector<char> bytes = {3, 'K', '1', '6'};
    for (int a = 0; a < 65536; ++a)
        bytes.push_back(static_cast<char>(a * 7 + 1));
    std::ofstream(arquivo, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));

    Mostra();
    M->MemoriaModificada = true;
    Form->AbreArquivo(arquivo.string());
    EXPECT_EQ(Status(), "Arquivo kwarp16…Prog.MEM (KWARP 16) carregado.");
    EXPECT_TRUE(StatusNegrito());
    for (int a : {0, 1, 1000, 65535})
        EXPECT_EQ(M->Memoria[a], static_cast<uint8_t>(a * 7 + 1)) << a;
    EXPECT_TRUE(M->ArquivoCarregado);
    EXPECT_FALSE(M->MemoriaModificada);

    Dlg.RespostasArquivo = {std::nullopt};
    Acao("MnuArqCarregar")->trigger();
    ASSERT_EQ(Dlg.DialogosArquivo.size(), 1u);
    EXPECT_EQ(Dlg.DialogosArquivo[0].NomeInicial, arquivo.string());

    // A file that is not there: the error box, nothing loaded.
    Form->AbreArquivo((arquivo.parent_path() / "kwarp16-nao-existe.mem").string());
    EXPECT_EQ(Dlg.Erros.size(), 1u);
}

// A source named on the command line is assembled as Montar Programa does.
TEST_F(JanelaPrincipal, FonteDaLinhaDeComandoMontada) {
    namespace fs = std::filesystem;
    const TPastaTemporaria pasta;
    const fs::path fonte = pasta / "kwarp16-abrir-prog.asm";
    std::ofstream(fonte) << ".org 100\ninicio: MOV #7, R0 ; sete\n  HLT\n";
    Mostra();
    Form->AbreArquivo(fonte.string());
    EXPECT_EQ(M->Memoria[100], 0x93) << "MOV #7, R0 at 100";
    EXPECT_EQ(M->Memoria[104], 0xF0) << "HLT after it";
    EXPECT_TRUE(Dlg.Erros.empty());
}

} // namespace
} // namespace kwarp16::teste
