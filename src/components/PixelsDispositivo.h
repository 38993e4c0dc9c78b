// Drawing at the paint device's own resolution. A control is laid out in logical pixels; on
// a screen with a device pixel ratio of 2 each of them covers 2 x 2 device pixels, and these
// helpers place every edge on a device pixel instead of enlarging the 1x drawing.
#pragma once

#include <QColor>
#include <QPointF>
#include <QRect>
#include <vector>

class QPainter;

namespace kwarp16 {

// Device pixels per logical pixel of what the painter draws on (1 on an ordinary screen).
qreal EscalaDispositivo(const QPainter& p);

// A logical box in device pixels: both edges rounded, so that neighbouring boxes still meet.
QRect CaixaDispositivo(const QRect& logica, qreal escala);

// Fills a convex polygon given in logical coordinates: every device pixel whose centre lies
// inside it (left and top edges included, right and bottom excluded). With the vertices on
// half pixels a 1-pixel staircase at ratio 1 becomes a 1-device-pixel staircase at ratio 2.
void PintaPoligonoConvexo(QPainter& p, const std::vector<QPointF>& vertices, const QColor& cor);

// The same for a polygon whose x and y are swapped: filled column by column.
void PintaPoligonoConvexoTransposto(QPainter& p, const std::vector<QPointF>& vertices,
                                    const QColor& cor);

} // namespace kwarp16
