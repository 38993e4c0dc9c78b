#include "components/Circulo.h"

#include "components/PixelsDispositivo.h"

#include <QPainter>
#include <algorithm>

namespace kwarp16 {

bool PixelNoCirculo(int x, int y, int w, int h) {
    if (x < 0 || y < 0 || x >= w || y >= h) return false;
    // Twice the distance of the pixel's centre from the box's centre, kept in integers:
    // (dx / w)^2 + (dy / h)^2 <= 1.
    const long long dx = 2LL * x + 1 - w;
    const long long dy = 2LL * y + 1 - h;
    const long long ww = 1LL * w * w;
    const long long hh = 1LL * h * h;
    return dx * dx * hh + dy * dy * ww <= ww * hh;
}

void PintaCirculo(QPainter& p, const QRect& caixa, const QColor& preenchimento,
                  const QColor& contorno) {
    // Drawn at the device's resolution: the box in device pixels, the outline as thick as
    // one logical pixel.
    const qreal e = EscalaDispositivo(p);
    const bool escalado = e != 1;
    const QRect d = escalado ? CaixaDispositivo(caixa, e) : caixa;
    const int k = escalado ? std::max(1, qRound(e)) : 1;
    if (escalado) {
        p.save();
        p.scale(1 / e, 1 / e);
    }
    const int w = d.width();
    const int h = d.height();
    auto borda = [&](int x, int y) {
        for (int i = 1; i <= k; ++i)
            if (!PixelNoCirculo(x - i, y, w, h) || !PixelNoCirculo(x + i, y, w, h) ||
                !PixelNoCirculo(x, y - i, w, h) || !PixelNoCirculo(x, y + i, w, h))
                return true;
        return false;
    };
    for (int y = 0; y < h; ++y) {
        // One run of pixels of the same colour is one rectangle.
        int inicio = 0;
        const QColor* corDaCorrida = nullptr;
        for (int x = 0; x <= w; ++x) {
            const QColor* cor = nullptr;
            if (x < w && PixelNoCirculo(x, y, w, h))
                cor = borda(x, y) ? &contorno : &preenchimento;
            const bool mesmaCor = (cor == nullptr) == (corDaCorrida == nullptr) &&
                                  (cor == nullptr || *cor == *corDaCorrida);
            if (!mesmaCor) {
                if (corDaCorrida)
                    p.fillRect(d.left() + inicio, d.top() + y, x - inicio, 1, *corDaCorrida);
                inicio = x;
                corDaCorrida = cor;
            }
        }
    }
    if (escalado) p.restore();
}

} // namespace kwarp16
