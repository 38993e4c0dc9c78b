// The listing's marker arrow drawn without the symbol font: its pixels at a device pixel
// ratio of 1, and a finer staircase on the device's pixels at 2.
#include "ui/Marcador.h"

#include <QFontDatabase>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace kwarp16::teste {
namespace {

const QColor Fundo(255, 255, 255);
const QColor Seta(0, 128, 0);

QImage DesenhaSeta(qreal razao) {
    QImage img(QSize(12, 9) * razao, QImage::Format_RGB32);
    img.setDevicePixelRatio(razao);
    img.fill(Fundo);
    QPainter p(&img);
    DesenhaMarcador(p, 2, 1, Seta);
    return img;
}

// The first and last device column of the arrow on a device row, or (-1, -1).
std::pair<int, int> Extensao(const QImage& img, int y) {
    int primeira = -1, ultima = -1;
    for (int x = 0; x < img.width(); ++x)
        if (img.pixelColor(x, y) == Seta) {
            if (primeira < 0) primeira = x;
            ultima = x;
        }
    return {primeira, ultima};
}

TEST(Marcador, SetaAoPixelENosPixelsDoDispositivo) {
    if (QFontDatabase::families().contains(QStringLiteral("Wingdings")))
        GTEST_SKIP() << "the symbol font draws the arrow here";
    const std::pair<int, int> linhas[7] = {{4, 4}, {4, 5}, {0, 6}, {0, 7}, {0, 6}, {4, 5}, {4, 4}};
    const QImage img1 = DesenhaSeta(1);
    for (int y = 0; y < 9; ++y) {
        const auto esperada = y >= 1 && y <= 7
                                  ? std::pair(2 + linhas[y - 1].first, 2 + linhas[y - 1].second)
                                  : std::pair(-1, -1);
        EXPECT_EQ(Extensao(img1, y), esperada) << "row " << y;
        int pintados = 0;
        for (int x = 0; x < 12; ++x)
            pintados += img1.pixelColor(x, y) == Seta;
        EXPECT_EQ(pintados, esperada.first < 0 ? 0 : esperada.second - esperada.first + 1);
    }
    // At ratio 2: the shaft covers device columns 4..11 of rows 6..11, and the head's point
    // moves one device pixel per device row (up to column 18 on the two middle rows).
    const QImage img2 = DesenhaSeta(2);
    const int pontas[14] = {12, 13, 14, 15, 16, 17, 18, 18, 17, 16, 15, 14, 13, 12};
    for (int j = 0; j < 14; ++j) {
        const auto [primeira, ultima] = Extensao(img2, 2 + j);
        EXPECT_EQ(primeira, j >= 4 && j < 10 ? 4 : 12) << "device row " << 2 + j;
        EXPECT_EQ(ultima, pontas[j]) << "device row " << 2 + j;
    }
    EXPECT_EQ(Extensao(img2, 1), std::pair(-1, -1));
    EXPECT_EQ(Extensao(img2, 16), std::pair(-1, -1));
}

} // namespace
} // namespace kwarp16::teste
