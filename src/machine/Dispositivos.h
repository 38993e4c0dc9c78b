// The keyboard and timer devices, interrupt entry and the statistics text.
#pragma once

#include "machine/Maquina.h"

#include <string>

namespace kwarp16 {

class PainelFrontal;

// A character typed while the main window is active. False when it was refused: no run in
// progress, or the previous character not yet taken (the caller beeps for the latter).
enum class ResultadoTecla { Ignorada, Aceita, Recusada };
ResultadoTecla TeclaDigitada(Maquina& m, uint32_t codigo);

// A tick of TimerCPU. True when the timer is to be started again (normal mode, during a
// run); false leaves it stopped.
bool TickTimer(Maquina& m);

// True when an enabled interrupt is pending.
inline bool InterrupcaoPendente(const Maquina& m) {
    const uint8_t e = m.Memoria[EndHabilitaInt];
    return (e & 0x80) && (e & m.Memoria[EndStatusInt] & 3);
}

// Pushes the return address and the status/flags word, marks IS, turns the master enable
// off and jumps through the vector.
void EntraInterrupcao(Maquina& m);

// Normal mode only, after every instruction of a run.
inline void TestaInterrupcao(Maquina& m) {
    if (InterrupcaoPendente(m)) EntraInterrupcao(m);
}

// The twelve lines of the statistics box, each ended by CR LF.
std::string TextoEstatisticas(const Maquina& m);

} // namespace kwarp16
