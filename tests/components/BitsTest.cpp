#include "components/Bits.h"
#include "Apoio.h"

#include <string>

namespace kwarp16 {
namespace {

using teste::Cor;

const QColor Aceso(0, 255, 0);
const QColor Apagado(0, 128, 0);
const QColor Preto(0, 0, 0);
const QColor Fundo(255, 0, 255);

class Bits : public teste::TesteComponente {};

TEST_F(Bits, ValoresIniciais) {
    TBits b;
    EXPECT_EQ(b.Leds(), 8);
    EXPECT_EQ(b.Offset(), 1);
    EXPECT_EQ(b.Size(), 5);
    EXPECT_EQ(b.Value(), 0);
    EXPECT_EQ(b.size(), QSize(47, 5));
}

// A circle of 5: a black outline round the fill, the corners left to the parent.
TEST_F(Bits, Circulo) {
    const char* const Circulo[5] = {".###.", "#ooo#", "#ooo#", "#ooo#", ".###."};
    for (int valor : {1, 0}) {
        auto pai = teste::NovoFundo(5, 5, Fundo);
        auto* b = new TBits(pai.get());
        b->SetLeds(1);
        b->SetValue(valor);
        const QImage img = teste::Desenha(*pai);
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 5; ++x) {
                const char c = Circulo[y][x];
                const QColor esperada = c == '.'   ? Fundo
                                        : c == '#' ? Preto
                                        : valor    ? Aceso
                                                   : Apagado;
                ASSERT_EQ(Cor(img, x, y), Cor(esperada))
                    << "value " << valor << " (" << x << ", " << y << ")";
            }
    }
}

// Which circles are lit (read at each circle's centre), and that nothing is drawn in the
// gaps between circles nor right of the last one.
TEST_F(Bits, BitsDaFileira) {
    const struct {
        const char* Nome;
        int Leds, Offset, Size, Value;
        const char* Acesos;
    } casos[] = {
        {"leftmost is the top bit", 16, 0, 5, 32768, "1000000000000000"},
        {"rightmost is bit 0", 16, 0, 5, 1, "0000000000000001"},
        {"all sixteen", 16, 0, 5, 65535, "1111111111111111"},
        {"bits above the row not shown", 16, 0, 5, 0x7FFF0000, "0000000000000000"},
        {"default row", 8, 1, 5, 0xA5, "10100101"},
        {"wide pitch", 4, 3, 7, 0b0110, "0110"},
        {"thirty-one of a negative value", 31, 1, 3, -1, "1111111111111111111111111111111"},
        {"no circles", 0, 1, 5, -1, ""},
    };
    for (const auto& c : casos) {
        auto pai = teste::NovoFundo(200, 9, Fundo);
        auto* b = new TBits(pai.get());
        b->resize(200, 9);
        b->SetLeds(c.Leds);
        b->SetOffset(c.Offset);
        b->SetSize(c.Size);
        b->SetValue(c.Value);
        const QImage img = teste::Desenha(*pai);
        const int passo = c.Size + c.Offset;
        std::string acesos;
        for (int i = 0; i < c.Leds; ++i) {
            const QColor centro = img.pixelColor(i * passo + c.Size / 2, c.Size / 2);
            acesos += centro == Aceso ? '1' : centro == Apagado ? '0' : '?';
        }
        EXPECT_EQ(acesos, c.Acesos) << c.Nome;
        for (int y = 0; y < 9; ++y)
            for (int x = 0; x < 200; ++x) {
                const bool naCaixa = x < c.Leds * passo && x % passo < c.Size && y < c.Size;
                if (!naCaixa) {
                    ASSERT_EQ(Cor(img, x, y), Cor(Fundo))
                        << c.Nome << " (" << x << ", " << y << ")";
                }
            }
    }
}

// Sixteen touching circles of 5 cover exactly 80 pixels, as under a register readout.
TEST_F(Bits, CirculosEncostados) {
    auto pai = teste::NovoFundo(97, 5, Fundo);
    auto* b = new TBits(pai.get());
    b->resize(97, 5);
    b->SetLeds(16);
    b->SetOffset(0);
    b->SetValue(0xFFFF);
    const QImage img = teste::Desenha(*pai);
    EXPECT_EQ(Cor(img, 79, 2), Cor(Preto));
    EXPECT_EQ(Cor(img, 78, 2), Cor(Aceso));
    EXPECT_EQ(Cor(img, 80, 2), Cor(Fundo));
    EXPECT_EQ(Cor(img, 4, 2), Cor(Preto)); // the outlines of two circles side by side
    EXPECT_EQ(Cor(img, 5, 2), Cor(Preto));
}

// At a device pixel ratio of 2 each circle is drawn on the device's pixels: round at 10
// device pixels, its outline two of them thick, the gaps between circles left to the parent.
TEST_F(Bits, Razao2CirculosNosPixelsDoDispositivo) {
    auto pai = teste::NovoFundo(47, 5, Fundo);
    auto* b = new TBits(pai.get());
    b->SetValue(0xA5);
    const QImage img1 = teste::Desenha(*pai), img2 = teste::Desenha(*pai, Fundo, 2);
    EXPECT_FALSE(teste::EmBlocos(img2));
    EXPECT_EQ(teste::DifereLongeDasBordas(img1, img2), QPoint(-1, -1));
    EXPECT_EQ(teste::Cores(img2), teste::Cores(img1));
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        const int x0 = 12 * i; // the circle's box in device pixels: x0..x0+9
        if (i < 7) { // the last circle ends at the control's edge
            EXPECT_EQ(Cor(img2, x0 + 10, 4), Cor(Fundo));
            EXPECT_EQ(Cor(img2, x0 + 11, 4), Cor(Fundo));
        }
        // Row 0: the disc's top is narrower than the 1x top enlarged (6 device pixels).
        int pintados = 0;
        for (int x = x0; x < x0 + 10; ++x)
            pintados += img2.pixelColor(x, 0) != Fundo;
        EXPECT_GT(pintados, 0);
        EXPECT_LT(pintados, 6);
        EXPECT_EQ(Cor(img2, x0, 4), Cor(Preto));
        EXPECT_EQ(Cor(img2, x0 + 1, 4), Cor(Preto));
        const bool aceso = (0xA5 >> (7 - i)) & 1;
        EXPECT_EQ(Cor(img2, x0 + 2, 4), Cor(aceso ? Aceso : Apagado));
    }
}

TEST_F(Bits, NoMaximoTrintaEUmLeds) {
    const struct {
        int Pedido, Guardado;
    } casos[] = {{40, 31}, {32, 31}, {31, 31}, {0, 0}, {16, 16}};
    for (const auto& c : casos) {
        TBits b;
        b.SetLeds(c.Pedido);
        EXPECT_EQ(b.Leds(), c.Guardado) << "Leds " << c.Pedido;
    }
}

TEST_F(Bits, RepintaSoQuandoMuda) {
    using B = TBits;
    teste::VerificaPedidosDeRepintura<B>({
        {"Value", [](B& b) { b.SetValue(0); }, [](B& b) { b.SetValue(5); }},
        {"Leds", [](B& b) { b.SetLeds(8); }, [](B& b) { b.SetLeds(16); }},
        {"Offset", [](B& b) { b.SetOffset(1); }, [](B& b) { b.SetOffset(0); }},
        {"Size", [](B& b) { b.SetSize(5); }, [](B& b) { b.SetSize(4); }},
    });
}

} // namespace
} // namespace kwarp16
