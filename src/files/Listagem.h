// The lines of the text listing: program lines (address, six byte columns, disassembly)
// and data lines (address, one byte column).
#pragma once

#include <cstdint>
#include <string>

namespace kwarp16 {

struct Maquina;

// The program line of the instruction at endereco; proximoEndereco receives the address
// that follows it (above 65535 near the end of memory, where the bytes wrap to address 0).
std::string LinhaPrograma(const Maquina& m, uint16_t endereco, int32_t& proximoEndereco);

// The data line of one address: 38 characters in decimal, 31 in hexadecimal.
std::string LinhaDados(const Maquina& m, uint16_t endereco);

} // namespace kwarp16
