/*
 * Paints the low bits of an integer as circles and spells them as text, both taken from FLeds and
 * FValue in the same order, so that picture and announced text agree.
 */
#include "components/Bits.h"

#include "components/Acessivel.h"
#include "components/Circulo.h"

#include <QAccessible>
#include <QPainter>

namespace kwarp16 {

TBits::TBits(QWidget* dono) : TControleGrafico(dono) {
    // Fits the default row: 8 circles of 5 pixels and 7 gaps of 1 make 47.
    resize(47, 5);
}

void TBits::SetLeds(int valor) {
    const auto novo = static_cast<std::uint8_t>(valor);
    if (novo == FLeds) return;
    FLeds = novo >= 32 ? 31 : novo;
    update();
}

void TBits::SetValue(int valor) {
    const auto novo = static_cast<std::int32_t>(valor);
    if (novo == FValue) return;
    // The bits as text only for a screen reader that listens.
    const QString anterior = QAccessible::isActive() ? Texto() : QString();
    // Texto() reads FValue, so the old text has to be taken before this store.
    FValue = novo;
    update();
    if (QAccessible::isActive()) AvisaValorAlterado(this, anterior, Texto());
}

QString TBits::Texto() const {
    QString s;
    for (int b = FLeds - 1; b >= 0; --b)
        s += (static_cast<std::uint32_t>(FValue) >> b) & 1u ? QLatin1Char('1') : QLatin1Char('0');
    return s;
}

void TBits::paintEvent(QPaintEvent*) {
    static const QColor Aceso(0, 255, 0);
    static const QColor Apagado(0, 128, 0);
    static const QColor Contorno(0, 0, 0); // the surface's default pen
    QPainter p(this);
    const auto bits = static_cast<std::uint32_t>(FValue);
    const int passo = FSize + FOffset;
    for (int i = 0; i < FLeds; ++i) {
        // i counts from the left and b down from the top bit: with 8 circles, i = 0 draws bit 7.
        const int b = FLeds - 1 - i;
        const bool aceso = (bits >> b) & 1u;
        PintaCirculo(p, QRect(i * passo, 0, FSize, FSize), aceso ? Aceso : Apagado, Contorno);
    }
}

} // namespace kwarp16
