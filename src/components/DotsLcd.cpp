#include "components/DotsLcd.h"

#include "components/Circulo.h"

#include <QPainter>

namespace kwarp16 {
namespace {

constexpr int LarguraCelula = 19; // the cell pitch before Spacing
constexpr int Reserva = 127;      // spaces in front of the value
constexpr int Grade = 4;          // the dots' grid

} // namespace

TDotsLcd::TDotsLcd(QWidget* dono)
    : TFileiraCelulas({LarguraCelula, Reserva, true, false}, dono), CharBitMaps(ConstroiFonte()),
      CharBitMapa{} {
    resize(23, 30);
}

void TDotsLcd::paintEvent(QPaintEvent*) {
    QPainter p(this);
    PintaFundo(p);
    for (const Celula& c : Celulas())
        DrawChar(p, c.C, c.X);
}

void TDotsLcd::DrawChar(QPainter& p, QChar c, int x) {
    const int ox = x + OffsetX();
    const int oy = OffsetY();
    CharBitMapa = CharBitMaps[c.unicode() < 128 ? c.unicode() : 0];
    DrawDots(p, ox, oy, FColorMid);
    DrawDotCenters(p, ox, oy, FColorOn);
    // Every dot is drawn, lit or not, so a new character covers the old one completely.
    for (bool& ponto : CharBitMapa)
        ponto = !ponto;
    DrawDots(p, ox, oy, FColorOff);
}

void TDotsLcd::DrawDots(QPainter& p, int ox, int oy, const QColor& cor) const {
    for (int r = 0; r < LinhasGlifo; ++r)
        for (int c = 0; c < ColunasGlifo; ++c)
            if (CharBitMapa[ColunasGlifo * r + c])
                PintaCirculo(p, QRect(ox + 1 + Grade * c, oy + 1 + Grade * r, 4, 4), cor, cor);
}

void TDotsLcd::DrawDotCenters(QPainter& p, int ox, int oy, const QColor& cor) const {
    for (int r = 0; r < LinhasGlifo; ++r)
        for (int c = 0; c < ColunasGlifo; ++c)
            if (CharBitMapa[ColunasGlifo * r + c])
                PintaCirculo(p, QRect(ox + 2 + Grade * c, oy + 2 + Grade * r, 2, 2), cor, cor);
}

} // namespace kwarp16
