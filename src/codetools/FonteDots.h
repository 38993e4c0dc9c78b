// The 5 x 7 dot-matrix font of the display: 128 glyphs by character code, the printable ones
// 33..126 drawn, the others blank. One table for every front end that draws the display (the
// desktop's dot-matrix cells and the web page's).
#pragma once

#include <array>
#include <cstdint>

namespace kwarp16 {

constexpr int ColunasGlifo = 5;
constexpr int LinhasGlifo = 7;

// One glyph, row-major: entry 5 * r + c is the dot of row r (0 = top) and column c
// (0 = leftmost).
using CharBitMap = std::array<bool, ColunasGlifo * LinhasGlifo>;
using FonteDots = std::array<CharBitMap, 128>;

FonteDots ConstroiFonte();

// The dots of one row (0 = top) of a code's glyph, bit 4 the leftmost dot; 0 for a code
// without a glyph.
std::uint8_t LinhaGlifo(int codigo, int linha);

} // namespace kwarp16
