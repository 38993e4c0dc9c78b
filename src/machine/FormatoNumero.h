// Numbers as the user sees them, in the base in force (the machine's BaseDecimal).
#pragma once

#include <cstdint>
#include <string>

namespace kwarp16 {

// Decimal digits (with "-" for a negative value) or upper-case hexadecimal digits without
// prefix; never a leading zero or fill character.
std::string FormataNumero(int32_t valor, bool decimal);

} // namespace kwarp16
