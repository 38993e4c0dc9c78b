// What the source tools need to know of each mnemonic: how a source writes its operands.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace kwarp16 {

// How a mnemonic's operands are written in a source.
enum class SintaxeFonte : uint8_t {
    SemOperando,   // NOP, HLT, RTI
    Condicao,      // CCC, SCC: letters N Z V C, or a value 0..15
    Desvio,        // BR ... BLS: a target or a displacement
    Sob,           // SOB Rn, target
    Jsr,           // JSR Rn, operand
    Rts,           // RTS Rn
    UmOperando,    // JMP, CLR ... SBC
    DoisOperandos, // MOV ... OR
};

struct MnemonicoFonte {
    std::string_view Nome;
    SintaxeFonte Tipo;
};

// The mnemonic of that name (any letter case), or nullptr.
const MnemonicoFonte* ProcuraMnemonicoFonte(std::string_view nome);

// Every mnemonic a source may use.
std::vector<std::string_view> MnemonicosFonte();

} // namespace kwarp16
