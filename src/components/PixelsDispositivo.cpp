#include "components/PixelsDispositivo.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace kwarp16 {

qreal EscalaDispositivo(const QPainter& p) {
    // The device transform carries the device pixel ratio of the surface actually painted,
    // also when a widget is rendered into an image.
    const QTransform t = p.deviceTransform();
    const qreal escala = std::sqrt(t.m11() * t.m11() + t.m12() * t.m12());
    return escala > 0 ? escala : 1;
}

QRect CaixaDispositivo(const QRect& logica, qreal escala) {
    const int x0 = qRound(logica.left() * escala);
    const int y0 = qRound(logica.top() * escala);
    const int x1 = qRound((logica.left() + logica.width()) * escala);
    const int y1 = qRound((logica.top() + logica.height()) * escala);
    return QRect(x0, y0, x1 - x0, y1 - y0);
}

namespace {

// Fills, row by row of device pixels, a convex polygon; transposto swaps x and y on output.
void Preenche(QPainter& p, const std::vector<QPointF>& v, const QColor& cor, bool transposto) {
    if (v.size() < 3) return;
    const qreal e = EscalaDispositivo(p);
    qreal ymin = v[0].y(), ymax = v[0].y();
    for (const QPointF& q : v) {
        ymin = std::min(ymin, q.y());
        ymax = std::max(ymax, q.y());
    }
    const bool escalado = e != 1;
    if (escalado) {
        p.save();
        p.scale(1 / e, 1 / e); // from here on, one unit is one device pixel
    }
    const int j0 = static_cast<int>(std::ceil(ymin * e - 0.5));
    const int j1 = static_cast<int>(std::ceil(ymax * e - 0.5)); // excluded
    const size_t n = v.size();
    for (int j = j0; j < j1; ++j) {
        const qreal yc = (j + 0.5) / e;
        qreal xl = 0, xr = 0;
        bool achou = false;
        for (size_t k = 0; k < n; ++k) {
            const QPointF& a = v[k];
            const QPointF& b = v[(k + 1) % n];
            if ((yc < a.y()) == (yc < b.y())) continue; // the row does not cross this edge
            const qreal x = a.x() + (yc - a.y()) * (b.x() - a.x()) / (b.y() - a.y());
            xl = achou ? std::min(xl, x) : x;
            xr = achou ? std::max(xr, x) : x;
            achou = true;
        }
        if (!achou) continue;
        const int i0 = static_cast<int>(std::ceil(xl * e - 0.5));
        const int i1 = static_cast<int>(std::ceil(xr * e - 0.5)); // excluded
        if (i1 <= i0) continue;
        if (transposto)
            p.fillRect(j, i0, 1, i1 - i0, cor);
        else
            p.fillRect(i0, j, i1 - i0, 1, cor);
    }
    if (escalado) p.restore();
}

} // namespace

void PintaPoligonoConvexo(QPainter& p, const std::vector<QPointF>& vertices, const QColor& cor) {
    Preenche(p, vertices, cor, false);
}

void PintaPoligonoConvexoTransposto(QPainter& p, const std::vector<QPointF>& vertices,
                                    const QColor& cor) {
    Preenche(p, vertices, cor, true);
}

} // namespace kwarp16
