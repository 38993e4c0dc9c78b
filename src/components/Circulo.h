// Small filled circles drawn pixel by pixel, so that a 4-pixel dot or a 5-pixel bit looks
// the same on every paint device, and stays round and sharp on a high-DPI screen, where the
// pixels are the device's own.
#pragma once

#include <QColor>
#include <QRect>

class QPainter;

namespace kwarp16 {

// Whether the pixel (x, y) of a w x h box lies on the ellipse inscribed in the box: its
// centre is inside the ellipse.
bool PixelNoCirculo(int x, int y, int w, int h);

// Fills the ellipse inscribed in the box (right and bottom edges excluded). Pixels of the
// ellipse that touch its outside (or the box's edge) take the outline colour, the others the
// fill colour. At a device pixel ratio above 1 the pixels are device pixels and the outline
// is as thick as one logical pixel.
void PintaCirculo(QPainter& p, const QRect& caixa, const QColor& preenchimento,
                  const QColor& contorno);

} // namespace kwarp16
