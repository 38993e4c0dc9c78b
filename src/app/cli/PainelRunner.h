// The headless runner's front panel and dialogs: messages collected (and echoed on
// standard error when asked), a scripted keyboard, and a timer that ticks either every N
// executed instructions or in real time.
#pragma once

#include "machine/Dispositivos.h"
#include "machine/Painel.h"
#include "machine/RodaPrograma.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace kwarp16 {

// Unicode code points of a UTF-8 text; a byte that does not start a valid sequence is
// taken as it is.
std::vector<uint32_t> CodigosCaracteres(const std::string& texto);

class PainelRunner final : public PainelFrontal {
public:
    explicit PainelRunner(Maquina& m) : FMaquina(m) {}

    std::vector<std::string> Mensagens;
    std::ostream* Eco = nullptr; // where messages are echoed as they come, if anywhere

    // The scripted keyboard.
    std::vector<uint32_t> Entrada;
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
        Contabiliza();
        FExecutadas = 0;
        ProgramaContagem();
    }
    void DesmarcaExecucao() override {}

    void IniciaTimerCPU(int milissegundos) override {
        Contabiliza();
        FTimerAtivo = true;
        FContTimer = 0;
        FPrazo = std::chrono::steady_clock::now() + std::chrono::milliseconds(milissegundos);
        ProgramaContagem();
    }
    void ParaTimerCPU() override { FTimerAtivo = false; }

    // Keyboard, then timer, then the limit check. Most pumps have nothing to do: a countdown
    // to the next pump that may have work (a character waiting to be typed, a timer tick
    // due, a look at the clock, the instruction limit) keeps them to one decrement.
    void ProcessaEventos() override {
        if (--FContagem == 0) BombaCompleta();
    }
    // Pumps until the next complete one, that one included; BombaCompleta takes them all
    // as done.
    uint64_t BombasAteCompleta() const { return FContagem; }
    void BombaCompleta() {
        FContagem = 0;
        Contabiliza();
        if (FPosEntrada < Entrada.size() && !(FMaquina.Memoria[EndStatusTeclado] & 0x80))
            TeclaDigitada(FMaquina, Entrada[FPosEntrada++]);
        if (FTimerAtivo) {
            const bool vence = InstrucoesTimer > 0 ? FContTimer >= InstrucoesTimer
                                                   : std::chrono::steady_clock::now() >= FPrazo;
            if (vence) {
                ParaTimerCPU();
                if (TickTimer(FMaquina)) IniciaTimerCPU(FMaquina.IntervaloTimer);
            }
        }
        if (FExecutadas >= LimiteInstrucoes && FMaquina.Rodando) {
            LimiteAtingido = true;
            PedeParada(FMaquina, *this);
        }
        ProgramaContagem();
    }

private:
    // Adds the pumps counted down so far to the run's and the timer's counts.
    void Contabiliza() {
        const uint64_t feitos = FPasso - FContagem;
        FExecutadas += feitos;
        FContTimer += feitos;
        FPasso = FContagem;
    }

    // The number of pumps until the next one that may have work.
    void ProgramaContagem() {
        uint64_t n = FExecutadas < LimiteInstrucoes ? LimiteInstrucoes - FExecutadas : 1;
        if (FPosEntrada < Entrada.size()) n = 1;
        if (FTimerAtivo) {
            const uint64_t timer = InstrucoesTimer == 0           ? 256
                                   : FContTimer < InstrucoesTimer ? InstrucoesTimer - FContTimer
                                                                  : 1;
            n = std::min(n, timer);
        }
        FPasso = FContagem = n;
    }

    Maquina& FMaquina;
    size_t FPosEntrada = 0;
    uint64_t FExecutadas = 0; // pumps of this run
    bool FTimerAtivo = false;
    uint64_t FContTimer = 0; // pumps since the timer was started
    uint64_t FContagem = 1;  // pumps left before the next complete one
    uint64_t FPasso = 1;     // what FContagem was set to
    std::chrono::steady_clock::time_point FPrazo{};
};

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
    void MostraErro(const std::string& texto) override { FErro << texto << '\n'; }
    void MostraInformacao(const std::string& texto) override { FErro << texto << '\n'; }
    std::optional<std::string> EscolheArquivoAbrir(const DialogoArquivo&) override { return {}; }
    std::optional<std::string> EscolheArquivoSalvar(const DialogoArquivo&) override { return {}; }

private:
    std::ostream& FErro;
};

} // namespace kwarp16
