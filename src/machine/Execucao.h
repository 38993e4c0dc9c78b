// Executing one instruction.
#pragma once

#include "machine/Maquina.h"

namespace kwarp16 {

class Depurador;
class PainelFrontal;

// Fetches, decodes and executes the instruction at PC. Tests no breakpoint and takes no
// interrupt; reaches the user only for HLT's message and the display refresh. The
// instruction's bytes, and the base and mode in force, are kept in m.Ultima for the "RI:"
// and "Mnem:" texts (codetools/TextosInstrucao.h). A Depurador that is on records the step
// in its history and trace (a single step ignores watchpoints).
void ExecutaInstrucao(Maquina& m, PainelFrontal& painel, Depurador* depurador = nullptr);

} // namespace kwarp16
