#include "components/DotsLcd.h"

#include "components/Acessivel.h"
#include "components/Circulo.h"
#include "components/Fileira.h"

#include <QPainter>

namespace kwarp16 {
namespace {

constexpr int LarguraCelula = 19; // the cell pitch before Spacing
constexpr int Reserva = 127;      // spaces in front of the value
constexpr int Grade = 4;          // the dots' grid

} // namespace

TDotsLcd::TDotsLcd(QWidget* dono)
    : TControleGrafico(dono), CharBitMaps(ConstroiFonte()), CharBitMapa{} {
    DefineOpaco(true);
    resize(23, 30);
}

void TDotsLcd::SetValue(const QString& valor) {
    if (valor == FValue) return;
    FValue = valor;
    repaint();
    AvisaValorAlterado(this, valor);
}

void TDotsLcd::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QString texto = TextoDaFileira(FValue, FPlaces, Reserva);
    PintaFundo(p);
    const int passo = LarguraCelula + FSpacing;
    const int n = static_cast<int>(texto.size());
    const int x0 = InicioDaFileira(FAlignment, width(), n * passo + 2 * FOffsetX);
    for (int k = 0; k < n; ++k)
        DrawChar(p, texto[k], x0 + k * passo);
}

void TDotsLcd::DrawChar(QPainter& p, QChar c, int x) {
    const int ox = x + FOffsetX;
    const int oy = FOffsetY;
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
