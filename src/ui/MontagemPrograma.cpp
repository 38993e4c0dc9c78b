#include "ui/MontagemPrograma.h"

#include "machine/Maquina.h"

#include "files/ArquivoFonte.h"
#include "files/ArquivoMemoria.h"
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
    FObservador->setObjectName(QStringLiteral("ObservadorFonte"));
    FEspera = new QTimer(this);
    FEspera->setObjectName(QStringLiteral("EsperaGravacao"));
    FEspera->setSingleShot(true);
    FEspera->setInterval(200);
    connect(FObservador, &QFileSystemWatcher::fileChanged, FEspera, qOverload<>(&QTimer::start));
    connect(FObservador, &QFileSystemWatcher::directoryChanged, FEspera,
            qOverload<>(&QTimer::start));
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
    MontaArquivo(*escolhido);
}

void TMontagemPrograma::MnuArqRemontarClick() {
    if (FArquivo.empty()) {
        MnuArqMontarClick();
        return;
    }
    const bool observado = Observa();
    Monta();
    if (!observado) PerdeObservacao();
}

void TMontagemPrograma::MontaArquivo(const std::string& caminho) {
    FArquivo = caminho;
    FNomeInicial = caminho;
    FTextoMontado.clear();
    FLeituraPendente = true;
    const bool observado = Observa();
    Monta();
    if (!observado) PerdeObservacao();
}

void TMontagemPrograma::MnuArqRemontarAutoClick(bool ligado) {
    FAutomatico = ligado;
    if (!Observa()) PerdeObservacao();
}

void TMontagemPrograma::CriaForm() {
    FForm = new TMontagemForm(FDono);
    connect(FForm, &TMontagemForm::ErroEscolhido, this,
            [this](int linha, int coluna) { emit ErroEscolhido(FArquivo, linha, coluna); });
}

void TMontagemPrograma::Monta() {
    const QDateTime momento = QFileInfo(QString::fromStdString(FArquivo)).lastModified();
    const ResultadoMontagemArquivo r = MontaArquivoFonte(FMaquina, FPainel, FDialogos, FArquivo);
    FLeituraPendente = r.Estado == ResultadoMontagemArquivo::Falha;
    FTextoMontado = r.Texto;
    FMomentoMontado = momento;
    if (r.Estado == ResultadoMontagemArquivo::ComErros) {
        if (!FForm) CriaForm();
        FForm->MostraErros(FArquivo, r.Texto, r.Montagem);
        FForm->show();
        FForm->raise();
        FForm->activateWindow();
        return;
    }
    if (r.Estado != ResultadoMontagemArquivo::Carregado) return;
    FCarregada = r.Montagem;
    FMapa = MapaFonte(FCarregada);
    FTextoCarregado = r.Texto;
    if (!r.Montagem.Avisos.empty()) {
        // Loaded, with what a teacher would point out: listed without taking the keyboard.
        if (!FForm) CriaForm();
        FForm->MostraErros(FArquivo, r.Texto, r.Montagem);
        FForm->show();
        FForm->raise();
    } else if (FForm) {
        FForm->hide();
    }
    emit Montado(r.Montagem.PrimeiroEndereco);
}

// While the item is checked, the source and its folder are watched. Deleting the file, or
// replacing it as many editors, copies and checkouts do, makes the watcher drop it; the
// folder sees it come back. Each call watches the file now at that name afresh. False when
// the folder cannot be watched (it is gone): then nothing can bring the file back to view.
bool TMontagemPrograma::Observa() {
    if (!FObservador->files().isEmpty()) FObservador->removePaths(FObservador->files());
    if (!FAutomatico || FArquivo.empty()) {
        if (!FObservador->directories().isEmpty())
            FObservador->removePaths(FObservador->directories());
        return true;
    }
    const QFileInfo info(QString::fromStdString(FArquivo));
    const QString pasta = info.absolutePath();
    if (!FObservador->directories().contains(pasta)) {
        // Qt drops a folder that was deleted; another source's folder goes too.
        if (!FObservador->directories().isEmpty())
            FObservador->removePaths(FObservador->directories());
        if (!QFileInfo(pasta).isDir() || !FObservador->addPath(pasta)) return false;
    }
    // A folder or a device at the name is not watched as the source: the folder's watch sees
    // a file take its place. Nor can a file we may not read be watched: the folder's watch
    // sees its permissions change.
    if (!info.isFile()) return true;
    return FObservador->addPath(info.absoluteFilePath()) || !info.isReadable();
}

// An event of the file or its folder, once the writes have settled: the source is assembled
// again when it changed since the last assembly, or could not be read then. A source that is
// missing or unreadable for now is waited for, without a box.
void TMontagemPrograma::ArquivoMudou() {
    if (!FAutomatico || FArquivo.empty()) return;
    if (!Observa()) {
        PerdeObservacao();
        return;
    }
    const QFileInfo info(QString::fromStdString(FArquivo));
    if (!info.isFile()) return;
    const LeituraFonte leitura = LeFonte(FArquivo);
    if (!leitura.Ok) {
        FLeituraPendente = true;
        return;
    }
    if (!FLeituraPendente && leitura.Texto == FTextoMontado &&
        info.lastModified() == FMomentoMontado)
        return;
    Monta();
}

void TMontagemPrograma::PerdeObservacao() {
    FAutomatico = false;
    Observa();
    FPainel.MostraMensagem("ERRO: " + NomeMensagem(FPainel, FArquivo) +
                           " não pode mais ser vigiado.");
    emit ObservacaoPerdida();
}

std::string TMontagemPrograma::Dica(uint16_t endereco) const {
    const int linha = FMapa.Linha(endereco);
    if (linha == 0 && FMapa.Nome(endereco).empty()) return {};
    // Only while memory still holds what that line made: after a load, an edit or a store by
    // the program, the source no longer describes the byte.
    if (linha > 0 && !LinhaIntacta(FCarregada, linha, FMaquina.Memoria.data())) return {};
    std::string dica = FMapa.Nome(endereco);
    if (linha > 0) {
        size_t inicio = 0;
        for (int n = 1; n < linha && inicio != std::string::npos; ++n) {
            inicio = FTextoCarregado.find('\n', inicio);
            if (inicio != std::string::npos) ++inicio;
        }
        std::string texto = inicio == std::string::npos ? std::string() : FTextoCarregado.substr(inicio, FTextoCarregado.find('\n', inicio) - inicio);
        if (!texto.empty() && texto.back() == '\r') texto.pop_back();
        const size_t primeiro = texto.find_first_not_of(" \t");
        texto = primeiro == std::string::npos ? std::string() : texto.substr(primeiro);
        dica += (dica.empty() ? "" : " — ") + ("linha " + std::to_string(linha) + (texto.empty() ? "" : ": " + texto));
    }
    return dica;
}

} // namespace kwarp16
