// The row of character cells shared by the seven-segment readout and the dot-matrix cell:
// its properties (alignment, offsets, places, spacing, value), which characters it shows and
// where each cell starts. The two controls draw the cells, each in its own way.
#pragma once

#include "components/ControleGrafico.h"

#include <QString>
#include <cstdint>
#include <vector>

namespace kwarp16 {

// The reserve of spaces in front of the value, then as many characters dropped from the
// front as exceed `casas`: the last `casas` characters of the value, padded on the left
// with spaces, but never more than reserve + value.
QString TextoDaFileira(const QString& valor, int casas, int reserva);

// The x of the row's first cell for a row `larguraFileira` wide in a control
// `larguraControle` wide; it may be negative, and what falls outside is clipped.
int InicioDaFileira(TAlinhamento alinhamento, int larguraControle, int larguraFileira);

class TFileiraCelulas : public TControleGrafico {
    Q_OBJECT
    Q_PROPERTY(TAlinhamento Alignment READ Alignment WRITE SetAlignment)
    Q_PROPERTY(QColor Color READ Color WRITE SetColor)
    Q_PROPERTY(int OffsetX READ OffsetX WRITE SetOffsetX)
    Q_PROPERTY(int OffsetY READ OffsetY WRITE SetOffsetY)
    Q_PROPERTY(int Places READ Places WRITE SetPlaces)
    Q_PROPERTY(int Spacing READ Spacing WRITE SetSpacing)
    Q_PROPERTY(bool Transparent READ Transparent WRITE SetTransparent)
    Q_PROPERTY(QString Value READ Value WRITE SetValue)

  public:
    TAlinhamento Alignment() const { return FAlignment; }
    void SetAlignment(TAlinhamento valor) { Altera(FAlignment, valor); }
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
    // How a control's row is made: the pitch of a cell before Spacing, the spaces in front
    // of the value, whether a new value is drawn at once (not at the next paint cycle) and
    // whether what a screen reader hears of it is trimmed.
    struct Forma {
        int LarguraCelula;
        int Reserva;
        bool DesenhaJa;
        bool AvisoAparado;
    };
    TFileiraCelulas(const Forma& forma, QWidget* dono);

    struct Celula {
        QChar C;
        int X; // the cell's left edge, before OffsetX
    };
    // The cells of the row as it is now, left to right.
    std::vector<Celula> Celulas() const;

  private:
    Forma FForma;
    TAlinhamento FAlignment = TAlinhamento::Esquerda;
    int FOffsetX = 2;
    int FOffsetY = 2;
    std::uint8_t FPlaces = 1;
    int FSpacing = 2;
    QString FValue = QStringLiteral("0");
};

} // namespace kwarp16
