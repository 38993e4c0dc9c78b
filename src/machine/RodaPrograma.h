// The run, shared by the program, the headless runner and the tests.
//
// It is a template over the front panel so that the calls made after every instruction
// (the register refresh test) are bound at compile time: each front end passes its own
// final panel class and pays no virtual call per instruction.
//
// The loop itself (nucleo/Laco.h) owns the countdown to the next pump: the panel's pump
// (ProcessaEventos) answers how many instructions are to run before the next one. In
// between, the loop keeps the processor state in a local Cpu (nucleo/Estado.h) and writes
// it back only for what needs the machine up to date.
#pragma once

#include "machine/Depuracao.h"
#include "machine/Dispositivos.h"
#include "machine/Painel.h"
#include "machine/Parada.h"
#include "machine/nucleo/Laco.h"

#include <cstdint>

namespace kwarp16 {

// A stop request: a Rodar while a run is in progress (from the event pump inside it), or
// the front end's instruction limit (motivo Limite, with its count). The run ends after the
// instruction in progress and the steps that follow it.
inline void PedeParada(Maquina& m, PainelFrontal& painel,
                       MotivoParada motivo = MotivoParada::PedidoParada, uint64_t limite = 0) {
    painel.DesmarcaExecucao();
    painel.MostraMensagem(MensagemParada(motivo, DetalheParada::DoLimite(limite)));
    m.Parada = motivo;
    m.Rodando = false;
}

// The end of every run: its message (the reasons said when they happened are not said
// again), the views, the run marks, the statistics.
inline void FechaExecucao(Maquina& m, PainelFrontal& painel, MotivoParada motivo,
                          const Depurador* depurador) {
    if (motivo == MotivoParada::Watchpoint)
        painel.MostraMensagem(MensagemParada(
            motivo, DetalheParada::DaVigia(*depurador->UltimaParada(), m.BaseDecimal)));
    else if (motivo == MotivoParada::Breakpoint)
        painel.MostraMensagem(MensagemParada(motivo));
    painel.AtualizaTudo();
    painel.DesmarcaExecucao();
    m.Rodando = false;
    if (painel.ContadoresHabilitados()) painel.MostraEstatisticas(TextoEstatisticas(m));
}

// Runs the program from the PC, or asks the run in progress to stop (and answers
// PedidoParada). With a Depurador that is on (history, watchpoints or trace) the loop runs
// with its hook, the Maquina up to date after every instruction that needs it.
template <class Painel>
MotivoParada RodaPrograma(Maquina& m, Painel& painel, Depurador* depurador = nullptr) {
    if (m.Rodando) {
        PedeParada(m, painel);
        return MotivoParada::PedidoParada;
    }
    painel.MarcaExecucao();
    painel.ParaTimerCPU();
    if (!m.ModoCompatibilidade) painel.IniciaTimerCPU(m.IntervaloTimer);
    m.Rodando = true;
    m.Parada = MotivoParada::Interrompida;

    if (depurador && depurador->Ativo()) {
        const MotivoParada motivo = depurador->Roda(m, painel);
        FechaExecucao(m, painel, motivo, depurador);
        return motivo;
    }
    // Nothing but the Maquina and the panel is kept across the plain loop.
    nucleo::SemDepurador gancho;
    const MotivoParada motivo = nucleo::LacoExecucao(m, painel, gancho);
    FechaExecucao(m, painel, motivo, nullptr);
    return motivo;
}

} // namespace kwarp16
