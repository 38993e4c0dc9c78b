#include "components/Led.h"

#include "components/Acessivel.h"
#include "components/PixelsDispositivo.h"
#include "components/Recursos.h"

#include <QPainter>
#include <QRadialGradient>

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
    AvisaMarcaAlterada(this);
}

void TLed::paintEvent(QPaintEvent*) {
    // Outside the disc the parent's background stays; inside it the image replaces it.
    QPainter p(this);
    if (EscalaDispositivo(p) != 1) {
        PintaVetorial(p);
        return;
    }
    p.setClipRegion(FDisco);
    p.drawPixmap(0, 0, FPicture);
}

void TLed::PintaVetorial(QPainter& p) const {
    // On a high-DPI surface the same LED drawn as shapes, with smooth edges, instead of the
    // 15 x 15 picture enlarged: a rim, the body, the highlight at upper left and, when lit,
    // the glow at the bottom.
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x40, 0x40, 0x40));
    p.drawEllipse(QRectF(0, 0, 15, 15));
    const QRectF corpo(1, 1, 13, 13);
    if (FLit) {
        QRadialGradient brilho(QPointF(7.5, 11), 9);
        brilho.setColorAt(0, QColor(0x00, 0xFF, 0x00));
        brilho.setColorAt(0.45, QColor(0x00, 0xC0, 0x00));
        brilho.setColorAt(0.8, QColor(0x00, 0xA0, 0x00));
        brilho.setColorAt(1, QColor(0x00, 0x80, 0x00));
        p.setBrush(brilho);
    } else {
        p.setBrush(QColor(0, 0, 0));
    }
    p.drawEllipse(corpo);
    if (!FLit) {
        p.setBrush(QColor(0x00, 0x40, 0x00));
        p.drawChord(QRectF(3, 3, 9, 9), -30 * 16, -120 * 16);
    }
    p.setBrush(FLit ? QColor(0xFF, 0xFF, 0x80) : QColor(0x80, 0x80, 0x00));
    p.drawEllipse(QRectF(4.5, 3.5, 2.5, 2.5));
}

} // namespace kwarp16
