// The disassembler: the text of the instruction that starts at an address.
#pragma once

#include <cstdint>
#include <string>

namespace kwarp16 {

struct Maquina;

// The text of one operand. Adds 2 to proximoEndereco when the operand owns the extra word.
std::string FormataOperando(int modo, int registrador, uint16_t palavra, bool decimal,
                            int32_t& proximoEndereco);

// The text of the instruction held in bytes[0..5]; adds its length to proximoEndereco.
std::string Desmonta(const uint8_t* bytes, bool decimal, bool compatibilidade,
                     int32_t& proximoEndereco);

// The text of the instruction at an address of the machine's memory, in the machine's base
// and mode; adds its length to proximoEndereco.
std::string Desmonta(const Maquina& m, uint16_t endereco, int32_t& proximoEndereco);

// The same, for callers that only want the text.
std::string Desmonta(const Maquina& m, uint16_t endereco);

} // namespace kwarp16
