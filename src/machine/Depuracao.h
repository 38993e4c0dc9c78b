// Debugging beyond the front panel: the history that steps back through executed
// instructions, the watchpoints that stop a run on a memory access, and the trace that
// records every instruction. All three are off by default; while they are off the run loop
// does not look at them (RodaPrograma takes its fast loop). With the history alone, runs go
// through the fast loop too, the history recording at the pumps (Historico.h); with
// watchpoints or the trace, runs and steps go through a loop of their own that notes every
// instruction's memory accesses.
#pragma once

#include "machine/Acessos.h"
#include "machine/Historico.h"
#include "machine/Maquina.h"
#include "machine/Parada.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kwarp16 {

class PainelFrontal;

// A watched range of memory (TipoVigia: Parada.h).
struct Vigia {
    uint16_t Inicio = 0;
    uint16_t Fim = 0; // inclusive
    TipoVigia Tipo = TipoVigia::Escrita;
    bool operator==(const Vigia&) const = default;
};

// Receives what a run or a step executes, with the Maquina up to date.
class Rastreador {
  public:
    virtual ~Rastreador() = default;
    // After an instruction (and its I/O store, HLT or RTI); pc is where it started.
    virtual void Instrucao(const Maquina& m, uint16_t pc, const AcessosInstrucao& a) = 0;
    // After interrupt entry: the PC holds the handler's address.
    virtual void Interrupcao(const Maquina& m) = 0;
    // A character the keyboard device took from the user (or the runner's script).
    virtual void Tecla(const Maquina& m, uint8_t codigo) = 0;
    // A run or a step of the program's window ended: what was traced so far is to reach its
    // destination now. Empty, or the reason it could not.
    virtual std::string FimExecucao() { return {}; }
};

class Depurador;

// An observer of runs and steps that the debugging loop calls only at the instructions that
// concern it, with the Maquina up to date: those that read or write a byte it has marked,
// those that execute a byte marked for execution (unless their first byte says the
// observer has seen enough of them), and the calls and returns (JSR, RTS, RTI) while it
// asks for them. It also sees every interrupt entry. Every other instruction costs a test of
// the marks of the bytes it touched, which the loop gathers as it goes. The policy is the
// observer's: the marks are the machine's way of asking for the few instructions it needs.
class Observador {
  public:
    // The marks of a byte.
    enum Marca : uint8_t {
        MarcaExecucao = 8, // an instruction whose bytes include this one
        MarcaLeitura = 16, // a data read of it (the instruction stream is no read)
        MarcaEscrita = 32, // a write into it
        // On an instruction's first byte: its execution marks alone do not call the
        // observer (the loop still answers them through the next call's anterior).
        MarcaExecucaoVista = 64,
    };
    static constexpr uint8_t Marcas = MarcaExecucao | MarcaLeitura | MarcaEscrita | MarcaExecucaoVista;

    Observador() = default;
    Observador(const Observador&) = delete;
    Observador& operator=(const Observador&) = delete;
    virtual ~Observador();

    // The marks the observer wants on a byte now. Read when it is attached, and for the
    // bytes Remarca names.
    virtual uint8_t MarcasDoByte(uint16_t endereco) const = 0;
    // Whether it is to see the calls and returns; read when it is attached and after each
    // call to it.
    virtual bool ObservaChamadas() const = 0;
    // After an instruction it asked for (and its I/O store, HLT or RTI): pc is where it
    // started, a what it read and wrote. anterior: whether the instruction executed before
    // it, in this run or an earlier one since the observer was attached, executed a byte
    // marked for execution, or, when that instruction was passed to the observer, what it
    // answered then. Answers the same of this instruction.
    virtual bool Instrucao(const Maquina& m, uint16_t pc, const AcessosInstrucao& a, bool anterior) = 0;
    // After interrupt entry: the PC holds the handler's address.
    virtual void Interrupcao(const Maquina& m) = 0;

  protected:
    // The marks of n bytes from inicio (wrapping past 65535) have changed.
    void Remarca(uint16_t inicio, size_t n);

  private:
    friend class Depurador;
    Depurador* FDepurador = nullptr; // the one it is attached to
};

namespace nucleo {
struct CpuDepuracao;
}

// Where a run that debugs the program is to stop besides the breakpoints: at an address
// (run to the cursor), back in the caller of a JSR (step over: at Retorno with the stack
// pointer at Pilha or above, so that a recursive call of the same subroutine does not stop
// it), or out of the subroutine the PC is in (step out: after the RTS that takes the stack
// pointer above Pilha, wherever it returns to).
enum class TipoAlvo : uint8_t { Endereco, Retorno, Saida };
struct Alvo {
    TipoAlvo Tipo = TipoAlvo::Endereco;
    uint16_t Endereco = 0; // Endereco, Retorno
    uint16_t Pilha = 0;    // Retorno, Saida: the stack pointer when the command was given
};

// The target of a step over from the machine's PC: back after the JSR there; nothing when
// the instruction at the PC is not a JSR (a step over is then a single step).
std::optional<Alvo> AlvoPassarPorCima(const Maquina& m);
// The target of a step out of the subroutine the PC is in.
inline Alvo AlvoSairDaSubrotina(const Maquina& m) { return {TipoAlvo::Saida, 0, m.Reg[6]}; }

// A call still live: a JSR whose return address, or an interrupt entry whose return state,
// is still on the stack.
struct Chamada {
    uint16_t Origem = 0;  // the JSR, or the instruction the interrupt came after
    uint16_t Destino = 0; // the subroutine, or the handler
    uint16_t Retorno = 0; // where it returns to
    uint16_t Pilha = 0;   // the stack pointer right after the entry pushed
    bool Interrupcao = false;
    bool operator==(const Chamada&) const = default;
};

class Depurador {
  public:
    static constexpr size_t LimiteHistoricoPadrao = size_t{64} << 20;

    Depurador();
    ~Depurador();
    Depurador(const Depurador&) = delete;
    Depurador& operator=(const Depurador&) = delete;

    // True when runs and steps are to go through the Depurador.
    bool Ativo() const {
        return FHistoricoLigado || !FVigias.empty() || FRastro != nullptr || !FPontos.empty() ||
               FAlvo.has_value() || FChamadasLigadas || FObservador != nullptr;
    }

    // The history. Turning it off clears it. The limit is the memory it may take; when it
    // is reached the oldest instructions are dropped.
    void DefineHistorico(bool ligado);
    bool HistoricoLigado() const { return FHistoricoLigado; }
    void DefineLimiteHistorico(size_t bytes) { FHistorico.DefineLimite(bytes); }
    size_t LimiteHistorico() const { return FHistorico.Limite(); }
    // How many instructions can be undone.
    size_t PassosGuardados() const { return FHistorico.Alcance(); }
    // Instructions were dropped to keep to the limit since the history was last empty.
    bool HistoricoDescartado() const { return FHistorico.Descartou(); }
    size_t BytesHistorico() const { return FHistorico.Bytes(); }
    // Forgets every instruction: the machine was changed by something else than an
    // instruction (a load, a hand edit, a register set by hand).
    void LimpaHistorico() { FHistorico.Limpa(); }
    // Undoes up to n instructions; answers how many were undone. A machine that was changed
    // since the last recorded instruction (not through this Depurador) clears the history
    // and nothing is undone.
    size_t Volta(Maquina& m, size_t n) { return FHistorico.Volta(m, n); }
    // The history itself, for its finer settings and checks.
    Historico& HistoricoExecucao() { return FHistorico; }
    const Historico& HistoricoExecucao() const { return FHistorico; }

    // Watchpoints.
    void AdicionaVigia(const Vigia& v);
    void RemoveVigia(size_t indice);
    void LimpaVigias();
    const std::vector<Vigia>& Vigias() const { return FVigias; }
    // The watches of one byte, as a mask of TipoVigia bits.
    uint8_t VigiasDoByte(uint16_t endereco) const { return FMapa ? FMapa[endereco] & BitsVigias : 0; }
    // Sets a write watchpoint on one byte, or removes every watchpoint that covers exactly
    // that byte alone; answers whether the byte is now watched for writes.
    bool AlternaVigiaEscrita(uint16_t endereco);
    // The watchpoint that ended the last run, if one did.
    const std::optional<ParadaVigia>& UltimaParada() const { return FParada; }

    // The watchpoint hits to let pass before one stops a run (counted across runs).
    void DefinePulosVigias(uint64_t n) { FPulos = n; }
    uint64_t PulosVigias() const { return FPulos; }

    // Breakpoints besides the machine's own (Maquina::Breakpoint): a run stops before the
    // instruction at any of them, with the breakpoint's reason, except before its first
    // instruction (the run starts from a breakpoint it stopped at).
    void AdicionaPonto(uint16_t endereco);
    void RemovePonto(uint16_t endereco);
    // Sets or clears; answers whether it is set now.
    bool AlternaPonto(uint16_t endereco);
    void LimpaPontos();
    bool TemPonto(uint16_t endereco) const { return FMapaPontos && FMapaPontos[endereco]; }
    // In increasing order.
    const std::vector<uint16_t>& Pontos() const { return FPontos; }
    // Whether the last run ended at one of them (and not at the machine's own).
    bool ParouNoPonto() const { return FNoPonto; }

    // Where the next run stops besides its breakpoints, for that run only.
    void DefineAlvo(const Alvo& a) { FAlvo = a; }
    void CancelaAlvo() { FAlvo.reset(); }
    const std::optional<Alvo>& AlvoDefinido() const { return FAlvo; }
    // Whether the last run ended at its target.
    bool AtingiuAlvo() const { return FNoAlvo; }

    // The calls still live, followed through every run and step while on (the outermost
    // first). Turning it on or off, and Limpa, start from none; a call pushed below a stack
    // pointer that has since gone above it is dropped.
    void DefineChamadas(bool ligado);
    bool ChamadasLigadas() const { return FChamadasLigadas; }
    void LimpaChamadas() { FChamadas.clear(); }
    // The live ones, for the machine's stack pointer now.
    std::vector<Chamada> Chamadas(const Maquina& m) const;

    // The trace: every instruction of the following runs and steps goes to r (not owned);
    // nullptr ends it.
    void DefineRastro(Rastreador* r) { FRastro = r; }
    Rastreador* Rastro() const { return FRastro; }

    // The observer of the following runs and steps (not owned; at most one, attached to no
    // other Depurador); nullptr ends it. An observer destroyed first detaches itself.
    void DefineObservador(Observador* o);
    Observador* ObservadorDefinido() const { return FObservador; }

    // Used by RodaPrograma and ExecutaInstrucao: the loop of a run, between the marks of the
    // run, and one single step, each with this Depurador's hook (nucleo/Laco.h).
    MotivoParada Roda(Maquina& m, PainelFrontal& painel);
    MotivoParada ExecutaPasso(Maquina& m, PainelFrontal& painel);

  private:
    struct Gravador;
    struct GanchoHistorico;
    template <bool Geral>
    struct Gancho;
    void IniciaExecucao(const Maquina& m);
    void TerminaExecucao(const Maquina& m, bool passo);
    void RefazMapa();
    bool TestaVigias(const Maquina& m, uint16_t pc, const AcessosInstrucao& a);
    bool TestaVigiasDoByte(const Maquina& m, uint16_t pc, const AcessosInstrucao& a);

    bool FHistoricoLigado = false;
    Historico FHistorico;

    static constexpr uint8_t BitsVigias = 7;
    std::vector<Vigia> FVigias;
    // The marks of every byte (nucleo::TamanhoMapa: the first 8 repeated at the end): the
    // watchpoints' TipoVigia bits and the observer's; null without either.
    std::unique_ptr<uint8_t[]> FMapa;
    std::optional<ParadaVigia> FParada;

    Rastreador* FRastro = nullptr;

    friend class Observador;
    Observador* FObservador = nullptr;
    bool FExecucaoMarcada = false; // of the last instruction, for the observer's anterior
    void RemarcaObservador(uint16_t inicio, size_t n);
    void AlocaMapa();
    void SoltaMapa();

    uint64_t FPulos = 0;
    std::vector<uint16_t> FPontos;
    std::unique_ptr<uint8_t[]> FMapaPontos; // 1 at a breakpoint; null without any
    bool FNoPonto = false;
    std::optional<Alvo> FAlvo;
    bool FNoAlvo = false;
    std::optional<uint16_t> FSaida; // Saida: where the RTS that ends the subroutine went
    bool FChamadasLigadas = false;
    std::vector<Chamada> FChamadas;
    void NotaChamada(const Maquina& m, uint16_t pc, const uint8_t* bytes, uint16_t novoPC,
                     uint16_t sp);
    void NotaInterrupcao(const Maquina& m, uint16_t origem);
    bool AlvoAtingido(uint16_t pc, uint16_t sp) const;

    // What the loop of a run looks at after every instruction, read again after each pump
    // (the pump may change the settings).
    struct Ligados {
        bool PorInstrucao = false; // the trace: the Maquina kept up to date throughout
        bool Atualiza = false;     // the register refresh after every instruction
        bool Chamadas = false;     // the calls followed, or a step out under way
        bool Alvo = false;
        bool Vigias = false;
        const uint8_t* Mapa = nullptr; // FMapa, or nucleo::MapaVazio
        const uint8_t* Pontos = nullptr;
        Observador* Obs = nullptr;
        unsigned ToqueAcessos = 0; // the bits of the Cpu's Toque that call the observer
    };
    Ligados FLigados;
    void LeLigados(const PainelFrontal& painel);
};

} // namespace kwarp16
