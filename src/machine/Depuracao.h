// Debugging beyond the front panel: the history that undoes executed instructions, the
// watchpoints that stop a run on a memory access, and the trace that records every
// instruction. All three are off by default; while they are off the run loop does not
// look at them (RodaPrograma takes its fast loop), and while any is on runs and steps go
// through a loop of their own that notes every instruction's memory accesses.
#pragma once

#include "machine/Acessos.h"
#include "machine/Maquina.h"
#include "machine/Parada.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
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

    // True when runs and steps are to go through the debugging loop.
    bool Ativo() const { return FHistoricoLigado || !FVigias.empty() || FRastro != nullptr; }

    // The history. Turning it off clears it. The limit is the memory it may take; when it
    // is reached the oldest steps are dropped.
    void DefineHistorico(bool ligado);
    bool HistoricoLigado() const { return FHistoricoLigado; }
    void DefineLimiteHistorico(size_t bytes);
    size_t LimiteHistorico() const { return FLimite; }
    size_t PassosGuardados() const { return FPassos; }
    // Steps were dropped to keep to the limit since the history was last empty.
    bool HistoricoDescartado() const { return FDescartou; }
    size_t BytesHistorico() const;
    // Forgets every step: the machine was changed by something else than an instruction
    // (a load, a hand edit, a register set by hand).
    void LimpaHistorico();
    // Undoes up to n steps, newest first; answers how many were undone. A machine that was
    // changed since the last recorded step (not through this Depurador) clears the history
    // and nothing is undone.
    size_t Volta(Maquina& m, size_t n);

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
    struct Bloco {
        std::unique_ptr<uint8_t[]> Dados;
        size_t Uso = 0;
        size_t Passos = 0;
    };

    struct Gancho;
    void IniciaExecucao(const Maquina& m);
    void TerminaExecucao(const Maquina& m);
    uint8_t* AbrePasso(const Maquina& m, const nucleo::CpuDepuracao& c);
    void FechaPasso(uint8_t* passo, Maquina& m, const AcessosInstrucao& a, uint8_t acessos,
                    bool longo);
    uint8_t* Reserva(size_t n);
    void Confirma(size_t n);
    bool VoltaUm(Maquina& m);
    void RefazMapa();
    bool TestaVigias(const Maquina& m, uint16_t pc, const AcessosInstrucao& a);

    bool FHistoricoLigado = false;
    size_t FLimite = LimiteHistoricoPadrao;
    size_t FTamanhoBloco = 0;
    std::deque<Bloco> FBlocos;
    std::vector<std::unique_ptr<uint8_t[]>> FLivres; // dropped blocks, for reuse
    uint8_t* FLivre = nullptr; // where the next step goes in the newest block
    uint8_t* FFimBloco = nullptr;
    bool FPrimeiroPasso = false;
    size_t FPassos = 0;
    bool FDescartou = false;
    uint64_t FSelo = 0; // the machine at the end of the last recorded step

    std::vector<Vigia> FVigias;
    std::unique_ptr<uint8_t[]> FMapa; // TipoVigia bits of every byte; null without watches
    std::optional<ParadaVigia> FParada;

    Rastreador* FRastro = nullptr;

    // What the loop of a run looks at after every instruction, read again after each pump
    // (the pump may change the settings).
    struct Ligados {
        bool Historico = false;
        bool PorInstrucao = false; // the trace: the Maquina kept up to date throughout
        bool Atualiza = false;     // the register refresh after every instruction
        const uint8_t* Mapa = nullptr;
    };
    Ligados FLigados;
    void LeLigados(const PainelFrontal& painel);
};

// A fingerprint of what instructions change (memory, registers, flags, the instruction and
// access counters, the interrupt-handling mark): two machines with different fingerprints
// differ there.
uint64_t SeloMaquina(const Maquina& m);

} // namespace kwarp16
