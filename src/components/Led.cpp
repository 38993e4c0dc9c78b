#include "components/Led.h"

#include "components/Recursos.h"

#include <QPainter>

namespace kwarp16 {

TLed::TLed(QWidget* dono)
    : TControleGrafico(dono), FPicture(CarregaBitmap(QStringLiteral("IMGLEDON"))),
      FMask(CarregaMascara(QStringLiteral("IMGMASK"))), FDisco(FMask) {
    resize(15, 15);
}

void TLed::SetLit(bool valor) {
    if (valor == FLit) return;
    FLit = valor;
    FPicture = CarregaBitmap(valor ? QStringLiteral("IMGLEDON") : QStringLiteral("IMGLEDOFF"));
    update();
}

void TLed::paintEvent(QPaintEvent*) {
    // Outside the disc the parent's background stays; inside it the image replaces it.
    QPainter p(this);
    p.setClipRegion(FDisco);
    p.drawPixmap(0, 0, FPicture);
}

} // namespace kwarp16
