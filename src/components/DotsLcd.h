// Dot-matrix character cell: text as 5 x 7 dot characters, like a character LCD module.
// Lit dots are bright with a glowing centre, unlit dots dim; codes outside 33..126 show
// all 35 dots unlit.
#pragma once

#include "codetools/FonteDots.h"
#include "components/Fileira.h"

namespace kwarp16 {

// A new text is drawn at once, not at the next paint cycle: the display's cells change while
// a program runs.
class TDotsLcd : public TFileiraCelulas {
    Q_OBJECT
    Q_PROPERTY(QColor ColorMid READ ColorMid WRITE SetColorMid)
    Q_PROPERTY(QColor ColorOff READ ColorOff WRITE SetColorOff)
    Q_PROPERTY(QColor ColorOn READ ColorOn WRITE SetColorOn)

  public:
    explicit TDotsLcd(QWidget* dono = nullptr);

    QColor ColorMid() const { return FColorMid; }
    void SetColorMid(const QColor& valor) { Altera(FColorMid, valor); }
    QColor ColorOff() const { return FColorOff; }
    void SetColorOff(const QColor& valor) { Altera(FColorOff, valor); }
    QColor ColorOn() const { return FColorOn; }
    void SetColorOn(const QColor& valor) { Altera(FColorOn, valor); }

  protected:
    void paintEvent(QPaintEvent* evento) override;

  private:
    void DrawChar(QPainter& p, QChar c, int x);
    void DrawDots(QPainter& p, int ox, int oy, const QColor& cor) const;
    void DrawDotCenters(QPainter& p, int ox, int oy, const QColor& cor) const;

    QColor FColorMid{0, 255, 255}; // body of lit dots
    QColor FColorOff{0, 0, 160};   // unlit dots
    QColor FColorOn{255, 255, 0};  // centre of lit dots
    FonteDots CharBitMaps;  // the font, by character code
    CharBitMap CharBitMapa; // the glyph being drawn
};

} // namespace kwarp16
