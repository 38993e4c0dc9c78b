// How the bytes of UTF-8, the text the program holds, make characters: the one decoder every
// part of the program reads such text with.
#pragma once

#include <cstddef>
#include <string_view>

namespace kwarp16 {

// A byte that continues a sequence (10xxxxxx) rather than starting a character.
inline bool ContinuacaoUtf8(char b) {
    return (static_cast<unsigned char>(b) & 0xC0) == 0x80;
}

// The length of the sequence at i when its bytes have the shape of one: a byte below 0x80,
// or a lead byte 110xxxxx, 1110xxxx or 11110xxx followed by as many continuation bytes; c
// is the value its bits make. 0 when they do not. The shape alone: an overlong form, a
// surrogate or a value past U+10FFFF passes.
size_t SequenciaUtf8(std::string_view s, size_t i, char32_t& c);

// The next character of a UTF-8 text at i; false (one byte consumed) when the bytes there
// are not a valid sequence: ill-formed, overlong, a surrogate or past U+10FFFF.
bool ProximoCaractereUtf8(std::string_view s, size_t& i, char32_t& c);

} // namespace kwarp16
