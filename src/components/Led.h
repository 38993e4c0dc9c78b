// One round LED, lit or unlit, drawn through its mask so that only its disc covers the
// parent's background.
#pragma once

#include "components/ControleGrafico.h"

#include <QBitmap>
#include <QPixmap>
#include <QRegion>

namespace kwarp16 {

class TLed : public TControleGrafico {
    Q_OBJECT
    Q_PROPERTY(bool Lit READ Lit WRITE SetLit)

  public:
    explicit TLed(QWidget* dono = nullptr);

    bool Lit() const { return FLit; }
    void SetLit(bool valor);

  protected:
    void paintEvent(QPaintEvent* evento) override;

  private:
    void PintaVetorial(QPainter& p) const;

    QPixmap FPicture; // the lit or the unlit image
    QBitmap FMask;
    QRegion FDisco; // the set bits of the mask
    bool FLit = true;
};

} // namespace kwarp16
