// Executing one instruction.
#pragma once

#include "machine/Maquina.h"
#include "machine/Parada.h"

namespace kwarp16 {

class Depurador;
class PainelFrontal;

// Fetches, decodes and executes the instruction at PC. Tests no breakpoint and takes no
// interrupt; reaches the user only for HLT's message (when a run is in progress) and the
// display refresh. The instruction's bytes, and
// the base and mode in force, are kept in m.Ultima for the "RI:" and "Mnem:" texts
// (codetools/TextosInstrucao.h). A Depurador that is on records the step in its history and
// trace (a single step ignores watchpoints). Answers HLT when the instruction was a HLT,
// Passo otherwise.
MotivoParada ExecutaInstrucao(Maquina& m, PainelFrontal& painel, Depurador* depurador = nullptr);

} // namespace kwarp16
