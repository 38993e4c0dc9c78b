// The benchmark's program: a loop of a typical instruction mix with an outer loop.
//
//  0  MOV #1000, R0        ; inner count
//  4  MOV #8192, R1        ; buffer
//  8  MOV (R1)+, R2
// 10  ADD R2, R3
// 12  CMP R3, #1234
// 16  BNE 0                ; to the next instruction, taken or not
// 18  MOV R3, -(R1)
// 20  INC R4
// 22  SOB R0, 16           ; back to 8
// 24  BR  -26              ; back to 0
#pragma once

#include "machine/Maquina.h"

#include <cstdint>

namespace kwarp16::bench {

inline void CarregaProgramaMisto(Maquina& m) {
    static constexpr uint8_t Programa[] = {
        0x93, 0xC0, 0x03, 0xE8, 0x93, 0xC1, 0x20, 0x00, 0x92, 0x42, 0xA0, 0x83, 0xC0,
        0xCF, 0x04, 0xD2, 0x31, 0x00, 0x90, 0xD1, 0x82, 0x04, 0x50, 0x10, 0x30, 0xE6,
    };
    for (unsigned i = 0; i < sizeof Programa; ++i) m.Memoria[i] = Programa[i];
    m.Reg[7] = 0;
}

} // namespace kwarp16::bench
