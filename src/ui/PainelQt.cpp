#include "ui/PainelQt.h"

#include "machine/RodaPrograma.h"
#include "ui/Aparencia.h"
#include "ui/MainForm.h"

#include <QApplication>
#include <QCoreApplication>

namespace kwarp16 {

void PainelQt::MostraMensagem(const std::string& texto) {
    FForm.MostraMensagem(QString::fromStdString(texto));
}

void PainelQt::AtualizaTudo() {
    FDisplayPendente = false;
    emit FSinais.TudoMudou();
}

void PainelQt::AtualizaPC() {
    emit FSinais.PCMudou();
}

void PainelQt::AtualizaDisplay() {
    // During a run the display is brought up to date with the other readouts.
    if (FMaquina.Rodando) {
        FDisplayPendente = true;
    } else {
        emit FSinais.DisplayMudou();
    }
}

void PainelQt::MostraStatus(const std::string& texto) {
    FForm.MostraStatus(QString::fromStdString(texto));
}

void PainelQt::MostraEspera(bool espera) {
    DefineCursorTela(espera ? Qt::WaitCursor : Qt::ArrowCursor);
}

void PainelQt::Bip() {
    QApplication::beep();
}

void PainelQt::MarcaExecucao() {
    FForm.MarcaExecucao();
    FUltimaBomba = FUltimoQuadro = std::chrono::steady_clock::now();
    FOlhaDeNovo = true;
}

void PainelQt::DesmarcaExecucao() {
    FForm.DesmarcaExecucao();
}

void PainelQt::IniciaTimerCPU(int milissegundos) {
    FForm.IniciaTimerCPU(milissegundos);
}
void PainelQt::ParaTimerCPU() {
    FForm.ParaTimerCPU();
}
bool PainelQt::ContadoresHabilitados() const {
    return FForm.ContadoresHabilitados();
}
void PainelQt::MostraEstatisticas(const std::string& texto) {
    FForm.MostraEstatisticas(texto);
}

void PainelQt::Roda() {
    RodaPrograma(FMaquina, *this, FDepurador);
}

void PainelQt::MostraEstadoDaExecucao() {
    if (FForm.AtualizarRegistradoresMarcado()) FForm.AtualizaRegistradores();
    if (FDisplayPendente) {
        FDisplayPendente = false;
        emit FSinais.DisplayMudou();
    }
}

uint64_t PainelQt::ProcessaEventos() {
    if (!FMaquina.Rodando) {
        // A pump asked for outside a run (a long file operation showing its progress).
        QCoreApplication::processEvents();
        return 1;
    }
    const auto agora = std::chrono::steady_clock::now();
    if (FOlhaDeNovo || agora - FUltimaBomba >= IntervaloBomba) {
        // Nothing is painted between two pumps, so refreshing the readouts once a frame
        // shows what a refresh after every instruction would.
        if (agora - FUltimoQuadro >= IntervaloQuadro) {
            MostraEstadoDaExecucao();
            FUltimoQuadro = agora;
        }
        const uint64_t vistos = FForm.EventosVistos();
        QCoreApplication::processEvents();
        // What the events just handled led to (a command that posts the next one, a key
        // after a key) is handled at the next pump, not a millisecond later.
        FOlhaDeNovo = FForm.EventosVistos() != vistos;
        FUltimaBomba = std::chrono::steady_clock::now();
    }
    return FIntervalo.Proximo();
}

} // namespace kwarp16
