// The 5 x 7 dot-matrix font: 128 glyphs by character code, the printable ones 33..126 drawn,
// the others blank.
#pragma once

#include <array>

namespace kwarp16 {

constexpr int ColunasGlifo = 5;
constexpr int LinhasGlifo = 7;

// One glyph, row-major: entry 5 * r + c is the dot of row r (0 = top) and column c
// (0 = leftmost).
using CharBitMap = std::array<bool, ColunasGlifo * LinhasGlifo>;
using FonteDots = std::array<CharBitMap, 128>;

FonteDots ConstroiFonte();

} // namespace kwarp16
