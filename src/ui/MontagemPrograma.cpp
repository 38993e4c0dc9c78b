#include "ui/MontagemPrograma.h"

#include "files/ArquivoFonte.h"
#include "ui/MontagemForm.h"

#include <QAction>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QMenu>
#include <QTimer>

namespace kwarp16 {

TMontagemPrograma::TMontagemPrograma(Maquina& m, PainelFrontal& painel, Dialogos& dialogos,
                                     QWidget* dono)
    : QObject(dono), FMaquina(m), FPainel(painel), FDialogos(dialogos), FDono(dono) {
    FObservador = new QFileSystemWatcher(this);
    FEspera = new QTimer(this);
    FEspera->setSingleShot(true);
    FEspera->setInterval(200);
    connect(FObservador, &QFileSystemWatcher::fileChanged, FEspera, qOverload<>(&QTimer::start));
    connect(FEspera, &QTimer::timeout, this, &TMontagemPrograma::ArquivoMudou);
}

TMontagemForm* TMontagemPrograma::FormErros() const {
    return FForm.data();
}

void TMontagemPrograma::MnuArqMontarClick() {
    DialogoArquivo d = DialogoAbrirFonte();
    d.NomeInicial = FNomeInicial;
    const auto escolhido = FDialogos.EscolheArquivoAbrir(d);
    if (!escolhido) return;
    FArquivo = *escolhido;
    FNomeInicial = *escolhido;
    Observa();
    Monta();
}

void TMontagemPrograma::MnuArqRemontarClick() {
    if (FArquivo.empty()) {
        MnuArqMontarClick();
        return;
    }
    Monta();
}

void TMontagemPrograma::MontaArquivo(const std::string& caminho) {
    FArquivo = caminho;
    FNomeInicial = caminho;
    Observa();
    Monta();
}

void TMontagemPrograma::MnuArqRemontarAutoClick(bool ligado) {
    FAutomatico = ligado;
    Observa();
}

void TMontagemPrograma::Monta() {
    const ResultadoMontagemArquivo r = MontaArquivoFonte(FMaquina, FPainel, FDialogos, FArquivo);
    if (r.Estado == ResultadoMontagemArquivo::ComErros) {
        if (!FForm) FForm = new TMontagemForm(FDono);
        FForm->MostraErros(FArquivo, r.Texto, r.Montagem);
        FForm->show();
        FForm->raise();
        FForm->activateWindow();
        return;
    }
    if (r.Estado != ResultadoMontagemArquivo::Carregado) return;
    if (FForm) FForm->hide();
    emit Montado(r.Montagem.PrimeiroEndereco);
}

// Only the current source is watched, and only while the item is checked. An editor that
// saves by replacing the file makes the watcher drop it, so it is watched again each time.
void TMontagemPrograma::Observa() {
    if (!FObservador->files().isEmpty()) FObservador->removePaths(FObservador->files());
    if (FAutomatico && !FArquivo.empty()) FObservador->addPath(QString::fromStdString(FArquivo));
}

void TMontagemPrograma::ArquivoMudou() {
    Observa();
    if (!FAutomatico || FArquivo.empty() || !QFileInfo::exists(QString::fromStdString(FArquivo)))
        return;
    Monta();
}

} // namespace kwarp16
