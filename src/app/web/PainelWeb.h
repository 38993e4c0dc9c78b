// The web page's front panel, inside the Web Worker: messages collected for the page, typed
// characters queued until the keyboard takes them, a timer that ticks in real time (or every
// N instructions, for repeatable runs) and runs cut into slices.
//
// A run in the worker is a sequence of slices: each one a RodaPrograma that the pump ends
// (without a word) once its count of instructions or its time is spent, so that the worker
// can answer the page in between. The slices continue one run: the timer and the limit count
// on across them, and the pumps act only when something is due, so a run cut into slices
// leaves the machine as one run in one piece would.
#pragma once

#include "machine/Dispositivos.h"
#include "machine/IntervaloBombas.h"
#include "machine/Painel.h"
#include "machine/RodaPrograma.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace kwarp16 {

class PainelWeb final : public PainelFrontal {
  public:
    using Relogio = std::chrono::steady_clock;

    explicit PainelWeb(Maquina& m) : FMaquina(m) {}

    std::vector<std::string> Mensagens; // taken by the page with each state it reads
    bool DisplayMudou = false;

    // Timer period in executed instructions; 0 for real time (IntervaloTimer ms).
    uint64_t InstrucoesTimer = 0;
    // Stop request after this many instructions of a run; 0 for none.
    uint64_t LimiteInstrucoes = 0;

    void MostraMensagem(const std::string& texto) override { Mensagens.push_back(texto); }
    void AtualizaTudo() override { DisplayMudou = true; }
    void AtualizaPC() override {}
    void AtualizaDisplay() override { DisplayMudou = true; }

    // The marks and the timer's start belong to the run, not to each slice.
    void MarcaExecucao() override {
        if (FContinua) return;
        FInicio = FMaquina.ContInstrucoes;
        FRelogio.Reinicia();
    }
    void DesmarcaExecucao() override {}
    void IniciaTimerCPU(int milissegundos) override {
        if (FContinua) return;
        FTimerAtivo = true;
        FInicioTimer = FMaquina.ContInstrucoes;
        FPrazo = Relogio::now() + std::chrono::milliseconds(milissegundos);
    }
    void ParaTimerCPU() override {
        if (!FContinua) FTimerAtivo = false;
    }

    // Characters typed on the page, in the machine's code, one a pump once the keyboard has
    // taken the previous one.
    void Digita(uint8_t codigo) { FTeclas.push_back(codigo); }
    size_t TeclasPendentes() const { return FTeclas.size(); }
    void DescartaTeclas() { FTeclas.clear(); }

    // The next slice ends after this many instructions, or at this time point (whichever
    // comes first; a zero time point for none).
    void DefineFatia(uint64_t instrucoes, Relogio::time_point prazo) {
        FFimFatia =
            static_cast<uint64_t>(FMaquina.ContInstrucoes) + std::max<uint64_t>(instrucoes, 1);
        FPrazoFatia = prazo;
        FFatiaEsgotada = false;
    }
    // Whether the slice that just returned ended because its share was spent (the run goes on).
    bool FatiaEsgotada() const { return FFatiaEsgotada; }
    // The run goes on in the next slice: its marks and timer are kept.
    void Continua(bool continua) { FContinua = continua; }
    bool Continuando() const { return FContinua; }
    // The run is over (stopped by the page, or ended): the timer stops, and characters not
    // yet taken are dropped, as keys pressed outside a run are.
    void Encerra() {
        FContinua = false;
        FTimerAtivo = false;
        FTeclas.clear();
    }

    uint64_t ProcessaEventos() override {
        Maquina& m = FMaquina;
        if (!FTeclas.empty() && !(m.Memoria[EndStatusTeclado] & 0x80)) {
            TeclaDigitada(m, FTeclas.front());
            FTeclas.pop_front();
        }
        const bool relogio =
            (FTimerAtivo && InstrucoesTimer == 0) || FPrazoFatia != Relogio::time_point{};
        const Relogio::time_point agora = relogio ? Relogio::now() : Relogio::time_point{};
        if (FTimerAtivo) {
            const bool vence =
                InstrucoesTimer > 0 ? DesdeOTimer() >= InstrucoesTimer : agora >= FPrazo;
            if (vence) {
                FTimerAtivo = false;
                if (TickTimer(m)) {
                    FTimerAtivo = true;
                    FInicioTimer = m.ContInstrucoes;
                    FPrazo = (InstrucoesTimer > 0 ? Relogio::now() : agora) +
                             std::chrono::milliseconds(m.IntervaloTimer);
                }
            }
        }
        if (LimiteInstrucoes > 0 && Executadas() >= LimiteInstrucoes && m.Rodando) {
            PedeParada(m, *this, MotivoParada::Limite, LimiteInstrucoes);
        } else if (m.Rodando && (static_cast<uint64_t>(m.ContInstrucoes) >= FFimFatia ||
                                 (FPrazoFatia != Relogio::time_point{} && agora >= FPrazoFatia))) {
            // The end of the slice: the run stops here without a word and goes on later.
            FFatiaEsgotada = true;
            m.Rodando = false;
        }
        return ProximaBomba(relogio);
    }

  private:
    uint64_t Executadas() const { return static_cast<uint64_t>(FMaquina.ContInstrucoes - FInicio); }
    uint64_t DesdeOTimer() const {
        return static_cast<uint64_t>(FMaquina.ContInstrucoes - FInicioTimer);
    }

    // Instructions until the next pump that may have work: a character waiting, a tick, the
    // limit, the end of the slice, a look at the clock.
    uint64_t ProximaBomba(bool relogio) {
        const uint64_t cont = static_cast<uint64_t>(FMaquina.ContInstrucoes);
        uint64_t n = FFimFatia > cont ? FFimFatia - cont : 1;
        if (LimiteInstrucoes > 0)
            n = std::min(n, Executadas() < LimiteInstrucoes ? LimiteInstrucoes - Executadas() : 1);
        if (!FTeclas.empty()) n = 1;
        if (FTimerAtivo && InstrucoesTimer > 0)
            n = std::min(n, DesdeOTimer() < InstrucoesTimer ? InstrucoesTimer - DesdeOTimer() : 1);
        if (relogio) n = std::min(n, FRelogio.Proximo());
        return n;
    }

    Maquina& FMaquina;
    std::deque<uint8_t> FTeclas;
    int64_t FInicio = 0;
    bool FTimerAtivo = false;
    int64_t FInicioTimer = 0;
    Relogio::time_point FPrazo{};
    uint64_t FFimFatia = 0;
    Relogio::time_point FPrazoFatia{};
    bool FFatiaEsgotada = false;
    bool FContinua = false;
    // A pump that looks at the clock goes out to JavaScript (performance.now) and costs the
    // run about as much as 250 instructions: at a mean of 16,384 between looks that is a
    // percent or two of a run (at 1024 it was a fifth), and the slice's end and the
    // real-time timer are still seen within a tenth of a millisecond at the page's speed.
    IntervaloBombas FRelogio{16384};
};

} // namespace kwarp16
