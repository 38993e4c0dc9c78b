// Characters between the UTF-8 the program holds and the single-byte Windows-1252 of
// simulated memory and of the text files the system writes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace kwarp16 {

// The Windows-1252 code of a character, or -1 when the code page has none.
int CodigoWindows1252(char32_t c);

// The machine's character for the UTF-8 character at i, and i moved past it: its
// Windows-1252 code, or '?' when the code page lacks it or the bytes there are not valid
// UTF-8 (one byte consumed). Whatever types on the machine's keyboard converts through
// here, so that a character reaches the program as the same byte from every front end.
uint8_t CaractereMaquina(std::string_view utf8, size_t& i);

} // namespace kwarp16
