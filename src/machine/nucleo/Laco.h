// The run loop and the single step, written once for every front panel and for both ways
// of running: plain, and with the Depurador (history, watchpoints, trace) on.
//
// The debugger is a hook chosen at compile time: each step after an instruction calls the
// hook at fixed points, and the plain loop's hook (SemDepurador) does nothing there, so that
// its calls compile away and its fast path is the plain loop's own. The Depurador's hooks
// (Depuracao.cpp) record the history at the pumps, and note each instruction's memory
// accesses for the watchpoints and the trace; the history's replay (Historico.cpp) has a
// hook of its own.
#pragma once

#include "machine/Dispositivos.h"
#include "machine/Maquina.h"
#include "machine/Painel.h"
#include "machine/Parada.h"
#include "machine/nucleo/Conclusao.h"
#include "machine/nucleo/Despacho.h"
#include "machine/nucleo/Estado.h"

#include <algorithm>
#include <cstdint>
#include <type_traits>

namespace kwarp16::nucleo {

// The hook of a run or a step without the Depurador. A hook names the Cpu it runs on and
// answers, around each instruction:
struct SemDepurador {
    using Cpu = nucleo::Cpu;
    // Before the instruction.
    KWARP16_INLINE void Antes(Maquina&, Cpu&) {}
    // Right after it: whether it touched a watched byte (asked during a run only), and
    // whether it is to take the slow path all the same (Executada bits).
    template <bool Execucao>
    KWARP16_INLINE uint8_t Executada(Maquina&, Cpu&) {
        return 0;
    }
    // Whether the registers are to be refreshed after every instruction (during a run).
    template <class Painel>
    KWARP16_INLINE bool Atualizar(const Painel& painel) const {
        return painel.AtualizarRegistradores();
    }
    // Whether every instruction is to take the slow path, the Maquina up to date after each.
    KWARP16_INLINE bool PorInstrucao() const { return false; }
    // The instruction took the fast path: the Cpu is ahead of the Maquina.
    KWARP16_INLINE void Curto(Maquina&, Cpu&) {}
    // The slow path: the Maquina was just brought up to date; lento when the instruction
    // left something to finish or the pump is due.
    KWARP16_INLINE void Salvo(Maquina&, Cpu&, bool) {}
    // After a byte store into the I/O region was finished: whether it hit a watchpoint.
    KWARP16_INLINE bool VigiaES(const Maquina&, const Cpu&) { return false; }
    // The instruction and everything it left are done.
    KWARP16_INLINE void Instrucao(const Maquina&, const Cpu&) {}
    // The pump, with the Maquina up to date: the panel's, which answers how many
    // instructions are to run before the next one (at least 1). A hook may also stop the
    // countdown short on its own, without the panel.
    template <class Painel>
    KWARP16_INLINE uint64_t Bomba(Maquina&, Painel& painel) {
        return std::max<uint64_t>(painel.ProcessaEventos(), 1);
    }
    // Around the pump and around the interrupt test.
    KWARP16_INLINE void AntesDaBomba(const Maquina&) {}
    KWARP16_INLINE void DepoisDaBomba(const Maquina&, const PainelFrontal&) {}
    KWARP16_INLINE void AntesDaInterrupcao(const Maquina&) {}
    KWARP16_INLINE void DepoisDaInterrupcao(const Maquina&) {}
    // After the pump and the interrupt test that follows it: the Maquina as the next
    // instruction finds it.
    KWARP16_INLINE void FimDaBomba(const Maquina&) {}
    // Whether the loop is to end after this slow path for the hook's own reason: the run
    // goes on in another loop.
    KWARP16_INLINE bool Sai() const { return false; }
    // Whether a watchpoint ended the run.
    KWARP16_INLINE bool Vigiou() const { return false; }
    // After an instruction and what followed it, whether the run is to stop before the
    // instruction at the PC (a breakpoint of the hook's own, a target reached); and why the
    // run ended, given the machine's reason.
    KWARP16_INLINE bool ParaAqui(const Maquina&, const Cpu&) { return false; }
    KWARP16_INLINE MotivoParada Motivo(MotivoParada m) const { return m; }
    // Whether the run stops at the breakpoint (the history's replay runs past it).
    static constexpr bool ParaNoBreakpoint = true;
};

// What a hook's Executada answers.
enum Executada : uint8_t {
    ExecutadaVigia = 1, // it touched a watched byte: the run stops
    ExecutadaLenta = 2, // the hook wants the Maquina up to date after it
};

// Whether the instruction just executed takes the slow path (Conclusao): it left something
// to finish, the pump is due or the registers are refreshed after every instruction (during
// a run), it touched a watched byte or the hook wants it to (executada), or the hook asks
// for every instruction. Otherwise the Cpu stays ahead of the Maquina.
template <bool Execucao, class Painel, class Gancho, class C>
KWARP16_INLINE bool PrecisaConcluir(const Painel& painel, const Gancho& g, const C& c,
                                    uint8_t executada) {
    return c.Aviso || (Execucao && (c.Contagem == 0 || g.Atualizar(painel))) || executada ||
           g.PorInstrucao();
}

// The slow path after an instruction, in this order: what the instruction left to finish
// (Conclui), then, during a run (Execucao), the register refresh, the pump and (normal mode)
// the interrupt test, which also follows the instruction or the event that ended the run.
// Only these steps can end the run (c.Rodando false afterwards); a watchpoint that fires
// (vigia) ends it and skips them.
template <bool Execucao, class Painel, class Gancho, class C>
KWARP16_INLINE void Conclusao(Maquina& m, Painel& painel, Gancho& g, C& c, bool vigia) {
    const uint8_t aviso = c.Aviso;
    const bool atualiza = Execucao && g.Atualizar(painel);
    const bool lento = aviso || (Execucao && c.Contagem == 0);
    Salva(m, c);
    g.Salvo(m, c, lento);
    if (aviso) Conclui(m, aviso, c.EnderecoES, c.ValorES, painel);
    if (Execucao && !vigia && (aviso & AvisoEscritaES)) vigia = g.VigiaES(m, c);
    g.Instrucao(m, c);

    bool recarrega = aviso != 0;
    if (Execucao && !vigia && (lento || atualiza)) {
        if (atualiza) painel.AtualizaRegistradores();
        const bool bomba = c.Contagem == 0;
        if (bomba) {
            g.AntesDaBomba(m);
            c.Contagem = c.ContagemSalva = g.Bomba(m, painel);
            g.DepoisDaBomba(m, painel);
        }
        if (!m.ModoCompatibilidade) {
            g.AntesDaInterrupcao(m);
            TestaInterrupcao(m);
            g.DepoisDaInterrupcao(m);
        }
        if (bomba) g.FimDaBomba(m);
        recarrega = true;
    }
    if (vigia) m.Rodando = false; // the machine stays as the instruction left it
    if (recarrega || vigia) Carrega(c, m);
    // A single step takes no interrupt: its caller reads what the instruction left instead.
    if constexpr (!Execucao) c.Aviso = aviso;
}

// One instruction and what follows it.
template <bool Execucao, class Painel, class Gancho, class C>
KWARP16_INLINE void ExecutaEConclui(Maquina& m, Painel& painel, Gancho& g, C& c) {
    g.Antes(m, c);
    ExecutaInstrucaoNucleo(m, c);
    const uint8_t executada = g.template Executada<Execucao>(m, c);
    if (PrecisaConcluir<Execucao>(painel, g, c, executada)) [[unlikely]]
        Conclusao<Execucao>(m, painel, g, c, executada & ExecutadaVigia);
    else
        g.Curto(m, c);
}

// The loop of a run, between its marks (RodaPrograma), from the Maquina's state: until the
// breakpoint or until a step after an instruction ends the run. Answers why it ended. The
// first pump follows the first instruction, unless the loop goes on with a run that another
// loop began (contagem: the instructions left before its next pump).
template <class Painel, class Gancho>
KWARP16_INLINE MotivoParada LacoExecucao(Maquina& m, Painel& painel, Gancho& g,
                                         uint64_t contagem = 1) {
    AreaTrabalho area(m);
    typename Gancho::Cpu c(*area.T);
    Carrega(c, m);
    c.Contagem = c.ContagemSalva = contagem;
#if defined(__EMSCRIPTEN__)
    // In WebAssembly the plain loop's body is written out four times over, each copy with
    // its own dispatch: the host processor predicts each copy's jump into the instruction
    // from that copy's own history, which V8's one jump of the loop mispredicts more often
    // (GCC gives each instruction a jump to the next of its own natively). The body is the
    // loop's below, without the hooks, which do nothing here.
    if constexpr (std::is_same_v<Gancho, SemDepurador>) {
        const auto instrucao = [&]() __attribute__((always_inline)) {
            ExecutaInstrucaoNucleo(m, c);
            if (PrecisaConcluir<true>(painel, g, c, false)) [[unlikely]] {
                Conclusao<true>(m, painel, g, c, false);
                return !c.Rodando;
            }
            return false;
        };
        for (;;) {
            if (c.PC == c.Breakpoint || instrucao()) break;
            if (c.PC == c.Breakpoint || instrucao()) break;
            if (c.PC == c.Breakpoint || instrucao()) break;
            if (c.PC == c.Breakpoint || instrucao()) break;
        }
        Salva(m, c);
        if (m.Reg[7] == m.Breakpoint) return MotivoParada::Breakpoint;
        return m.Parada;
    }
#endif
    // ExecutaEConclui<true>, with the end of the run tested on the slow path only.
    while (!Gancho::ParaNoBreakpoint || c.PC != c.Breakpoint) {
        g.Antes(m, c);
        ExecutaInstrucaoNucleo(m, c);
        const uint8_t executada = g.template Executada<true>(m, c);
        if (PrecisaConcluir<true>(painel, g, c, executada)) [[unlikely]] {
            Conclusao<true>(m, painel, g, c, executada & ExecutadaVigia);
            if (!c.Rodando || g.Sai()) break;
        } else {
            g.Curto(m, c);
        }
        if (g.ParaAqui(m, c)) [[unlikely]]
            break;
    }
    Salva(m, c);
    if (g.Vigiou()) return MotivoParada::Watchpoint;
    if (m.Reg[7] == m.Breakpoint) return MotivoParada::Breakpoint;
    return g.Motivo(m.Parada);
}

// A single step: one instruction with the Maquina up to date before and after. Tests no
// breakpoint or watchpoint and takes no interrupt.
template <class Gancho>
MotivoParada PassoUnico(Maquina& m, PainelFrontal& painel, Gancho& g) {
    Trabalho t;
    typename Gancho::Cpu c(t);
    Carrega(c, m);
    c.Aviso = 0;
    ExecutaEConclui<false>(m, painel, g, c);
    const bool hlt = c.Aviso & AvisoHLT;
    Salva(m, c);
    return hlt ? MotivoParada::HLT : MotivoParada::Passo;
}

} // namespace kwarp16::nucleo
