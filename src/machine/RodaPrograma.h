// The run loop, shared by the program, the headless runner and the tests.
//
// It is a template over the front panel so that the calls made after every instruction
// (the event pump, the register refresh) are bound at compile time: each front end passes
// its own final panel class and pays no virtual call per instruction.
//
// A panel may say how many pumps from now on have nothing to do before one that has
// (uint64_t BombasAteCompleta(), at least 1, that one included) and do that one
// (void BombaCompleta()); ProcessaEventos must then count down the same way. The loop then
// keeps the processor state in a local Cpu between two pumps that have work and counts the
// empty ones itself; without that, every pump is a complete one.
#pragma once

#include "machine/Dispositivos.h"
#include "machine/Execucao.h"
#include "machine/ExecucaoNucleo.h"
#include "machine/Painel.h"

#include <concepts>
#include <cstdint>

namespace kwarp16 {

// The stop request: a Rodar while a run is in progress (from the event pump inside it).
inline void PedeParada(Maquina& m, PainelFrontal& painel) {
    painel.DesmarcaExecucao();
    painel.MostraMensagem("Execução cancelada pelo usuário.");
    m.Rodando = false;
}

template <class Painel>
concept PainelComContagem = requires(Painel& p) {
    { p.BombasAteCompleta() } -> std::same_as<uint64_t>;
    p.BombaCompleta();
};

namespace nucleo {

template <class Painel>
uint64_t BombasAteCompleta(Painel& painel) {
    if constexpr (PainelComContagem<Painel>) return painel.BombasAteCompleta();
    else return 1;
}

template <class Painel>
void BombaCompleta(Painel& painel) {
    if constexpr (PainelComContagem<Painel>) painel.BombaCompleta();
    else painel.ProcessaEventos();
}

} // namespace nucleo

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

    // After every instruction, in this order: what the instruction left to finish, the
    // register refresh, the pump, and (normal mode) the interrupt test, which also follows
    // the instruction or the event that ended the run. Only these steps can end the run.
    nucleo::AreaTrabalho area(m);
    nucleo::Cpu c(*area.T);
    nucleo::Carrega(c, m);
    c.Contagem = c.ContagemSalva = nucleo::BombasAteCompleta(painel);
    while (c.PC != c.Breakpoint) {
        nucleo::ExecutaInstrucaoNucleo(m, c);
        if (c.Aviso || c.Contagem == 0 || painel.AtualizarRegistradores()) [[unlikely]] {
            nucleo::Salva(m, c);
            if (c.Aviso) nucleo::Conclui(m, c.Aviso, c.EnderecoES, c.ValorES, painel);
            if (painel.AtualizarRegistradores()) painel.AtualizaRegistradores();
            if (c.Contagem == 0) {
                nucleo::BombaCompleta(painel);
                c.Contagem = c.ContagemSalva = nucleo::BombasAteCompleta(painel);
            }
            if (!m.ModoCompatibilidade) TestaInterrupcao(m);
            nucleo::Carrega(c, m);
            if (!c.Rodando) break;
        }
    }
    nucleo::Salva(m, c);

    if (m.Reg[7] == m.Breakpoint) painel.MostraMensagem("Breakpoint atingido. Execução terminada.");
    painel.AtualizaTudo();
    painel.DesmarcaExecucao();
    m.Rodando = false;
    if (painel.ContadoresHabilitados()) painel.MostraEstatisticas(TextoEstatisticas(m));
}

} // namespace kwarp16
