#include "components/Led.h"
#include "Apoio.h"
#include "components/Recursos.h"

namespace kwarp16 {
namespace {

using teste::Cor;

// Width of the LED's disc on each row, centred: outside it the background stays.
const int LarguraDoDisco[15] = {5, 9, 11, 13, 13, 15, 15, 15, 15, 15, 13, 13, 11, 9, 5};

bool NoDisco(int x, int y) {
    const int margem = (15 - LarguraDoDisco[y]) / 2;
    return x >= margem && x < 15 - margem;
}

class Led : public teste::TesteComponente {};

TEST_F(Led, ValoresIniciais) {
    TLed led;
    EXPECT_TRUE(led.Lit());
    EXPECT_EQ(led.size(), QSize(15, 15));
}

TEST_F(Led, Imagens) {
    for (const char* nome : {"IMGLEDON", "IMGLEDOFF", "IMGMASK"})
        EXPECT_EQ(CarregaBitmap(nome).size(), QSize(15, 15)) << nome;
    EXPECT_EQ(CarregaMascara("IMGMASK").depth(), 1);
    EXPECT_TRUE(CarregaBitmap("IMGLEDX").isNull());
}

// Every pixel: outside the disc the parent's background, whatever its colour; inside it the
// image, black included.
TEST_F(Led, DesenhadoPelaMascara) {
    for (bool aceso : {true, false})
        for (const QColor& fundo : {QColor(255, 0, 0), QColor(0, 0, 255), QColor(0, 0, 0)}) {
            auto pai = teste::NovoFundo(15, 15, fundo);
            auto* led = new TLed(pai.get());
            led->SetLit(aceso);
            const QImage img = teste::Desenha(*pai);
            const QImage imagem = CarregaBitmap(aceso ? "IMGLEDON" : "IMGLEDOFF").toImage();
            for (int y = 0; y < 15; ++y)
                for (int x = 0; x < 15; ++x)
                    ASSERT_EQ(Cor(img, x, y), NoDisco(x, y) ? Cor(imagem, x, y) : Cor(fundo))
                        << "lit " << aceso << ", background " << Cor(fundo) << ", (" << x << ", "
                        << y << ")";
        }
}

TEST_F(Led, PixelsDasImagens) {
    const QColor Fundo(255, 0, 0);
    const struct {
        bool Aceso;
        int X, Y;
        QColor Cor;
    } casos[] = {
        {true, 0, 0, Fundo},
        {true, 14, 14, Fundo},
        {true, 4, 0, Fundo},
        {true, 5, 0, QColor(96, 96, 64)},
        {true, 6, 0, QColor(64, 64, 64)},
        {true, 5, 4, QColor(255, 255, 128)},
        {true, 3, 6, QColor(0, 160, 0)},
        {true, 5, 11, QColor(0, 255, 0)},
        {true, 11, 9, QColor(160, 255, 128)},
        {true, 7, 12, QColor(0, 255, 0)},
        {true, 1, 6, QColor(0, 96, 0)},
        {true, 0, 9, QColor(0, 0, 0)},
        {false, 0, 14, Fundo},
        {false, 14, 0, Fundo},
        {false, 5, 4, QColor(128, 128, 0)},
        {false, 7, 7, QColor(0, 0, 0)},
        {false, 3, 9, QColor(0, 64, 0)},
        {false, 11, 9, QColor(0, 128, 0)},
        {false, 0, 5, QColor(96, 96, 64)},
        {false, 7, 14, QColor(0, 0, 0)},
    };
    for (const auto& c : casos) {
        auto pai = teste::NovoFundo(15, 15, Fundo);
        auto* led = new TLed(pai.get());
        led->SetLit(c.Aceso);
        EXPECT_EQ(Cor(teste::Desenha(*pai), c.X, c.Y), Cor(c.Cor))
            << "lit " << c.Aceso << " (" << c.X << ", " << c.Y << ")";
    }
}

// At a device pixel ratio of 2 the LED is drawn as shapes on the device's pixels, smooth at
// the rim, not the 15 x 15 picture enlarged; outside the disc the parent's background stays.
TEST_F(Led, Razao2DesenhadoNosPixelsDoDispositivo) {
    const QColor Fundo(255, 0, 0);
    QImage imagens[2];
    for (bool aceso : {true, false}) {
        SCOPED_TRACE(aceso);
        auto pai = teste::NovoFundo(15, 15, Fundo);
        auto* led = new TLed(pai.get());
        led->SetLit(aceso);
        const QImage img = teste::Desenha(*pai, Fundo, 2);
        imagens[aceso] = img;
        EXPECT_FALSE(teste::EmBlocos(img));
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 30; ++x) {
                // Device pixels whose centre is more than half a logical pixel outside the
                // disc keep the background.
                const double dx = (x + 0.5) / 2 - 7.5, dy = (y + 0.5) / 2 - 7.5;
                if (dx * dx + dy * dy > 8.0 * 8.0) {
                    ASSERT_EQ(Cor(img, x, y), Cor(Fundo)) << "(" << x << ", " << y << ")";
                }
            }
        const QColor centro = img.pixelColor(15, 18);
        if (aceso) {
            EXPECT_TRUE(centro.green() > 150 && centro.red() < 60) << Cor(centro);
        } else {
            EXPECT_EQ(Cor(centro), Cor(QColor(0, 0, 0)));
        }
        // The rim is blended with the background at device precision: colours that neither
        // the background nor the body have.
        EXPECT_GT(teste::Cores(img).size(), 6u);
    }
    EXPECT_NE(imagens[0], imagens[1]);
}

TEST_F(Led, RepintaSoQuandoMuda) {
    teste::VerificaPedidosDeRepintura<TLed>({
        {"Lit", [](TLed& l) { l.SetLit(true); }, [](TLed& l) { l.SetLit(false); }},
        {"Lit again", [](TLed& l) { l.SetLit(false); }, [](TLed& l) { l.SetLit(true); }},
    });
}

} // namespace
} // namespace kwarp16
