// A row of small circles, one per bit of an integer, lit where the bit is 1; the leftmost
// circle shows the most significant of the bits shown, the rightmost bit 0.
#pragma once

#include "components/ControleGrafico.h"

#include <cstdint>

namespace kwarp16 {

class TBits : public TControleGrafico {
    Q_OBJECT
    Q_PROPERTY(int Leds READ Leds WRITE SetLeds)
    Q_PROPERTY(int Offset READ Offset WRITE SetOffset)
    Q_PROPERTY(int Size READ Size WRITE SetSize)
    Q_PROPERTY(int Value READ Value WRITE SetValue)

  public:
    explicit TBits(QWidget* dono = nullptr);

    int Leds() const { return FLeds; }
    // At most 31 circles: 32 or more is stored as 31.
    void SetLeds(int valor);
    int Offset() const { return FOffset; }
    void SetOffset(int valor) { Altera(FOffset, static_cast<std::uint8_t>(valor)); }
    int Size() const { return FSize; }
    void SetSize(int valor) { Altera(FSize, static_cast<std::uint8_t>(valor)); }
    int Value() const { return FValue; }
    // The bits shown, most significant first, as '0' and '1': what a screen reader reads.
    QString Texto() const;
    void SetValue(int valor);

  protected:
    void paintEvent(QPaintEvent* evento) override;

  private:
    std::uint8_t FLeds = 8;
    std::uint8_t FOffset = 1; // gap between circles
    std::uint8_t FSize = 5;   // diameter
    std::int32_t FValue = 0;
};

} // namespace kwarp16
