// The headless runner's front panel and dialogs: messages collected (and echoed on
// standard error when asked), a scripted keyboard, and a timer that ticks either every N
// executed instructions or in real time.
#pragma once

#include "machine/Dispositivos.h"
#include "machine/Painel.h"
#include "machine/RodaPrograma.h"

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
    void MarcaExecucao() override { FExecutadas = 0; }
    void DesmarcaExecucao() override {}

    void IniciaTimerCPU(int milissegundos) override {
        FTimerAtivo = true;
        FContTimer = 0;
        FPrazo = std::chrono::steady_clock::now() + std::chrono::milliseconds(milissegundos);
    }
    void ParaTimerCPU() override { FTimerAtivo = false; }

    // Keyboard, then timer, then the limit check.
    void ProcessaEventos() override {
        if (FPosEntrada < Entrada.size() && !(FMaquina.Memoria[EndStatusTeclado] & 0x80))
            TeclaDigitada(FMaquina, Entrada[FPosEntrada++]);
        if (FTimerAtivo) PassaTimer();
        if (++FExecutadas >= LimiteInstrucoes && FMaquina.Rodando) {
            LimiteAtingido = true;
            PedeParada(FMaquina, *this);
        }
    }

private:
    void PassaTimer() {
        if (InstrucoesTimer > 0) {
            if (++FContTimer < InstrucoesTimer) return;
        } else {
            // The clock is read every 256 pumps: a tick is late by a microsecond at most.
            if ((++FContTimer & 255) != 0 || std::chrono::steady_clock::now() < FPrazo) return;
        }
        ParaTimerCPU();
        if (TickTimer(FMaquina)) IniciaTimerCPU(FMaquina.IntervaloTimer);
    }

    Maquina& FMaquina;
    size_t FPosEntrada = 0;
    uint64_t FExecutadas = 0;
    bool FTimerAtivo = false;
    uint64_t FContTimer = 0;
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
