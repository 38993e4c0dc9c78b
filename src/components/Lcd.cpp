#include "components/Lcd.h"

#include "components/Fileira.h"

#include <QPainter>
#include <optional>

namespace kwarp16 {
namespace {

constexpr int LarguraCelula = 12; // the cell pitch before Spacing
constexpr int Reserva = 16;       // spaces in front of the value

// One 1-pixel line of a segment, relative to the cell origin, both ends included.
struct TTraco {
    bool Horizontal;
    int Fixo; // the row of a horizontal line, the column of a vertical one
    int De, Ate;
};

constexpr bool H = true;
constexpr bool V = false;

// Each segment is three lines, tapered toward its ends. Bit n of a mask is segment n.
constexpr TTraco Segmentos[7][3] = {
    {{H, 0, 1, 10}, {H, 1, 2, 9}, {H, 2, 3, 8}},      // 0 top
    {{V, 0, 1, 7}, {V, 1, 2, 7}, {V, 2, 3, 6}},       // 1 upper left
    {{V, 9, 3, 6}, {V, 10, 2, 7}, {V, 11, 1, 7}},     // 2 upper right
    {{H, 7, 3, 8}, {H, 8, 2, 9}, {H, 9, 3, 8}},       // 3 middle
    {{V, 0, 9, 15}, {V, 1, 9, 14}, {V, 2, 10, 13}},   // 4 lower left
    {{V, 9, 10, 13}, {V, 10, 9, 14}, {V, 11, 9, 15}}, // 5 lower right
    {{H, 14, 3, 8}, {H, 15, 2, 9}, {H, 16, 1, 10}},   // 6 bottom
};

struct TCaractereLcd {
    char C;
    unsigned Mascara;
};

// B and D take the lower-case b and d shapes, so as not to look like 8 and 0.
constexpr TCaractereLcd Caracteres[] = {
    {' ', 0x00}, {'0', 0x77}, {'1', 0x24}, {'2', 0x5D}, {'3', 0x6D}, {'4', 0x2E},
    {'5', 0x6B}, {'6', 0x7B}, {'7', 0x25}, {'8', 0x7F}, {'9', 0x6F}, {'A', 0x3F},
    {'B', 0x7A}, {'C', 0x53}, {'D', 0x7C}, {'E', 0x5B}, {'F', 0x1B},
};

std::optional<unsigned> MascaraDe(QChar c) {
    char16_t u = c.unicode();
    if (u >= u'a' && u <= u'z') u = static_cast<char16_t>(u - u'a' + u'A');
    for (const auto& k : Caracteres)
        if (u == static_cast<char16_t>(k.C)) return k.Mascara;
    return std::nullopt;
}

} // namespace

TLcd::TLcd(QWidget* dono) : TControleGrafico(dono) {
    DefineOpaco(true);
    resize(16, 21);
}

void TLcd::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QString texto = TextoDaFileira(FValue, FPlaces, Reserva);
    PintaFundo(p);
    const int passo = LarguraCelula + FSpacing;
    const int n = static_cast<int>(texto.size());
    const int x0 = InicioDaFileira(FAlignment, width(), n * passo + 2 * FOffsetX);
    // Every lit segment first, then every unlit one over it.
    for (int k = 0; k < n; ++k)
        DrawChar(p, texto[k], x0 + k * passo, true, FLcdColor);
    for (int k = 0; k < n; ++k)
        DrawChar(p, texto[k], x0 + k * passo, false, FLcdBackColor);
}

void TLcd::DrawChar(QPainter& p, QChar c, int x, bool aceso, const QColor& cor) const {
    const auto mascara = MascaraDe(c);
    if (!mascara) return;
    DrawSegments(p, aceso ? *mascara : ~*mascara, x + FOffsetX, FOffsetY, cor);
}

void TLcd::DrawSegments(QPainter& p, unsigned mascara, int x, int y, const QColor& cor) const {
    for (int s = 0; s < 7; ++s) {
        if (!(mascara & (1u << s))) continue;
        for (const TTraco& t : Segmentos[s]) {
            if (t.Horizontal)
                p.fillRect(x + t.De, y + t.Fixo, t.Ate - t.De + 1, 1, cor);
            else
                p.fillRect(x + t.Fixo, y + t.De, 1, t.Ate - t.De + 1, cor);
        }
    }
}

} // namespace kwarp16
