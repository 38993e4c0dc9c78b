// The run loop, shared by the program, the headless runner and the tests.
//
// It is a template over the front panel so that the calls made after every instruction
// (the register refresh test) are bound at compile time: each front end passes its own
// final panel class and pays no virtual call per instruction.
//
// The loop owns the countdown to the next pump: the panel's pump (ProcessaEventos) answers
// how many instructions are to run before the next one. In between, the loop keeps the
// processor state in a local Cpu (nucleo/Estado.h) and writes it back only for what needs
// the machine up to date.
#pragma once

#include "machine/Depuracao.h"
#include "machine/Dispositivos.h"
#include "machine/Execucao.h"
#include "machine/Painel.h"
#include "machine/nucleo/Despacho.h"

#include <algorithm>
#include <cstdint>

namespace kwarp16 {

inline void FechaExecucao(Maquina& m, PainelFrontal& painel, const Depurador* depurador);

// The run loop of a Depurador that is on (Depuracao.cpp), between the marks of the run.
void RodaDepurando(Maquina& m, PainelFrontal& painel, Depurador& depurador);

// The stop request: a Rodar while a run is in progress (from the event pump inside it).
inline void PedeParada(Maquina& m, PainelFrontal& painel) {
    painel.DesmarcaExecucao();
    painel.MostraMensagem("Execução cancelada pelo usuário.");
    m.Rodando = false;
}

// With a Depurador that is on (history, watchpoints or trace), the run goes through its loop
// instead, one instruction at a time with the Maquina up to date after each.
template <class Painel>
void RodaPrograma(Maquina& m, Painel& painel, Depurador* depurador = nullptr) {
    if (m.Rodando) {
        PedeParada(m, painel);
        return;
    }
    painel.MarcaExecucao();
    painel.ParaTimerCPU();
    if (!m.ModoCompatibilidade) painel.IniciaTimerCPU(m.IntervaloTimer);
    m.Rodando = true;

    if (depurador && depurador->Ativo()) {
        RodaDepurando(m, painel, *depurador);
        return;
    }
    // After every instruction, in this order: what the instruction left to finish, the
    // register refresh, the pump, and (normal mode) the interrupt test, which also follows
    // the instruction or the event that ended the run. Only these steps can end the run.
    nucleo::AreaTrabalho area(m);
    nucleo::Cpu c(*area.T);
    nucleo::Carrega(c, m);
    c.Contagem = c.ContagemSalva = 1; // the first pump follows the first instruction
    while (c.PC != c.Breakpoint) {
        nucleo::ExecutaInstrucaoNucleo(m, c);
        if (c.Aviso || c.Contagem == 0 || painel.AtualizarRegistradores()) [[unlikely]] {
            nucleo::Salva(m, c);
            if (c.Aviso) nucleo::Conclui(m, c.Aviso, c.EnderecoES, c.ValorES, painel);
            if (painel.AtualizarRegistradores()) painel.AtualizaRegistradores();
            if (c.Contagem == 0)
                c.Contagem = c.ContagemSalva = std::max<uint64_t>(painel.ProcessaEventos(), 1);
            if (!m.ModoCompatibilidade) TestaInterrupcao(m);
            nucleo::Carrega(c, m);
            if (!c.Rodando) break;
        }
    }
    nucleo::Salva(m, c);
    FechaExecucao(m, painel, nullptr);
}

// The end of every run: its message, the views, the run marks, the statistics.
inline void FechaExecucao(Maquina& m, PainelFrontal& painel, const Depurador* depurador) {
    if (depurador && depurador->UltimaParada())
        painel.MostraMensagem(MensagemVigia(*depurador->UltimaParada(), m.BaseDecimal));
    else if (m.Reg[7] == m.Breakpoint)
        painel.MostraMensagem("Breakpoint atingido. Execução terminada.");
    painel.AtualizaTudo();
    painel.DesmarcaExecucao();
    m.Rodando = false;
    if (painel.ContadoresHabilitados()) painel.MostraEstatisticas(TextoEstatisticas(m));
}

} // namespace kwarp16
