// Characters between the UTF-8 the program holds and the single-byte Windows-1252 of
// simulated memory and of the text files the system writes.
#pragma once

#include <cstddef>
#include <string_view>

namespace kwarp16 {

// The next character of a UTF-8 text at i; false (one byte consumed) when the bytes there
// are not a valid sequence.
bool ProximoCaractereUtf8(std::string_view s, size_t& i, char32_t& c);

// The Windows-1252 code of a character, or -1 when the code page has none.
int CodigoWindows1252(char32_t c);

} // namespace kwarp16
