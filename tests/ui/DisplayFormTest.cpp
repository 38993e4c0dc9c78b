// The output display: the 36 cells follow the display bytes, their dots sit where the strip
// expects them, and the strip is dragged by any point.
#include "ApoioJanelas.h"

#include "components/DotsLcd.h"
#include "ui/DisplayForm.h"

#include <QImage>
#include <gtest/gtest.h>

#include <algorithm>

namespace kwarp16::teste {
namespace {

std::vector<TDotsLcd*> Celulas(TDisplayForm& d) {
    auto v = d.findChildren<TDotsLcd*>(Qt::FindDirectChildrenOnly);
    std::sort(v.begin(), v.end(), [](auto* a, auto* b) { return a->x() < b->x(); });
    return {v.begin(), v.end()};
}

// Pixels of the body colour of lit dots inside one cell's dot area.
int PontosAcesos(const QImage& img, int celula) {
    int n = 0;
    for (int x = 21 * celula + 4; x <= 21 * celula + 23; ++x)
        for (int y = 7; y <= 34; ++y)
            n += img.pixelColor(x, y) == QColor(0, 255, 255);
    return n;
}

TEST(JanelaDisplay, CelulasMostramOsBytesDoDisplaySemTraducao) {
    MaquinaDeTeste t;
    TDisplayForm d(t.M);
    ASSERT_EQ(Celulas(d).size(), 36u);
    struct Caso {
        const char* Nome;
        int Endereco, Byte, Celula;
        bool Aceso;
    };
    const Caso casos[] = {
        {"A leftmost", 65500, 65, 0, true},  {"A rightmost", 65535, 65, 35, true},
        {"tilde", 65510, 126, 10, true},     {"space", 65510, 32, 10, false},
        {"code 200", 65520, 200, 20, false}, {"code 127", 65520, 127, 20, false},
        {"code 0", 65500, 0, 0, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.Nome);
        t.M.Memoria[c.Endereco] = static_cast<uint8_t>(c.Byte);
        d.AtualizaDisplay();
        EXPECT_EQ(Celulas(d)[c.Celula]->Value(), QString(QChar(c.Byte)));
        EXPECT_EQ(PontosAcesos(d.grab().toImage(), c.Celula) > 0, c.Aceso);
    }
}

TEST(JanelaDisplay, PontosPreenchemAFaixaDentroDosChanfros) {
    MaquinaDeTeste t;
    TDisplayForm d(t.M);
    d.AtualizaDisplay();
    const QImage img = d.grab().toImage();
    ASSERT_EQ(img.size(), QSize(764, 42));
    // Unlit dots are drawn in every cell: their extent is the area the cells' dots cover.
    int x0 = 764, x1 = -1, y0 = 42, y1 = -1;
    for (int y = 0; y < 42; ++y)
        for (int x = 0; x < 764; ++x)
            if (img.pixelColor(x, y) == QColor(0, 0, 160)) {
                x0 = std::min(x0, x), x1 = std::max(x1, x);
                y0 = std::min(y0, y), y1 = std::max(y1, y);
            }
    EXPECT_EQ(x0, 4);
    EXPECT_EQ(x1, 758);
    EXPECT_EQ(y0, 7);
    EXPECT_EQ(y1, 34);
    // Between the dots the strip is black; at its edge, the raised frame's light line.
    EXPECT_EQ(img.pixelColor(24, 20), QColor(Qt::black)); // between the first two cells
    EXPECT_EQ(img.pixelColor(10, 0), QColor(Qt::white));
    EXPECT_EQ(img.pixelColor(10, 41), QColor(128, 128, 128));
}

TEST(JanelaDisplay, OcultaDuranteAEscritaMostraOsBytesAtuaisAoReaparecer) {
    MaquinaDeTeste t;
    TDisplayForm d(t.M);
    d.show();
    d.hide();
    t.M.Memoria[65500] = 'K';
    d.show();
    EXPECT_EQ(Celulas(d)[0]->Value(), QStringLiteral("K"));
}

TEST(JanelaDisplay, ArrastarPorUmaCelulaAcesaMoveAJanela) {
    MaquinaDeTeste t;
    t.M.Memoria[65501] = 'X';
    TDisplayForm d(t.M);
    d.move(100, 100);
    d.show();
    d.AtualizaDisplay();
    const QPoint antes = d.pos();
    const QPoint pega(21 + 12, 20); // on the second cell
    QTest::mousePress(d.windowHandle(), Qt::LeftButton, {}, pega);
    QTest::mouseMove(d.windowHandle(), pega + QPoint(30, 15));
    // The window has followed the pointer, which is over the same point of it again.
    QTest::mouseRelease(d.windowHandle(), Qt::LeftButton, {}, pega);
    EXPECT_EQ(d.pos(), antes + QPoint(30, 15));
    EXPECT_EQ(Celulas(d)[1]->Value(), QStringLiteral("X"));
}

} // namespace
} // namespace kwarp16::teste
