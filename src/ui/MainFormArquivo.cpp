// The Arquivo and Editar commands of the main window: each is a sequence of dialogs that
// ends in an operation of the core; the window only chooses where the result is shown.
#include "files/ArquivoFonte.h"
#include "files/ComandosMemoria.h"
#include "ui/MontagemPrograma.h"
#include "ui/DadosForm.h"
#include "ui/MainForm.h"
#include "ui/ProgramaForm.h"
#include "ui/SalvarTextoForm.h"

#include <QAction>

namespace kwarp16 {

void TMainForm::DefineSalvarTexto(TSalvarTextoForm* salvarTexto) { FSalvarTexto = salvarTexto; }

// Every command that may change memory or the registers clears the history when it did.

void TMainForm::MnuArqCarregarClick() {
    const uint64_t antes = SeloMaquina(FMaquina);
    Altera([this] { ComandoCarregar(FMaquina, FPainel, FDialogos, FArquivos); });
    if (SeloMaquina(FMaquina) != antes) RecomecaAvisos(nullptr);
    FDepurador.LimpaChamadas();
    FChamadasDesdeACarga = FDepurador.ChamadasLigadas();
    AtualizaChamadas();
}

void TMainForm::AbreArquivo(const std::string& caminho) {
    // A source (anything that is neither named nor marked as a memory image) is assembled,
    // as Montar Programa does; an image is loaded as Carregar does.
    if (!TemExtensaoImagem(caminho) && !TemAssinaturaImagem(caminho)) {
        Altera([&] { FMontagem->MontaArquivo(caminho); });
        return;
    }
    const uint64_t antes = SeloMaquina(FMaquina);
    Altera([&] { CarregaArquivoEscolhido(FMaquina, FPainel, FDialogos, FArquivos, caminho); });
    if (SeloMaquina(FMaquina) != antes) RecomecaAvisos(nullptr);
}

void TMainForm::MnuArqCargaParcialClick() {
    Altera([this] { ComandoCargaParcial(FMaquina, FPainel, FDialogos, FArquivos); });
}

void TMainForm::MnuArqSalvarClick() { ComandoSalvar(FMaquina, FPainel, FDialogos, FArquivos); }

void TMainForm::MnuArqSalvarTextoClick() {
    if (!FSalvarTexto) FSalvarTexto = new TSalvarTextoForm(FMaquina, this);
    ComandoSalvarTexto(FMaquina, FPainel, FDialogos, FArquivos,
                       [this] { return PerguntaRegioes(*FSalvarTexto); });
}

// The exit question of the close request decides.
void TMainForm::MnuArqSairClick() { close(); }

void TMainForm::MnuEditIrParaClick() {
    const auto endereco = IrPara(FMaquina, FPainel, FDialogos);
    if (!endereco) return;
    if (FJanelaProgramaAtiva) {
        FPainel.ApontaEndereco(*endereco);
    } else if (FDados) {
        FDados->SelecionaLinha(*endereco + 1);
    }
}

void TMainForm::MnuEditZerarClick() {
    Altera([this] { ZeraMemoria(FMaquina, FPainel, FDialogos); });
}

void TMainForm::MnuEditCopiarClick() {
    Altera([this] { CopiaMemoria(FMaquina, FPainel, FDialogos); });
}

} // namespace kwarp16
