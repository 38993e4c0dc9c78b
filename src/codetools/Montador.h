// The one-line assembler: a line typed in the program window becomes bytes in memory.
#pragma once

#include <cstdint>
#include <string_view>

namespace kwarp16 {

struct Maquina;
class PainelFrontal;

// 42 slots of four characters; a mnemonic's slot is its position in the text divided by 4.
inline constexpr std::string_view TabelaMnemonicos =
    "NOP CCC SCC BR  BNE BEQ BPL BMI BVC BVS BCC BCS BGE BLT BGT BLE BHI BLS "
    "JMP SOB JSR RTS CLR NOT INC DEC NEG TST ROR ROL ASR ASL ADC SBC "
    "MOV ADD SUB CMP AND OR  HLT RTI ";

// Assembles one line (a list of numbers, or one instruction) at an address, in the machine's
// base and mode. Returns the number of bytes written, 1..9; after an error the messages have
// been shown, nothing is written and the result is 0. A line that would run past address
// 65535 is refused.
int MontaInstrucao(Maquina& m, PainelFrontal& painel, std::string_view texto, uint16_t endereco);

} // namespace kwarp16
