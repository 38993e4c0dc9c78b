// The program's front panel: what the core reports goes to the main window and its
// companions. During a run the loop pumps after a varying count of instructions (about a
// thousand; IntervaloBombas.h says why it varies); the pump looks at the clock, and Qt's
// event queue is pumped about every millisecond of real time and the readouts refreshed at
// screen rate, which shows nothing different from a refresh after every instruction, since
// nothing is painted between two pumps. Events come in bursts: the first pump of a run, and
// the pump after one that found events, pump the queue again at once.
#pragma once

#include "machine/IntervaloBombas.h"
#include "machine/Painel.h"
#include "ui/SinaisPainel.h"

#include <chrono>
#include <cstdint>

namespace kwarp16 {

struct Maquina;
class Depurador;
class TMainForm;

class PainelQt final : public PainelFrontal {
  public:
    PainelQt(TMainForm& form, Maquina& m) : FForm(form), FMaquina(m) {}

    void MostraMensagem(const std::string& texto) override;
    void AtualizaTudo() override;
    void AtualizaPC() override;
    void AtualizaDisplay() override;
    void MostraStatus(const std::string& texto) override;
    void MostraEspera(bool espera) override;
    void Bip() override;
    // The status line is 296 pixels wide: with 16 characters of a file name the longest
    // message that names one still fits.
    size_t NomeMaximo() const override { return 16; }

    void MarcaExecucao() override;
    void DesmarcaExecucao() override;
    // The readouts follow the run from the pump, at screen rate.
    bool AtualizarRegistradores() const override { return false; }
    uint64_t ProcessaEventos() override;
    void IniciaTimerCPU(int milissegundos) override;
    void ParaTimerCPU() override;
    bool ContadoresHabilitados() const override;
    void MostraEstatisticas(const std::string& texto) override;

    // What the windows connect to.
    TSinaisPainel& Sinais() { return FSinais; }
    // The number base changed.
    void MudouBase() { emit FSinais.BaseMudou(); }
    // A watchpoint was set or removed.
    void MudouVigias() { emit FSinais.VigiasMudaram(); }
    // What the main window's commands ask of the program window.
    void ApontaEndereco(int endereco) { emit FSinais.EnderecoApontado(endereco); }
    void ConcluiComando() { emit FSinais.ComandoConcluido(); }
    void PedeAtalhoBreakpoint() { emit FSinais.AtalhoBreakpoint(); }

    // The Depurador the runs go through (not owned).
    void DefineDepurador(Depurador* depurador) { FDepurador = depurador; }

    // RodaPrograma with this panel: starts a run, or asks the one in progress to stop.
    void Roda();

    // Brings what a run has changed onto the screen now: the register readouts (when
    // "Atualizar Registradores" is checked) and a display the program wrote to.
    void MostraEstadoDaExecucao();

    // Instructions between two looks at the clock, on average.
    static constexpr uint32_t InstrucoesPorConsulta = 1024;
    static constexpr std::chrono::microseconds IntervaloBomba{1000};
    static constexpr std::chrono::microseconds IntervaloQuadro{16000};

  private:
    TMainForm& FForm;
    Maquina& FMaquina;
    Depurador* FDepurador = nullptr;
    TSinaisPainel FSinais;
    IntervaloBombas FIntervalo{InstrucoesPorConsulta};
    bool FDisplayPendente = false;
    bool FOlhaDeNovo = false; // the next pump pumps Qt's events, whatever the clock says
    std::chrono::steady_clock::time_point FUltimaBomba{};
    std::chrono::steady_clock::time_point FUltimoQuadro{};
};

} // namespace kwarp16
