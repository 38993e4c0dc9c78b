// The headless runner's front panel and dialogs: messages collected (and echoed on
// standard error when asked), a scripted keyboard, and a timer that ticks either every N
// executed instructions or in real time.
#pragma once

#include "codetools/Windows1252.h"
#include "machine/Dispositivos.h"
#include "machine/IntervaloBombas.h"
#include "machine/Painel.h"
#include "machine/RodaPrograma.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace kwarp16 {

class PainelRunner final : public PainelFrontal {
public:
    explicit PainelRunner(Maquina& m) : FMaquina(m) {}

    std::vector<std::string> Mensagens;
    std::ostream* Eco = nullptr; // where messages are echoed as they come, if anywhere

    // The scripted keyboard: a UTF-8 text, typed one character at a time.
    std::string Entrada;
    // Timer period in executed instructions; 0 for real time (IntervaloTimer ms).
    uint64_t InstrucoesTimer = 0;
    // Stop request after this many instructions of a run.
    uint64_t LimiteInstrucoes = 100000000;
    bool LimiteAtingido = false;

    void MostraMensagem(const std::string& texto) override {
        Mensagens.push_back(texto);
        if (Eco) *Eco << texto << '\n';
    }
    void AtualizaTudo() override {}
    void AtualizaPC() override {}
    void AtualizaDisplay() override {}
    void MarcaExecucao() override {
        FInicio = FMaquina.ContInstrucoes;
        FRelogio.Reinicia();
    }
    void DesmarcaExecucao() override {}

    void IniciaTimerCPU(int milissegundos) override {
        FTimerAtivo = true;
        FInicioTimer = FMaquina.ContInstrucoes;
        FPrazo = std::chrono::steady_clock::now() + std::chrono::milliseconds(milissegundos);
    }
    void ParaTimerCPU() override { FTimerAtivo = false; }

    // Keyboard, then timer, then the limit check. The answer lets the run go on to the next
    // pump that may have work: a character waiting to be typed, a timer tick due, a look at
    // the clock, the instruction limit. Instructions are counted by the machine's counter.
    uint64_t ProcessaEventos() override {
        if (FPosEntrada < Entrada.size() && !(FMaquina.Memoria[EndStatusTeclado] & 0x80))
            TeclaDigitada(FMaquina, CaractereMaquina(Entrada, FPosEntrada));
        if (FTimerAtivo) {
            const bool vence = InstrucoesTimer > 0 ? DesdeOTimer() >= InstrucoesTimer
                                                   : std::chrono::steady_clock::now() >= FPrazo;
            if (vence) {
                ParaTimerCPU();
                if (TickTimer(FMaquina)) IniciaTimerCPU(FMaquina.IntervaloTimer);
            }
        }
        if (Executadas() >= LimiteInstrucoes && FMaquina.Rodando) {
            LimiteAtingido = true;
            PedeParada(FMaquina, *this, MotivoParada::Limite, LimiteInstrucoes);
        }
        return ProximaBomba();
    }

private:
    uint64_t Executadas() const { return static_cast<uint64_t>(FMaquina.ContInstrucoes - FInicio); }
    uint64_t DesdeOTimer() const {
        return static_cast<uint64_t>(FMaquina.ContInstrucoes - FInicioTimer);
    }

    // Instructions until the next pump that may have work. The clock is looked at after a
    // varying count, so that a tick in real time reaches no loop at a fixed point of it.
    uint64_t ProximaBomba() {
        uint64_t n = Executadas() < LimiteInstrucoes ? LimiteInstrucoes - Executadas() : 1;
        if (FPosEntrada < Entrada.size()) n = 1;
        if (FTimerAtivo && InstrucoesTimer == 0) n = std::min(n, FRelogio.Proximo());
        else if (FTimerAtivo)
            n = std::min(n, DesdeOTimer() < InstrucoesTimer ? InstrucoesTimer - DesdeOTimer() : 1);
        return n;
    }

    Maquina& FMaquina;
    size_t FPosEntrada = 0;
    int64_t FInicio = 0; // ContInstrucoes when the run began
    bool FTimerAtivo = false;
    int64_t FInicioTimer = 0; // ContInstrucoes when the timer was started
    IntervaloBombas FRelogio{256};
    std::chrono::steady_clock::time_point FPrazo{};
};

// A run of the program with the runner's panel: the one place the runner's subcommands
// instantiate the run loop.
class Depurador;
MotivoParada RodaRunner(Maquina& m, PainelRunner& painel, Depurador* depurador = nullptr);

// Dialogs without a user: errors go to the error stream, questions take their defaults.
class DialogosRunner final : public Dialogos {
public:
    explicit DialogosRunner(std::ostream& erro) : FErro(erro) {}
    bool InputQuery(const std::string&, const std::string&, std::string&) override { return false; }
    std::string InputBox(const std::string&, const std::string&, const std::string& inicial) override {
        return inicial;
    }
    bool ConfirmaSimNao(const std::string&) override { return false; }
    Resposta ConfirmaSimNaoCancela(const std::string&) override { return Resposta::Cancelar; }
    void MostraErro(const std::string& texto) override {
        FErro << "kwarp16-cli: " << texto << '\n';
    }
    void MostraInformacao(const std::string& texto) override { FErro << texto << '\n'; }
    std::optional<std::string> EscolheArquivoAbrir(const DialogoArquivo&) override { return {}; }
    std::optional<std::string> EscolheArquivoSalvar(const DialogoArquivo&) override { return {}; }

private:
    std::ostream& FErro;
};

} // namespace kwarp16
