// The disassembler's counterpart of the source assembler: a region of memory as a source
// that MontaFonte turns back into exactly the same bytes.
#pragma once

#include <cstdint>
#include <string>

namespace kwarp16 {

// The source of bytes inicio..fim (both included) of memoria (65536 bytes). Branch, SOB and
// absolute JMP/JSR targets that start a line of the result get labels L<address in hex>;
// bytes that do not assemble back to themselves, or whose instruction would run past fim,
// become .byte; runs of eight or more zero bytes are left out (the assembler writes 0
// wherever a source writes nothing) and the next line comes after an .org.
// With nomes (a source's map or a symbol table), a line where a label of it stands begins with
// that label, and targets and absolute operands there are written with it.
class MapaFonte;
std::string DesmontaFonte(const uint8_t* memoria, int32_t inicio, int32_t fim,
                          bool compatibilidade, const MapaFonte* nomes = nullptr);

} // namespace kwarp16
