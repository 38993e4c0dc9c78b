#include "components/Circulo.h"

#include <QPainter>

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
    const int w = caixa.width();
    const int h = caixa.height();
    for (int y = 0; y < h; ++y) {
        // One run of pixels of the same colour is one rectangle.
        int inicio = 0;
        const QColor* corDaCorrida = nullptr;
        for (int x = 0; x <= w; ++x) {
            const QColor* cor = nullptr;
            if (x < w && PixelNoCirculo(x, y, w, h)) {
                const bool borda =
                    !PixelNoCirculo(x - 1, y, w, h) || !PixelNoCirculo(x + 1, y, w, h) ||
                    !PixelNoCirculo(x, y - 1, w, h) || !PixelNoCirculo(x, y + 1, w, h);
                cor = borda ? &contorno : &preenchimento;
            }
            const bool mesmaCor = (cor == nullptr) == (corDaCorrida == nullptr) &&
                                  (cor == nullptr || *cor == *corDaCorrida);
            if (!mesmaCor) {
                if (corDaCorrida)
                    p.fillRect(caixa.left() + inicio, caixa.top() + y, x - inicio, 1,
                               *corDaCorrida);
                inicio = x;
                corDaCorrida = cor;
            }
        }
    }
}

} // namespace kwarp16
