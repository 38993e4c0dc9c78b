#include "components/Lcd.h"

#include "components/PixelsDispositivo.h"

#include <QPainter>
#include <array>
#include <optional>
#include <vector>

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

// A segment as a convex polygon, along its length (u) and across it (v), through the ends of
// its three lines taken at the lines' middles and carried on to the segment's two edges: at
// a device pixel ratio of 1 it covers exactly the three lines, at 2 its tapered ends step
// one device pixel per device row.
std::vector<QPointF> PoligonoDoSegmento(const TTraco (&linhas)[3]) {
    const qreal v0 = linhas[0].Fixo, v1 = linhas[1].Fixo, v2 = linhas[2].Fixo;
    // One side: its three ends u0, u1, u2, and one more at each edge of the segment.
    const auto lado = [&](qreal u0, qreal u1, qreal u2) {
        return std::array<QPointF, 5>{QPointF(u0 - (u1 - u0) / 2, v0), QPointF(u0, v0 + 0.5),
                                      QPointF(u1, v1 + 0.5), QPointF(u2, v2 + 0.5),
                                      QPointF(u2 + (u2 - u1) / 2, v2 + 1)};
    };
    const auto inicio = lado(linhas[0].De, linhas[1].De, linhas[2].De);
    const auto fim = lado(linhas[0].Ate + 1, linhas[1].Ate + 1, linhas[2].Ate + 1);
    std::vector<QPointF> poligono(inicio.begin(), inicio.end());
    poligono.insert(poligono.end(), fim.rbegin(), fim.rend());
    return poligono;
}

std::optional<unsigned> MascaraDe(QChar c) {
    char16_t u = c.unicode();
    if (u >= u'a' && u <= u'z') u = static_cast<char16_t>(u - u'a' + u'A');
    for (const auto& k : Caracteres)
        if (u == static_cast<char16_t>(k.C)) return k.Mascara;
    return std::nullopt;
}

} // namespace

TLcd::TLcd(QWidget* dono) : TFileiraCelulas({LarguraCelula, Reserva, false, true}, dono) {
    resize(16, 21);
}

void TLcd::paintEvent(QPaintEvent*) {
    QPainter p(this);
    PintaFundo(p);
    const auto celulas = Celulas();
    // Every lit segment first, then every unlit one over it.
    for (const Celula& c : celulas)
        DrawChar(p, c.C, c.X, true, FLcdColor);
    for (const Celula& c : celulas)
        DrawChar(p, c.C, c.X, false, FLcdBackColor);
}

void TLcd::DrawChar(QPainter& p, QChar c, int x, bool aceso, const QColor& cor) const {
    const auto mascara = MascaraDe(c);
    if (!mascara) return;
    DrawSegments(p, aceso ? *mascara : ~*mascara, x + OffsetX(), OffsetY(), cor);
}

void TLcd::DrawSegments(QPainter& p, unsigned mascara, int x, int y, const QColor& cor) const {
    static const auto poligonos = [] {
        std::array<std::vector<QPointF>, 7> r;
        for (int s = 0; s < 7; ++s)
            r[s] = PoligonoDoSegmento(Segmentos[s]);
        return r;
    }();
    std::vector<QPointF> pontos;
    for (int s = 0; s < 7; ++s) {
        if (!(mascara & (1u << s))) continue;
        // A horizontal segment runs along x; a vertical one along y, filled column by column.
        const bool horizontal = Segmentos[s][0].Horizontal;
        const QPointF origem = horizontal ? QPointF(x, y) : QPointF(y, x);
        pontos.clear();
        for (const QPointF& q : poligonos[s])
            pontos.push_back(q + origem);
        if (horizontal)
            PintaPoligonoConvexo(p, pontos, cor);
        else
            PintaPoligonoConvexoTransposto(p, pontos, cor);
    }
}

} // namespace kwarp16
