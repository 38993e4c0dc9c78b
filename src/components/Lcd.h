// Seven-segment readout: a short text as a row of calculator-style character cells, lit
// segments bright, unlit segments dim, over a solid background. Shows 0..9, A..F (a..f
// too) and the space; any other character leaves its cell blank.
#pragma once

#include "components/ControleGrafico.h"

#include <QString>
#include <cstdint>

namespace kwarp16 {

class TLcd : public TControleGrafico {
    Q_OBJECT
    Q_PROPERTY(TAlinhamento Alignment READ Alignment WRITE SetAlignment)
    Q_PROPERTY(QColor Color READ Color WRITE SetColor)
    Q_PROPERTY(QColor LcdBackColor READ LcdBackColor WRITE SetLcdBackColor)
    Q_PROPERTY(QColor LcdColor READ LcdColor WRITE SetLcdColor)
    Q_PROPERTY(int OffsetX READ OffsetX WRITE SetOffsetX)
    Q_PROPERTY(int OffsetY READ OffsetY WRITE SetOffsetY)
    Q_PROPERTY(int Places READ Places WRITE SetPlaces)
    Q_PROPERTY(int Spacing READ Spacing WRITE SetSpacing)
    Q_PROPERTY(bool Transparent READ Transparent WRITE SetTransparent)
    Q_PROPERTY(QString Value READ Value WRITE SetValue)

  public:
    explicit TLcd(QWidget* dono = nullptr);

    TAlinhamento Alignment() const { return FAlignment; }
    void SetAlignment(TAlinhamento valor) { Altera(FAlignment, valor); }
    QColor LcdBackColor() const { return FLcdBackColor; }
    void SetLcdBackColor(const QColor& valor) { Altera(FLcdBackColor, valor); }
    QColor LcdColor() const { return FLcdColor; }
    void SetLcdColor(const QColor& valor) { Altera(FLcdColor, valor); }
    int OffsetX() const { return FOffsetX; }
    void SetOffsetX(int valor) { Altera(FOffsetX, valor); }
    int OffsetY() const { return FOffsetY; }
    void SetOffsetY(int valor) { Altera(FOffsetY, valor); }
    int Places() const { return FPlaces; }
    void SetPlaces(int valor) { Altera(FPlaces, static_cast<std::uint8_t>(valor)); }
    int Spacing() const { return FSpacing; }
    void SetSpacing(int valor) { Altera(FSpacing, valor); }
    QString Value() const { return FValue; }
    void SetValue(const QString& valor);

  protected:
    void paintEvent(QPaintEvent* evento) override;

  private:
    void DrawChar(QPainter& p, QChar c, int x, bool aceso, const QColor& cor) const;
    void DrawSegments(QPainter& p, unsigned mascara, int x, int y, const QColor& cor) const;

    TAlinhamento FAlignment = TAlinhamento::Esquerda;
    QColor FLcdBackColor{0, 128, 0};
    QColor FLcdColor{0, 255, 0};
    int FOffsetX = 2;
    int FOffsetY = 2;
    std::uint8_t FPlaces = 1;
    int FSpacing = 2;
    QString FValue = QStringLiteral("0");
};

} // namespace kwarp16
