// The PC and breakpoint marker of the program listing: a small right-pointing arrow whose
// colour tells which of the two it marks and whether its row is the selected one.
#pragma once

#include <QColor>

class QPainter;

namespace kwarp16 {

enum class TipoMarcador { PC, Breakpoint, Ambos };

QColor CorMarcador(TipoMarcador tipo, bool linhaSelecionada);

// Draws the arrow with its top left corner at (x, y): the symbol font's arrow when the host
// has that font, our own drawing of the same size otherwise.
void DesenhaMarcador(QPainter& p, int x, int y, const QColor& cor);

} // namespace kwarp16
