// The recording fake of the front panel and the dialogs: every message and refresh is
// recorded, and dialogs answer from a script.
#pragma once

#include "machine/Painel.h"

#include <deque>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace kwarp16::teste {

class PainelGravador final : public PainelFrontal {
public:
    std::vector<std::string> Mensagens;
    std::vector<std::string> Eventos; // everything, in order: "msg:...", "tudo", "pc", ...
    int ContAtualizaTudo = 0, ContAtualizaPC = 0, ContAtualizaDisplay = 0, ContBip = 0;
    bool Marcado = false;
    // Just a flag: no tick comes from this panel, so tests that need one call TickTimer
    // themselves.
    bool TimerAtivo = false;
    int PeriodoTimer = 0;
    // Set by the tests and handed back through AtualizarRegistradores and ContadoresHabilitados,
    // in place of the panel's own switches.
    bool Registradores = false, Contadores = false;
    int ContAtualizaRegistradores = 0;
    std::vector<std::string> Estatisticas;
    std::string Status;
    // Called at every pump of the run loop, with the pump's number (from 1).
    std::function<void(long)> AoProcessarEventos;
    // Not reset between runs: a second run on the same panel goes on counting, so a callback
    // waiting for pump 3 would not fire again.
    long ContEventos = 0;

    void MostraMensagem(const std::string& t) override {
        Mensagens.push_back(t);
        Eventos.push_back("msg:" + t);
    }
    void AtualizaTudo() override { ++ContAtualizaTudo; Eventos.push_back("tudo"); }
    void AtualizaPC() override { ++ContAtualizaPC; Eventos.push_back("pc"); }
    void AtualizaDisplay() override { ++ContAtualizaDisplay; Eventos.push_back("display"); }
    void MostraStatus(const std::string& t) override { Status = t; Eventos.push_back("status:" + t); }
    void MostraEspera(bool espera) override { Eventos.push_back(espera ? "espera+" : "espera-"); }
    void Bip() override { ++ContBip; Eventos.push_back("bip"); }
    void MarcaExecucao() override { Marcado = true; Eventos.push_back("marca"); }
    void DesmarcaExecucao() override { Marcado = false; Eventos.push_back("desmarca"); }
    bool AtualizarRegistradores() const override { return Registradores; }
    // Counted but left out of Eventos, so turning register refreshes on does not change the event
    // order a test compares.
    void AtualizaRegistradores() override { ++ContAtualizaRegistradores; }
    // Pumps after every instruction.
    uint64_t ProcessaEventos() override {
        ++ContEventos;
        if (AoProcessarEventos) AoProcessarEventos(ContEventos);
        // One asks for the next pump after a single further instruction. Pump n thus follows
        // instruction n of a first run, which lets a test place a key or a stop request at an
        // exact instruction.
        return 1;
    }
    void IniciaTimerCPU(int ms) override { TimerAtivo = true; PeriodoTimer = ms; Eventos.push_back("timer+"); }
    void ParaTimerCPU() override { TimerAtivo = false; Eventos.push_back("timer-"); }
    bool ContadoresHabilitados() const override { return Contadores; }
    void MostraEstatisticas(const std::string& t) override { Estatisticas.push_back(t); Eventos.push_back("estatisticas"); }
};

// Dialogs answered from a script; asking a question that has no scripted answer fails the
// test by throwing.
class DialogosGravador final : public Dialogos {
public:
    struct Pergunta {
        // Tipo tells which method asked: "query", "box", "simnao" or "simnaocancela". The two
        // confirmations have no title or initial text and leave those empty.
        std::string Tipo, Titulo, Texto, Inicial;
    };
    std::vector<Pergunta> Perguntas;
    std::vector<std::string> Erros, Informacoes, Avisos;
    // Answers are taken from the front, in the order the questions come. InputQuery and InputBox
    // share this queue, as the open and save dialogs share RespostasArquivo.
    std::deque<std::optional<std::string>> RespostasTexto; // nullopt = Cancel
    std::deque<Resposta> RespostasConfirma;
    std::deque<std::optional<std::string>> RespostasArquivo;
    std::vector<DialogoArquivo> DialogosArquivo;

    bool InputQuery(const std::string& titulo, const std::string& pergunta, std::string& texto) override {
        // Recorded before the answer is fetched, so the question is still in the list when a
        // missing answer throws.
        Perguntas.push_back({"query", titulo, pergunta, texto});
        auto r = Proxima(RespostasTexto);
        // On Cancel the caller's text is left as it was.
        if (!r) return false;
        texto = *r;
        return true;
    }
    std::string InputBox(const std::string& titulo, const std::string& pergunta,
                         const std::string& inicial) override {
        Perguntas.push_back({"box", titulo, pergunta, inicial});
        auto r = Proxima(RespostasTexto);
        // Cancel cannot be told from accepting the initial text: both return it.
        return r ? *r : inicial;
    }
    bool ConfirmaSimNao(const std::string& texto) override {
        Perguntas.push_back({"simnao", "", texto, ""});
        // Anything other than Sim, a scripted Cancel included, counts as no.
        return Proxima(RespostasConfirma) == Resposta::Sim;
    }
    Resposta ConfirmaSimNaoCancela(const std::string& texto) override {
        Perguntas.push_back({"simnaocancela", "", texto, ""});
        return Proxima(RespostasConfirma);
    }
    void MostraErro(const std::string& texto) override { Erros.push_back(texto); }
    void MostraInformacao(const std::string& texto) override { Informacoes.push_back(texto); }
    void MostraAviso(const std::string& texto) override { Avisos.push_back(texto); }
    std::optional<std::string> EscolheArquivoAbrir(const DialogoArquivo& d) override {
        DialogosArquivo.push_back(d);
        return Proxima(RespostasArquivo);
    }
    std::optional<std::string> EscolheArquivoSalvar(const DialogoArquivo& d) override {
        DialogosArquivo.push_back(d);
        return Proxima(RespostasArquivo);
    }

private:
    template <class T> static T Proxima(std::deque<T>& fila) {
        // An empty queue is a mistake in the test's script, while a queued nullopt is a real
        // answer, Cancel. Throwing keeps the two apart.
        if (fila.empty()) throw std::logic_error("dialog asked without a scripted answer");
        // Copied before the pop, which destroys the element that front refers to.
        T r = fila.front();
        fila.pop_front();
        return r;
    }
};

} // namespace kwarp16::teste
