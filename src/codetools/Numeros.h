// Reading and writing the numbers the user types and sees, in the current base.
#pragma once

#include "machine/FormatoNumero.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kwarp16 {

// What a failed read yields. Callers test the range 0..65535, never this value.
inline constexpr int32_t NumeroInvalido = -65535;


// A typed number in the current base, negative numbers folded to 16 bits ("-1" is 65535).
// Anything outside 0..65535 means invalid.
int32_t LeNumero(std::string_view texto, bool decimal);

// The integer reader: leading blanks (code 32 only), one optional sign, then decimal digits
// or a hexadecimal prefix ("$", "x", "0x") and hexadecimal digits, and nothing after.
// Nothing when the text is not such an integer of 32 bits.
std::optional<int32_t> LeInteiro(std::string_view texto);

// Hexadecimal with an optional leading minus sign; NumeroInvalido when it is not one.
int32_t LeHexa(std::string_view texto);

// Removes characters with codes 0..32 from both ends.
std::string_view Apara(std::string_view texto);
std::string Maiusculas(std::string_view texto);

} // namespace kwarp16
