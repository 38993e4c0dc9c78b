// The about box: its texts, with this simulator's version added under the credits without
// covering anything.
#include "ui/SobreForm.h"
#include "Versao.h"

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

} // namespace
} // namespace kwarp16::teste
