#include "components/Lcd.h"
#include "Apoio.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <string>

namespace kwarp16 {
namespace {

using teste::Cor;
using teste::Desenha;

const QColor Aceso(0, 255, 0);
const QColor Apagado(0, 128, 0);
const QColor Preto(0, 0, 0);

// A cell of the readout showing 8: every segment's pixels, from the cell origin.
const char* const Oito[17] = {
    ".##########.", //
    "#.########.#", //
    "##.######.##", //
    "###......###", //
    "###......###", //
    "###......###", //
    "###......###", //
    "##.######.##", //
    "..########..", //
    "##.######.##", //
    "###......###", //
    "###......###", //
    "###......###", //
    "###......###", //
    "##.######.##", //
    "#.########.#", //
    ".##########.", //
};

// One pixel in the middle of each segment, in bit order: top, upper left, upper right,
// middle, lower left, lower right, bottom.
const QPoint MeioDoSegmento[7] = {{5, 1}, {1, 5}, {10, 5}, {5, 8}, {1, 12}, {10, 12}, {5, 15}};

// The segments of a cell as text, in bit order: '#' lit, '.' unlit, ' ' neither.
std::string LeCelula(const QImage& img, int ox, int oy) {
    std::string s;
    for (const QPoint& p : MeioDoSegmento) {
        const QColor c = img.rect().contains(ox + p.x(), oy + p.y())
                             ? img.pixelColor(ox + p.x(), oy + p.y())
                             : QColor();
        s += c == Aceso ? '#' : c == Apagado ? '.' : ' ';
    }
    return s;
}

struct TDigito {
    char C;
    const char* Segmentos;
};

const TDigito Digitos[] = {
    {'0', "###.###"}, {'1', "..#..#."}, {'2', "#.###.#"}, {'3', "#.##.##"},
    {'4', ".###.#."}, {'5', "##.#.##"}, {'6', "##.####"}, {'7', "#.#..#."},
    {'8', "#######"}, {'9', "####.##"}, {'A', "######."}, {'B', ".#.####"},
    {'C', "##..#.#"}, {'D', "..#####"}, {'E', "##.##.#"}, {'F', "##.##.."},
};

// The character a cell shows: a digit, ' ' for a dim eight, '_' for a blank cell.
char CaractereDaCelula(const std::string& segmentos) {
    if (segmentos == ".......") return ' ';
    if (segmentos == "       ") return '_';
    for (const auto& d : Digitos)
        if (segmentos == d.Segmentos) return d.C;
    return '?';
}

std::string LeFileira(const QImage& img, const TLcd& l, int x0, int celulas) {
    std::string s;
    for (int k = 0; k < celulas; ++k)
        s += CaractereDaCelula(
            LeCelula(img, x0 + k * (12 + l.Spacing()) + l.OffsetX(), l.OffsetY()));
    return s;
}

class Lcd : public teste::TesteComponente {};

TEST_F(Lcd, ValoresIniciais) {
    TLcd l;
    EXPECT_EQ(l.size(), QSize(16, 21));
    EXPECT_EQ(l.Alignment(), TAlinhamento::Esquerda);
    EXPECT_EQ(l.Color(), Preto);
    EXPECT_EQ(l.LcdColor(), Aceso);
    EXPECT_EQ(l.LcdBackColor(), Apagado);
    EXPECT_EQ(l.OffsetX(), 2);
    EXPECT_EQ(l.OffsetY(), 2);
    EXPECT_EQ(l.Places(), 1);
    EXPECT_EQ(l.Spacing(), 2);
    EXPECT_FALSE(l.Transparent());
    EXPECT_EQ(l.Value(), QStringLiteral("0"));
}

// Every pixel of the control: the segments of 8 all lit, of a space all unlit, the rest
// background.
TEST_F(Lcd, SegmentosAoPixel) {
    const struct {
        const char* Valor;
        QColor Cor;
    } casos[] = {{"8", Aceso}, {" ", Apagado}};
    for (const auto& caso : casos) {
        TLcd l;
        l.SetValue(caso.Valor);
        const QImage img = Desenha(l);
        for (int y = 0; y < 21; ++y)
            for (int x = 0; x < 16; ++x) {
                const int cx = x - 2, cy = y - 2;
                const bool segmento =
                    cx >= 0 && cx < 12 && cy >= 0 && cy < 17 && Oito[cy][cx] == '#';
                ASSERT_EQ(Cor(img, x, y), Cor(segmento ? caso.Cor : Preto))
                    << "value '" << caso.Valor << "' at (" << x << ", " << y << ")";
            }
    }
}

// At a device pixel ratio of 2 the segments are drawn in device pixels: the same picture
// away from the edges, in the same colours, but the tapered ends step one device pixel per
// device row instead of in 2 x 2 blocks.
TEST_F(Lcd, Razao2DesenhaNosPixelsDoDispositivo) {
    for (const char* valor : {"8", " ", "7", "A5"}) {
        SCOPED_TRACE(valor);
        TLcd l;
        l.resize(30, 21);
        l.SetPlaces(2);
        l.SetValue(valor);
        const QImage img1 = Desenha(l), img2 = Desenha(l, Preto, 2);
        ASSERT_EQ(img2.size(), QSize(60, 42));
        EXPECT_FALSE(teste::EmBlocos(img2));
        EXPECT_EQ(teste::DifereLongeDasBordas(img1, img2), QPoint(-1, -1));
        EXPECT_EQ(teste::Cores(img2), teste::Cores(img1));
    }
    // The left end of the top segment of 7 (no left segment lit beside it): one device pixel
    // further right on each of its six device rows.
    TLcd l;
    l.SetValue("7");
    const QImage img = Desenha(l, Preto, 2);
    for (int j = 0; j < 6; ++j) {
        int x = 0;
        while (x < img.width() && img.pixelColor(x, 4 + j) != Aceso)
            ++x;
        EXPECT_EQ(x, 5 + j) << "device row " << 4 + j;
    }
}

TEST_F(Lcd, DigitosHexadecimais) {
    for (const auto& d : Digitos) {
        TLcd l;
        l.SetValue(QString(QChar(d.C)));
        EXPECT_EQ(LeCelula(Desenha(l), 2, 2), d.Segmentos) << "digit " << d.C;
    }
}

// Which characters the row shows, and that nothing is drawn right of its last cell.
TEST_F(Lcd, TextoDaFileira) {
    const struct {
        const char* Nome;
        QString Valor;
        int Places, Spacing, OffsetX, OffsetY;
        const char* Mostra;
    } casos[] = {
        {"last five of six", "123456", 5, 2, 2, 2, "23456"},
        {"padded on the left", "12", 5, 2, 2, 2, "   12"},
        {"empty value", "", 5, 2, 2, 2, "     "},
        {"characters outside the table", "-G9.", 4, 2, 2, 2, "__9_"},
        {"lower case a..f", "abcdef", 6, 2, 2, 2, "ABCDEF"},
        {"never more than 16 spaces in front", "7", 20, 2, 2, 2, "                7"},
        {"no cells", "12", 0, 2, 2, 2, ""},
        {"spacing and offsets", "F0C", 3, 5, 4, 1, "F0C"},
    };
    for (const auto& c : casos) {
        TLcd l;
        l.resize(300, 21);
        l.SetValue(c.Valor);
        l.SetPlaces(c.Places);
        l.SetSpacing(c.Spacing);
        l.SetOffsetX(c.OffsetX);
        l.SetOffsetY(c.OffsetY);
        const QImage img = Desenha(l);
        const std::string mostra = c.Mostra;
        const int n = static_cast<int>(mostra.size());
        EXPECT_EQ(LeFileira(img, l, 0, n), mostra) << c.Nome;
        const int fim = n * (12 + c.Spacing) + c.OffsetX;
        for (int y = 0; y < 21; ++y)
            for (int x = fim; x < 300; ++x)
                ASSERT_EQ(Cor(img, x, y), Cor(Preto)) << c.Nome << " at (" << x << ", " << y << ")";
    }
}

// All lit segments are drawn before any unlit one: where cells overlap, the unlit segments
// of the first cell cover the lit ones of the second.
TEST_F(Lcd, ApagadosPorCimaDosAcesos) {
    TLcd l;
    l.resize(40, 21);
    l.SetPlaces(2);
    l.SetSpacing(-4);
    l.SetValue(" 8");
    const QImage img = Desenha(l);
    // The first cell's upper right segment against the second cell's upper left one.
    EXPECT_EQ(Cor(img, 12, 6), Cor(Apagado));
    EXPECT_EQ(Cor(img, 10, 6), Cor(Aceso));
}

// The row's start for each alignment, seen on the top line of an 8 (columns 1..10 of the
// cell) across the whole control.
TEST_F(Lcd, Alinhamento) {
    const struct {
        TAlinhamento Alinhamento;
        int Largura;
        int Inicio; // x of the row; the row is 1 x (12 + 2) + 2 x 2 = 18 wide
    } casos[] = {
        {TAlinhamento::Esquerda, 60, 0}, {TAlinhamento::Direita, 60, 42},
        {TAlinhamento::Centro, 60, 21},  {TAlinhamento::Centro, 61, 21},
        {TAlinhamento::Centro, 11, -3}, // (11 - 18) / 2 truncates toward zero
        {TAlinhamento::Direita, 10, -8},
    };
    for (const auto& c : casos) {
        TLcd l;
        l.resize(c.Largura, 21);
        l.SetAlignment(c.Alinhamento);
        l.SetValue("8");
        const QImage img = Desenha(l);
        const int ox = c.Inicio + 2;
        for (int x = 0; x < c.Largura; ++x) {
            const bool topo = x >= ox + 1 && x <= ox + 10;
            ASSERT_EQ(Cor(img, x, 2), Cor(topo ? Aceso : Preto))
                << "alignment " << static_cast<int>(c.Alinhamento) << ", width " << c.Largura
                << ", x " << x;
        }
    }
}

// A right-aligned row wider than the control starts left of it: its first cells are cut.
TEST_F(Lcd, FileiraCortadaAEsquerda) {
    TLcd l;
    l.resize(40, 21);
    l.SetAlignment(TAlinhamento::Direita);
    l.SetPlaces(5);
    l.SetValue("12345");
    const QImage img = Desenha(l);
    // The row is 5 x 14 + 4 = 74 wide and starts at 40 - 74 = -34.
    EXPECT_EQ(LeFileira(img, l, -34 + 3 * 14, 2), "45");
    // Only the right-hand segments of the 3 are inside the control.
    EXPECT_EQ(Cor(img, 0 + 6, 2 + 5), Cor(Aceso));
    EXPECT_EQ(Cor(img, 0 + 6, 2 + 12), Cor(Aceso));
}

TEST_F(Lcd, TransparenteMostraOFundo) {
    const QColor Fundo(255, 0, 0);
    const QColor Azul(0, 0, 255);
    for (bool transparente : {false, true}) {
        auto fundo = teste::NovoFundo(30, 30, Fundo);
        auto* l = new TLcd(fundo.get());
        l->move(4, 4);
        l->SetValue("1");
        l->SetColor(Azul);
        l->SetTransparent(transparente);
        EXPECT_EQ(l->Transparent(), transparente);
        const QImage img = Desenha(*fundo);
        const QColor entre = transparente ? Fundo : Azul;
        const int ox = 4 + 2, oy = 4 + 2;
        EXPECT_EQ(Cor(img, 4, 4), Cor(entre)) << "corner, transparent " << transparente;
        EXPECT_EQ(Cor(img, ox + 5, oy + 4), Cor(entre))
            << "inside the 8, transparent " << transparente;
        EXPECT_EQ(Cor(img, ox + 10, oy + 5), Cor(Aceso))
            << "upper right, transparent " << transparente;
        EXPECT_EQ(Cor(img, ox + 5, oy + 1), Cor(Apagado)) << "top, transparent " << transparente;
        EXPECT_EQ(Cor(img, 2, 2), Cor(Fundo)) << "outside the control";
    }
}

TEST_F(Lcd, CoresDosSegmentos) {
    TLcd l;
    l.SetLcdColor(QColor(255, 255, 0));
    l.SetLcdBackColor(QColor(0, 96, 0));
    l.SetValue("7");
    const QImage img = Desenha(l);
    EXPECT_EQ(Cor(img, 2 + 5, 2 + 1), Cor(QColor(255, 255, 0)));
    EXPECT_EQ(Cor(img, 2 + 5, 2 + 8), Cor(QColor(0, 96, 0)));
}

TEST_F(Lcd, RepintaSoQuandoMuda) {
    using L = TLcd;
    teste::VerificaPedidosDeRepintura<L>({
        {"Value", [](L& l) { l.SetValue(QStringLiteral("0")); }, [](L& l) { l.SetValue("12"); }},
        {"Places", [](L& l) { l.SetPlaces(l.Places()); }, [](L& l) { l.SetPlaces(5); }},
        {"Alignment", [](L& l) { l.SetAlignment(l.Alignment()); },
         [](L& l) { l.SetAlignment(TAlinhamento::Direita); }},
        {"LcdColor", [](L& l) { l.SetLcdColor(QColor(0, 255, 0)); },
         [](L& l) { l.SetLcdColor(Qt::red); }},
        {"LcdBackColor", [](L& l) { l.SetLcdBackColor(QColor(0, 128, 0)); },
         [](L& l) { l.SetLcdBackColor(Qt::blue); }},
        {"Color", [](L& l) { l.SetColor(Qt::black); }, [](L& l) { l.SetColor(Qt::white); }},
        {"OffsetX", [](L& l) { l.SetOffsetX(2); }, [](L& l) { l.SetOffsetX(1); }},
        {"OffsetY", [](L& l) { l.SetOffsetY(2); }, [](L& l) { l.SetOffsetY(3); }},
        {"Spacing", [](L& l) { l.SetSpacing(2); }, [](L& l) { l.SetSpacing(4); }},
        {"Transparent", [](L& l) { l.SetTransparent(false); },
         [](L& l) { l.SetTransparent(true); }},
    });
}

TEST_F(Lcd, DuploCliqueAvisaQuemOuve) {
    TLcd l;
    int cliques = 0;
    QObject::connect(&l, &TControleGrafico::DuploClique, [&] { ++cliques; });
    QMouseEvent duplo(QEvent::MouseButtonDblClick, QPointF(3, 3), QPointF(3, 3), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&l, &duplo);
    EXPECT_EQ(cliques, 1);
}

} // namespace
} // namespace kwarp16
