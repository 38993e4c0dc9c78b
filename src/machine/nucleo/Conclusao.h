// What an instruction leaves to be finished with the Maquina up to date: a byte stored into
// the I/O region, HLT, RTI.
#pragma once

#include "machine/Maquina.h"
#include "machine/Painel.h"
#include "machine/Parada.h"
#include "machine/nucleo/Estado.h"

#include <cstdint>

namespace kwarp16::nucleo {

// RTI, run by Conclui on the Maquina itself: undoes the frame of interrupt entry.
inline void RTI(Maquina& m) {
    uint16_t& sp = m.Reg[6];
    const uint8_t status = m.Memoria[sp];
    m.Memoria[EndStatusInt] =
        static_cast<uint8_t>((m.Memoria[EndStatusInt] & 0x7F) | (status & 0x80));
    ++sp;
    const uint8_t flags = m.Memoria[sp];
    m.FlagN = (flags >> 3) & 1;
    m.FlagZ = (flags >> 2) & 1;
    m.FlagV = (flags >> 1) & 1;
    m.FlagC = flags & 1;
    ++sp;
    m.Memoria[EndHabilitaInt] |= 0x80;
    m.Reg[7] = LePalavra(m, sp);
    sp = static_cast<uint16_t>(sp + 2);
    m.ContAcessos += 4;
    ++m.ContRTI;
    m.TratandoInterrupcao = false;
}

// Finishes what the instruction just executed left in its Aviso, on a Maquina brought up to
// date by Salva.
[[gnu::noinline]] inline void Conclui(Maquina& m, uint8_t aviso, int endereco, uint16_t v,
                                      PainelFrontal& painel) {
    if (aviso & AvisoEscritaES) {
        if (endereco == EndStatusInt) {
            const uint8_t mudou = static_cast<uint8_t>(m.Memoria[endereco] ^ v);
            if (mudou & 2) ++((v & 2) ? m.ContIPSTecladoLigado : m.ContIPSTecladoDesligado);
            if (mudou & 1) ++((v & 1) ? m.ContIPSTimerLigado : m.ContIPSTimerDesligado);
        }
        m.Memoria[endereco] = static_cast<uint8_t>(v);
        if (endereco >= EndDisplay) painel.AtualizaDisplay();
    }
    if (aviso & AvisoHLT) {
        if (m.Rodando) {
            m.Rodando = false;
            m.Parada = MotivoParada::HLT;
            painel.MostraMensagem(MensagemParada(MotivoParada::HLT));
        }
    }
    if (aviso & AvisoRTI) RTI(m);
}

} // namespace kwarp16::nucleo
