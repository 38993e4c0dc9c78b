// Seven-segment readout: a short text as a row of calculator-style character cells, lit
// segments bright, unlit segments dim, over a solid background. Shows 0..9, A..F (a..f
// too) and the space; any other character leaves its cell blank.
#pragma once

#include "components/Fileira.h"

namespace kwarp16 {

class TLcd : public TFileiraCelulas {
    Q_OBJECT
    Q_PROPERTY(QColor LcdBackColor READ LcdBackColor WRITE SetLcdBackColor)
    Q_PROPERTY(QColor LcdColor READ LcdColor WRITE SetLcdColor)

  public:
    explicit TLcd(QWidget* dono = nullptr);

    QColor LcdBackColor() const { return FLcdBackColor; }
    void SetLcdBackColor(const QColor& valor) { Altera(FLcdBackColor, valor); }
    QColor LcdColor() const { return FLcdColor; }
    void SetLcdColor(const QColor& valor) { Altera(FLcdColor, valor); }

  protected:
    void paintEvent(QPaintEvent* evento) override;

  private:
    void DrawChar(QPainter& p, QChar c, int x, bool aceso, const QColor& cor) const;
    void DrawSegments(QPainter& p, unsigned mascara, int x, int y, const QColor& cor) const;

    QColor FLcdBackColor{0, 128, 0};
    QColor FLcdColor{0, 255, 0};
};

} // namespace kwarp16
