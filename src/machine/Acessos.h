// The data bytes one instruction reads and writes, as the debugging loop notes them for the
// watchpoints and the trace.
#pragma once

#include <array>
#include <cstdint>

namespace kwarp16 {

// The data bytes one instruction read and wrote, in the order it accessed them. The
// instruction stream (opcode and index words) is not counted as a read. A byte store into
// the I/O region is among the writes.
struct AcessosInstrucao {
    struct Escrita {
        uint16_t Endereco;
        uint8_t Antes; // the byte's value before the instruction
    };
    std::array<uint16_t, 8> Lidos{};
    uint8_t NLidos = 0;
    std::array<Escrita, 6> Escritas{};
    uint8_t NEscritas = 0;
};

} // namespace kwarp16
