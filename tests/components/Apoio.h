// What the component tests share: the application, drawing a widget into an image, and
// counting the paint events a widget receives while it is on screen.
#pragma once

#include <QColor>
#include <QImage>
#include <QObject>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace kwarp16::teste {

// Creates the application the widgets need, once for the whole run.
void GaranteAplicacao();

class TesteComponente : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { GaranteAplicacao(); }
};

// The widget drawn alone into an image first filled with `fundo`; with a ratio of 2 the
// image has two device pixels per logical pixel each way, as on a high-DPI screen.
QImage Desenha(QWidget& w, const QColor& fundo = QColor(255, 0, 255), qreal razao = 1);

// Whether a ratio-2 picture is only a 1x picture enlarged: every aligned 2 x 2 block of one
// colour.
bool EmBlocos(const QImage& img);

// Whether a ratio-2 picture is the 1x picture away from its edges: every logical pixel
// whose 3 x 3 neighbourhood at 1x has one colour covers four device pixels of that colour.
// Returns the first logical pixel that does not, or (-1, -1).
QPoint DifereLongeDasBordas(const QImage& img1, const QImage& img2);

// The colours a picture uses.
std::set<QRgb> Cores(const QImage& img);

// A plain parent filled with one colour, for what a transparent control lets through.
std::unique_ptr<QWidget> NovoFundo(int largura, int altura, const QColor& cor);

// The colour of a pixel, as text for readable failures.
std::string Cor(const QImage& img, int x, int y);
std::string Cor(const QColor& c);

// Counts the paint events of one widget.
class ContaPinturas : public QObject {
  public:
    explicit ContaPinturas(QWidget* w);
    int N = 0;

  protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
};

// Shows the widget's window and waits until it has been exposed and painted.
void MostraEEspera(QWidget& janela);
// Handles every pending event, paint requests included.
void Assenta();

} // namespace kwarp16::teste

namespace kwarp16::teste {

// A setter set to the value the widget holds, then to a new one.
template <typename W> struct CasoSetter {
    const char* Nome;
    std::function<void(W&)> MesmoValor;
    std::function<void(W&)> NovoValor;
};

// Every setter asks for a repaint only when its value changes, and only asks: the paint
// comes with the next paint cycle.
template <typename W> void VerificaPedidosDeRepintura(const std::vector<CasoSetter<W>>& casos) {
    auto janela = NovoFundo(300, 60, QColor(128, 128, 128));
    auto* w = new W(janela.get());
    MostraEEspera(*janela);
    ContaPinturas conta(w);
    for (const auto& c : casos) {
        conta.N = 0;
        c.MesmoValor(*w);
        Assenta();
        EXPECT_EQ(conta.N, 0) << c.Nome << " set to the value it holds";
        c.NovoValor(*w);
        EXPECT_EQ(conta.N, 0) << c.Nome << ": painted at once instead of at the next cycle";
        Assenta();
        EXPECT_EQ(conta.N, 1) << c.Nome << " changed";
    }
}

} // namespace kwarp16::teste
