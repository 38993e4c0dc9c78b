#include "components/DotsLcd.h"
#include "Apoio.h"

#include <algorithm>
#include <set>
#include <string>

namespace kwarp16 {
namespace {

using teste::Cor;

const QColor Mid(0, 255, 255);
const QColor On(255, 255, 0);
const QColor Off(0, 0, 160);
const QColor Preto(0, 0, 0);

// The 35 dots of the glyph whose origin is (ox, oy), row by row: '#' lit (the dot's centre
// glows), '.' unlit, '?' anything else.
std::string LeGlifo(const QImage& img, int ox, int oy) {
    std::string s;
    for (int r = 0; r < 7; ++r)
        for (int c = 0; c < 5; ++c) {
            const int x = ox + 2 + 4 * c, y = oy + 2 + 4 * r;
            const QColor centro = img.rect().contains(x, y) ? img.pixelColor(x, y) : QColor();
            s += centro == On ? '#' : centro == Off ? '.' : '?';
        }
    return s;
}

std::string GlifoDe(const QString& valor) {
    TDotsLcd d;
    d.SetValue(valor);
    return LeGlifo(teste::Desenha(d), 2, 2);
}

const std::string Branco(35, '.');

class DotsLcd : public teste::TesteComponente {};

TEST_F(DotsLcd, ValoresIniciais) {
    TDotsLcd d;
    EXPECT_EQ(d.size(), QSize(23, 30));
    EXPECT_EQ(d.Alignment(), TAlinhamento::Esquerda);
    EXPECT_EQ(d.Color(), Preto);
    EXPECT_EQ(d.ColorMid(), Mid);
    EXPECT_EQ(d.ColorOn(), On);
    EXPECT_EQ(d.ColorOff(), Off);
    EXPECT_EQ(d.OffsetX(), 2);
    EXPECT_EQ(d.OffsetY(), 2);
    EXPECT_EQ(d.Places(), 1);
    EXPECT_EQ(d.Spacing(), 2);
    EXPECT_FALSE(d.Transparent());
    EXPECT_EQ(d.Value(), QStringLiteral("0"));
}

// A lit dot is a 4 x 4 disc in ColorMid with a 2 x 2 centre in ColorOn; an unlit dot the same
// disc in ColorOff; the corners of each dot's box and the rest of the control are background.
TEST_F(DotsLcd, PontosAoPixel) {
    const char* const Aceso[4] = {".MM.", "MOOM", "MOOM", ".MM."};
    TDotsLcd d;
    d.resize(26, 34);
    d.SetValue("!"); // only the middle column, but not on row 5
    const QImage img = teste::Desenha(d);
    for (int y = 0; y < 34; ++y)
        for (int x = 0; x < 26; ++x) {
            const int gx = x - 3, gy = y - 3; // from the top-left pixel of the first dot
            QColor esperada = Preto;
            if (gx >= 0 && gx < 20 && gy >= 0 && gy < 28) {
                const int c = gx / 4, r = gy / 4;
                const char p = Aceso[gy % 4][gx % 4];
                const bool lit = c == 2 && r != 5;
                esperada = p == '.' ? Preto : !lit ? Off : p == 'M' ? Mid : On;
            }
            ASSERT_EQ(Cor(img, x, y), Cor(esperada)) << "(" << x << ", " << y << ")";
        }
}

// At a device pixel ratio of 2 each dot is a disc of 8 device pixels with a centre of 4,
// drawn on the device's pixels, inside its own 4 x 4 box.
TEST_F(DotsLcd, Razao2PontosNosPixelsDoDispositivo) {
    TDotsLcd d;
    d.resize(65, 30);
    d.SetPlaces(3);
    d.SetValue("A!~");
    const QImage img1 = teste::Desenha(d), img2 = teste::Desenha(d, Preto, 2);
    EXPECT_FALSE(teste::EmBlocos(img2));
    EXPECT_EQ(teste::DifereLongeDasBordas(img1, img2), QPoint(-1, -1));
    EXPECT_EQ(teste::Cores(img2), teste::Cores(img1));
    // The "!" cell's top dot (column 2, row 0): its box is device 2*(21+3+8)..+7, 6..13.
    const int x0 = 2 * (21 + 3 + 8), y0 = 6;
    const char* const Ponto[8] = {"..MMMM..", ".MMMMMM.", "MMMOOMMM", "MMOOOOMM",
                                  "MMOOOOMM", "MMMOOMMM", ".MMMMMM.", "..MMMM.."};
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            const char c = Ponto[y][x];
            const QColor esperada = c == '.' ? Preto : c == 'M' ? Mid : On;
            ASSERT_EQ(Cor(img2, x0 + x, y0 + y), Cor(esperada)) << "(" << x << ", " << y << ")";
        }
}

TEST_F(DotsLcd, Glifos) {
    const std::string A = GlifoDe("A");
    EXPECT_EQ(std::count(A.begin(), A.end(), '#'), 18);
    EXPECT_EQ(std::count(A.begin(), A.end(), '.'), 17);
    // Rows top to bottom, the leftmost dot first.
    EXPECT_EQ(GlifoDe("F"), "#####"
                            "#...."
                            "#...."
                            "###.."
                            "#...."
                            "#...."
                            "#....");
    EXPECT_EQ(GlifoDe("7").substr(0, 10), "#####....#");
    EXPECT_EQ(GlifoDe("j").substr(25, 10), "#..#..##..");
    EXPECT_NE(GlifoDe("a"), A);
}

// Every printable character other than the space has a glyph of its own.
TEST_F(DotsLcd, TodosOsImprimiveisDistintos) {
    std::set<std::string> vistos;
    for (char16_t codigo = 33; codigo <= 126; ++codigo) {
        const std::string g = GlifoDe(QString(QChar(codigo)));
        EXPECT_EQ(g.find('?'), std::string::npos) << "code " << int(codigo);
        EXPECT_NE(g, Branco) << "code " << int(codigo);
        EXPECT_TRUE(vistos.insert(g).second) << "code " << int(codigo) << " repeats a glyph";
    }
}

TEST_F(DotsLcd, CodigosSemGlifo) {
    for (char16_t codigo : {0, 1, 31, 32, 127, 128, 200, 255, 0x263A})
        EXPECT_EQ(GlifoDe(QString(QChar(codigo))), Branco) << "code " << int(codigo);
}

// The glyphs the row shows, and that nothing is drawn right of its last cell.
TEST_F(DotsLcd, TextoDaFileira) {
    const struct {
        const char* Nome;
        QString Valor;
        int Places, Spacing;
        QString Mostra;
    } casos[] = {
        {"last character only", "AB", 1, 2, "B"},
        {"empty value", "", 1, 2, " "},
        {"padded on the left", "A", 3, 2, "  A"},
        {"never more than 127 spaces in front", "A", 200, 2, QString(127, ' ') + "A"},
        {"no cells", "AB", 0, 2, ""},
        {"no spacing", "Ok", 2, 0, "Ok"},
    };
    for (const auto& c : casos) {
        TDotsLcd d;
        const int largura = static_cast<int>(c.Mostra.size()) * 21 + 40;
        d.resize(largura, 34);
        d.SetValue(c.Valor);
        d.SetPlaces(c.Places);
        d.SetSpacing(c.Spacing);
        const QImage img = teste::Desenha(d);
        const int passo = 19 + c.Spacing;
        for (int k = 0; k < c.Mostra.size(); ++k)
            ASSERT_EQ(LeGlifo(img, 2 + k * passo, 2), GlifoDe(QString(c.Mostra[k])))
                << c.Nome << ", cell " << k;
        // The last glyph ends 21 pixels after its cell's start, whatever the spacing.
        const int n = static_cast<int>(c.Mostra.size());
        const int fim = n == 0 ? 0 : (n - 1) * passo + 2 + 21;
        for (int y = 0; y < 34; ++y)
            for (int x = fim; x < largura; ++x)
                ASSERT_EQ(Cor(img, x, y), Cor(Preto)) << c.Nome << " (" << x << ", " << y << ")";
    }
}

// The row drawn at its start for each alignment: the same pixels as a left-aligned row,
// shifted.
TEST_F(DotsLcd, Alinhamento) {
    TDotsLcd referencia;
    referencia.resize(50, 34);
    referencia.SetPlaces(2);
    referencia.SetValue("Kq");
    const QImage ref = teste::Desenha(referencia);
    const struct {
        TAlinhamento Alinhamento;
        int Largura;
        int Inicio; // the row is 2 x 21 + 2 x 2 = 46 wide
    } casos[] = {
        {TAlinhamento::Direita, 60, 14},
        {TAlinhamento::Centro, 60, 7},
        {TAlinhamento::Centro, 41, -2}, // (41 - 46) / 2 truncates toward zero
        {TAlinhamento::Direita, 30, -16},
    };
    for (const auto& c : casos) {
        TDotsLcd d;
        d.resize(c.Largura, 34);
        d.SetAlignment(c.Alinhamento);
        d.SetPlaces(2);
        d.SetValue("Kq");
        const QImage img = teste::Desenha(d);
        for (int y = 0; y < 34; ++y)
            for (int x = 0; x < c.Largura; ++x)
                ASSERT_EQ(Cor(img, x, y), Cor(ref, x - c.Inicio, y) == "outside"
                                              ? Cor(Preto)
                                              : Cor(ref, x - c.Inicio, y))
                    << "alignment " << static_cast<int>(c.Alinhamento) << ", width " << c.Largura
                    << " (" << x << ", " << y << ")";
    }
}

TEST_F(DotsLcd, TransparenteMostraOFundo) {
    const QColor Fundo(255, 0, 0);
    const QColor Cinza(128, 128, 128);
    for (bool transparente : {false, true}) {
        auto pai = teste::NovoFundo(30, 40, Fundo);
        auto* d = new TDotsLcd(pai.get());
        d->setGeometry(2, 2, 24, 34);
        d->SetColor(Cinza);
        d->SetTransparent(transparente);
        d->SetValue("A");
        const QImage img = teste::Desenha(*pai);
        const QColor entre = transparente ? Fundo : Cinza;
        const int ox = 2 + 2, oy = 2 + 2;
        EXPECT_EQ(Cor(img, 2, 2), Cor(entre)) << "corner, transparent " << transparente;
        EXPECT_EQ(Cor(img, ox + 1, oy + 1), Cor(entre))
            << "dot corner, transparent " << transparente;
        EXPECT_EQ(Cor(img, ox + 6, oy + 1), Cor(Mid)) << "lit dot, transparent " << transparente;
        EXPECT_EQ(Cor(img, ox + 1, oy + 2), Cor(Off)) << "unlit dot, transparent " << transparente;
        EXPECT_EQ(Cor(img, 1, 1), Cor(Fundo)) << "outside the control";
    }
}

TEST_F(DotsLcd, CoresDosPontos) {
    TDotsLcd d;
    d.SetColorMid(QColor(10, 20, 30));
    d.SetColorOn(QColor(40, 50, 60));
    d.SetColorOff(QColor(70, 80, 90));
    d.SetValue("-"); // row 3 all lit
    const QImage img = teste::Desenha(d);
    EXPECT_EQ(Cor(img, 2 + 2, 2 + 13), Cor(QColor(10, 20, 30)));
    EXPECT_EQ(Cor(img, 2 + 3, 2 + 14), Cor(QColor(40, 50, 60)));
    EXPECT_EQ(Cor(img, 2 + 3, 2 + 2), Cor(QColor(70, 80, 90)));
}

TEST_F(DotsLcd, RepintaSoQuandoMuda) {
    using D = TDotsLcd;
    teste::VerificaPedidosDeRepintura<D>({
        {"Places", [](D& d) { d.SetPlaces(1); }, [](D& d) { d.SetPlaces(3); }},
        {"Alignment", [](D& d) { d.SetAlignment(TAlinhamento::Esquerda); },
         [](D& d) { d.SetAlignment(TAlinhamento::Centro); }},
        {"ColorMid", [](D& d) { d.SetColorMid(Mid); }, [](D& d) { d.SetColorMid(Qt::red); }},
        {"ColorOn", [](D& d) { d.SetColorOn(On); }, [](D& d) { d.SetColorOn(Qt::red); }},
        {"ColorOff", [](D& d) { d.SetColorOff(Off); }, [](D& d) { d.SetColorOff(Qt::red); }},
        {"Color", [](D& d) { d.SetColor(Qt::black); }, [](D& d) { d.SetColor(Qt::white); }},
        {"OffsetX", [](D& d) { d.SetOffsetX(2); }, [](D& d) { d.SetOffsetX(0); }},
        {"OffsetY", [](D& d) { d.SetOffsetY(2); }, [](D& d) { d.SetOffsetY(0); }},
        {"Spacing", [](D& d) { d.SetSpacing(2); }, [](D& d) { d.SetSpacing(0); }},
        {"Transparent", [](D& d) { d.SetTransparent(false); },
         [](D& d) { d.SetTransparent(true); }},
    });
}

// A new text is painted at once, before any event is handled; the same text paints nothing.
TEST_F(DotsLcd, ValuePintaNaHora) {
    auto janela = teste::NovoFundo(100, 40, Preto);
    auto* d = new TDotsLcd(janela.get());
    teste::MostraEEspera(*janela);
    teste::ContaPinturas conta(d);
    d->SetValue("0");
    teste::Assenta();
    EXPECT_EQ(conta.N, 0);
    d->SetValue("A");
    EXPECT_EQ(conta.N, 1);
    teste::Assenta();
    EXPECT_EQ(conta.N, 1);
}

} // namespace
} // namespace kwarp16
