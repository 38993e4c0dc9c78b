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

namespace nucleo {
struct CpuDepuracao;
}

class Depurador {
  public:
    static constexpr size_t LimiteHistoricoPadrao = size_t{64} << 20;

    Depurador();
    ~Depurador();
    Depurador(const Depurador&) = delete;
    Depurador& operator=(const Depurador&) = delete;

    // True when runs and steps are to go through the Depurador.
    bool Ativo() const { return FHistoricoLigado || !FVigias.empty() || FRastro != nullptr; }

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
    uint8_t VigiasDoByte(uint16_t endereco) const { return FMapa ? FMapa[endereco] : 0; }
    // Sets a write watchpoint on one byte, or removes every watchpoint that covers exactly
    // that byte alone; answers whether the byte is now watched for writes.
    bool AlternaVigiaEscrita(uint16_t endereco);
    // The watchpoint that ended the last run, if one did.
    const std::optional<ParadaVigia>& UltimaParada() const { return FParada; }

    // The trace: every instruction of the following runs and steps goes to r (not owned);
    // nullptr ends it.
    void DefineRastro(Rastreador* r) { FRastro = r; }
    Rastreador* Rastro() const { return FRastro; }

    // Used by RodaPrograma and ExecutaInstrucao: the loop of a run, between the marks of the
    // run, and one single step, each with this Depurador's hook (nucleo/Laco.h).
    MotivoParada Roda(Maquina& m, PainelFrontal& painel);
    MotivoParada ExecutaPasso(Maquina& m, PainelFrontal& painel);

  private:
    struct Gravador;
    struct GanchoHistorico;
    struct Gancho;
    void IniciaExecucao(const Maquina& m);
    void TerminaExecucao(const Maquina& m, bool passo);
    void RefazMapa();
    bool TestaVigias(const Maquina& m, uint16_t pc, const AcessosInstrucao& a);

    bool FHistoricoLigado = false;
    Historico FHistorico;

    std::vector<Vigia> FVigias;
    std::unique_ptr<uint8_t[]> FMapa; // TipoVigia bits of every byte; null without watches
    std::optional<ParadaVigia> FParada;

    Rastreador* FRastro = nullptr;

    // What the loop of a run looks at after every instruction, read again after each pump
    // (the pump may change the settings).
    struct Ligados {
        bool PorInstrucao = false; // the trace: the Maquina kept up to date throughout
        bool Atualiza = false;     // the register refresh after every instruction
        const uint8_t* Mapa = nullptr;
    };
    Ligados FLigados;
    void LeLigados(const PainelFrontal& painel);
};

} // namespace kwarp16
