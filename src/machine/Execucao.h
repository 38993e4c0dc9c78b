// Executing one instruction, and the texts of the last one executed.
#pragma once

#include "machine/Maquina.h"

#include <string>

namespace kwarp16 {

class PainelFrontal;

// Fetches, decodes and executes the instruction at PC. Tests no breakpoint and takes no
// interrupt; reaches the user only for HLT's message and the display refresh.
void ExecutaInstrucao(Maquina& m, PainelFrontal& painel);

// For mode 0 the register as registrador - 8 (negative); otherwise the address, with the
// mode's side effects (register change, index word fetched, recorded and counted).
int EnderecoEfetivo(Maquina& m, int modo, int registrador);

// a + b + vem on 16 bits; sets C and V, leaves N and Z alone.
uint16_t SomaComFlags(Maquina& m, uint16_t a, uint16_t b, unsigned vem);

// The "RI:" text: each byte of the last instruction in the current base, each followed by
// one blank ("0" after reset).
std::string TextoRI(const Maquina& m);
// The disassembly of the last instruction ("NOP" after reset).
std::string TextoMnemonico(const Maquina& m);

} // namespace kwarp16
