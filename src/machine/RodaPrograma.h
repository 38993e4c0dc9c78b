// The run loop, shared by the program, the headless runner and the tests.
//
// It is a template over the front panel so that the calls made after every instruction
// (the event pump, the register refresh) are bound at compile time: each front end passes
// its own final panel class and pays no virtual call per instruction.
#pragma once

#include "machine/Dispositivos.h"
#include "machine/Execucao.h"
#include "machine/ExecucaoNucleo.h"
#include "machine/Painel.h"

namespace kwarp16 {

// The stop request: a Rodar while a run is in progress (from the event pump inside it).
inline void PedeParada(Maquina& m, PainelFrontal& painel) {
    painel.DesmarcaExecucao();
    painel.MostraMensagem("Execução cancelada pelo usuário.");
    m.Rodando = false;
}

template <class Painel>
void RodaPrograma(Maquina& m, Painel& painel) {
    if (m.Rodando) {
        PedeParada(m, painel);
        return;
    }
    painel.MarcaExecucao();
    painel.ParaTimerCPU();
    if (!m.ModoCompatibilidade) painel.IniciaTimerCPU(m.IntervaloTimer);
    m.Rodando = true;

    while (m.Rodando && m.Reg[7] != m.Breakpoint) {
        nucleo::ExecutaInstrucaoNucleo(m, painel);
        if (painel.AtualizarRegistradores()) painel.AtualizaRegistradores();
        painel.ProcessaEventos();
        // Also after the instruction or the event that ended the run.
        if (!m.ModoCompatibilidade) TestaInterrupcao(m);
    }

    if (m.Reg[7] == m.Breakpoint) painel.MostraMensagem("Breakpoint atingido. Execução terminada.");
    painel.AtualizaTudo();
    painel.DesmarcaExecucao();
    m.Rodando = false;
    if (painel.ContadoresHabilitados()) painel.MostraEstatisticas(TextoEstatisticas(m));
}

} // namespace kwarp16
