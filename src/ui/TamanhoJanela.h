// The size rules shared by the two memory windows: fixed width, and a height that moves in
// steps of one grid row above the initial height, ignoring small drags.
#pragma once

namespace kwarp16 {

inline constexpr int AlturaInicialJanela = 394; // the windows' height when first shown
inline constexpr int PassoLinhaGrade = 19;      // one grid row with its grid line
inline constexpr int AlturaLinhaGrade = 18;     // one grid row without it
inline constexpr int BordaPainelGrade = 7;      // the grid panel's inner border
inline constexpr int AlturaPainelInferior = 25; // the panel with the fields

// The height a window takes when asked for `pedida` while it is `atual` high: a change of
// less than one row is refused, and the rest is rounded down to a whole number of rows
// above the initial height.
int AjustaAltura(int atual, int pedida);

} // namespace kwarp16
