// Dot-matrix character cell: text as 5 x 7 dot characters, like a character LCD module.
// Lit dots are bright with a glowing centre, unlit dots dim; codes outside 33..126 show
// all 35 dots unlit.
#pragma once

#include "components/ControleGrafico.h"
#include "components/FonteDots.h"

#include <QString>
#include <cstdint>

namespace kwarp16 {

class TDotsLcd : public TControleGrafico {
    Q_OBJECT
    Q_PROPERTY(TAlinhamento Alignment READ Alignment WRITE SetAlignment)
    Q_PROPERTY(QColor Color READ Color WRITE SetColor)
    Q_PROPERTY(QColor ColorMid READ ColorMid WRITE SetColorMid)
    Q_PROPERTY(QColor ColorOff READ ColorOff WRITE SetColorOff)
    Q_PROPERTY(QColor ColorOn READ ColorOn WRITE SetColorOn)
    Q_PROPERTY(int OffsetX READ OffsetX WRITE SetOffsetX)
    Q_PROPERTY(int OffsetY READ OffsetY WRITE SetOffsetY)
    Q_PROPERTY(int Places READ Places WRITE SetPlaces)
    Q_PROPERTY(int Spacing READ Spacing WRITE SetSpacing)
    Q_PROPERTY(bool Transparent READ Transparent WRITE SetTransparent)
    Q_PROPERTY(QString Value READ Value WRITE SetValue)

  public:
    explicit TDotsLcd(QWidget* dono = nullptr);

    TAlinhamento Alignment() const { return FAlignment; }
    void SetAlignment(TAlinhamento valor) { Altera(FAlignment, valor); }
    QColor ColorMid() const { return FColorMid; }
    void SetColorMid(const QColor& valor) { Altera(FColorMid, valor); }
    QColor ColorOff() const { return FColorOff; }
    void SetColorOff(const QColor& valor) { Altera(FColorOff, valor); }
    QColor ColorOn() const { return FColorOn; }
    void SetColorOn(const QColor& valor) { Altera(FColorOn, valor); }
    int OffsetX() const { return FOffsetX; }
    void SetOffsetX(int valor) { Altera(FOffsetX, valor); }
    int OffsetY() const { return FOffsetY; }
    void SetOffsetY(int valor) { Altera(FOffsetY, valor); }
    int Places() const { return FPlaces; }
    void SetPlaces(int valor) { Altera(FPlaces, static_cast<std::uint8_t>(valor)); }
    int Spacing() const { return FSpacing; }
    void SetSpacing(int valor) { Altera(FSpacing, valor); }
    QString Value() const { return FValue; }
    // A new text is drawn at once, not at the next paint cycle: the display's cells change
    // while a program runs.
    void SetValue(const QString& valor);

  protected:
    void paintEvent(QPaintEvent* evento) override;

  private:
    void DrawChar(QPainter& p, QChar c, int x);
    void DrawDots(QPainter& p, int ox, int oy, const QColor& cor) const;
    void DrawDotCenters(QPainter& p, int ox, int oy, const QColor& cor) const;

    TAlinhamento FAlignment = TAlinhamento::Esquerda;
    QColor FColorMid{0, 255, 255}; // body of lit dots
    QColor FColorOff{0, 0, 160};   // unlit dots
    QColor FColorOn{255, 255, 0};  // centre of lit dots
    int FOffsetX = 2;
    int FOffsetY = 2;
    std::uint8_t FPlaces = 1;
    int FSpacing = 2;
    QString FValue = QStringLiteral("0");
    FonteDots CharBitMaps;  // the font, by character code
    CharBitMap CharBitMapa; // the glyph being drawn
};

} // namespace kwarp16
