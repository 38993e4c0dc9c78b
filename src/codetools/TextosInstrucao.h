// The texts of the last instruction executed, built when shown from what the machine
// recorded when it ran (its bytes, and the base and mode in force).
#pragma once

#include <string>

namespace kwarp16 {

struct Maquina;

// The "RI:" text: each byte of the last instruction in the base of that moment, each
// followed by one blank ("0" after reset, in the current base).
std::string TextoRI(const Maquina& m);

// The "Mnem:" text: the disassembly of the last instruction ("NOP" after reset).
std::string TextoMnemonico(const Maquina& m);

} // namespace kwarp16
