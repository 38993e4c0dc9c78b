// The about box: its texts, with this simulator's version added under the credits without
// covering anything.
#include "ui/Aparencia.h"
#include "ui/SobreForm.h"
#include "Versao.h"

#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace kwarp16::teste {
namespace {

TEST(SobreForm, TextosEVersaoDoSimuladorSemSobreposicao) {
    TSobreForm sobre;
    const QList<QLabel*> rotulos = sobre.findChildren<QLabel*>();
    QStringList textos;
    for (const QLabel* r : rotulos) textos << r->text();
    for (const char* t : {"Kwarp 16i", "Versão 1.3.2", "Agosto 2015", "Autores: ", "Versões", "Win32:"})
        EXPECT_TRUE(textos.contains(QString::fromUtf8(t))) << t;

    auto* versao = sobre.findChild<QLabel*>(QStringLiteral("LblVersaoSimulador"));
    ASSERT_NE(versao, nullptr);
    EXPECT_EQ(versao->text(), QStringLiteral("Simulador: versão ") + QLatin1String(VersaoKwarp16));
    EXPECT_TRUE(QRegularExpression(QStringLiteral(R"(^\d+\.\d+\.\d+$)"))
                    .match(QLatin1String(VersaoKwarp16)).hasMatch());

    // Inside the bevel (5 pixels) and clear of every other label and of the button.
    const QRect caixa = versao->geometry();
    EXPECT_TRUE(QRect(5, 5, 273, 183).contains(caixa)) << caixa.x() << "," << caixa.y();
    for (const QLabel* r : rotulos) {
        if (r != versao) {
            EXPECT_FALSE(r->geometry().intersects(caixa)) << r->text().toStdString();
        }
    }
    EXPECT_FALSE(sobre.findChild<QPushButton*>(QStringLiteral("BtnOk"))->geometry().intersects(caixa));
}

// The icon is drawn at each size, not scaled up from 32 pixels: at twice the pixels the
// green line under the name is two rows of twice the length, the picture differs from the
// 32-pixel one enlarged (the name's letters are drawn at their size), and every size a
// desktop asks for is there.
TEST(IconePrograma, DesenhadoEmCadaTamanhoEEscala) {
    const QImage normal = IconePrograma(32).toImage();
    const QPixmap pixmapDobro = IconePrograma(32, 2.0);
    const QImage dobro = pixmapDobro.toImage();
    EXPECT_EQ(dobro.size(), QSize(64, 64));
    EXPECT_EQ(pixmapDobro.deviceIndependentSize(), QSizeF(32, 32));
    // Rows holding a green run at least as long as the line.
    const auto linhas = [](const QImage& img, int comprimento) {
        int n = 0;
        for (int y = 0; y < img.height(); ++y) {
            int verdes = 0;
            for (int x = 0; x < img.width(); ++x)
                verdes += img.pixelColor(x, y) == QColor(0, 160, 0);
            n += verdes >= comprimento;
        }
        return n;
    };
    EXPECT_EQ(linhas(normal, 15), 1);
    EXPECT_EQ(linhas(dobro, 30), 2);
    EXPECT_NE(dobro.convertToFormat(QImage::Format_ARGB32),
              normal.scaled(64, 64, Qt::IgnoreAspectRatio, Qt::FastTransformation)
                  .convertToFormat(QImage::Format_ARGB32));

    const QList<QSize> tamanhos = IconeProgramaEmTodosOsTamanhos().availableSizes();
    for (int lado : {16, 24, 32, 48, 64, 128, 256})
        EXPECT_TRUE(tamanhos.contains(QSize(lado, lado))) << lado;
}

} // namespace
} // namespace kwarp16::teste
