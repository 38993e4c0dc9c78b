/*
 * Gives widget tests two ways of observing a control. Desenha renders a widget straight into an
 * image, which the pixel helpers then compare or turn into text. For repaint behaviour, a window
 * is shown and its events pumped until it settles, and an event filter then counts paints. Both
 * need the application object to exist first.
 */
#include "Apoio.h"

#include <QApplication>
#include <QEvent>
#include <QPainter>
#include <QPalette>
#include <QWindow>

namespace kwarp16::teste {

void GaranteAplicacao() {
    if (QApplication::instance()) return;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // QApplication keeps references to argc and argv, so they must outlive this call.
    static int argc = 1;
    static char nome[] = "testes_componentes";
    static char* argv[] = {nome, nullptr};
    new QApplication(argc, argv); // lives until the process ends
}

QImage Desenha(QWidget& w, const QColor& fundo, qreal razao) {
    QImage img(w.size() * razao, QImage::Format_RGB32);
    // Set before rendering, so the painter works in logical coordinates: a 47 x 5 widget at ratio
    // 2 fills 94 x 10 pixels.
    img.setDevicePixelRatio(razao);
    img.fill(fundo);
    w.render(&img);
    return img;
}

bool EmBlocos(const QImage& img) {
    for (int y = 0; y + 1 < img.height(); y += 2)
        for (int x = 0; x + 1 < img.width(); x += 2) {
            const QRgb c = img.pixel(x, y);
            if (img.pixel(x + 1, y) != c || img.pixel(x, y + 1) != c || img.pixel(x + 1, y + 1) != c)
                return false;
        }
    return true;
}

QPoint DifereLongeDasBordas(const QImage& img1, const QImage& img2) {
    for (int y = 0; y < img1.height(); ++y)
        for (int x = 0; x < img1.width(); ++x) {
            const QRgb c = img1.pixel(x, y);
            bool uniforme = true;
            for (int dy = -1; dy <= 1 && uniforme; ++dy)
                for (int dx = -1; dx <= 1 && uniforme; ++dx)
                    if (img1.rect().contains(x + dx, y + dy))
                        uniforme = img1.pixel(x + dx, y + dy) == c;
            if (!uniforme) continue;
            for (int k = 0; k < 4; ++k)
                if (img2.pixel(2 * x + k % 2, 2 * y + k / 2) != c) return QPoint(x, y);
        }
    return QPoint(-1, -1);
}

std::set<QRgb> Cores(const QImage& img) {
    std::set<QRgb> cores;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            cores.insert(img.pixel(x, y));
    return cores;
}

std::unique_ptr<QWidget> NovoFundo(int largura, int altura, const QColor& cor) {
    auto fundo = std::make_unique<QWidget>();
    fundo->resize(largura, altura);
    QPalette paleta = fundo->palette();
    paleta.setColor(QPalette::Window, cor);
    fundo->setPalette(paleta);
    fundo->setAutoFillBackground(true);
    return fundo;
}

std::string Cor(const QColor& c) {
    return "(" + std::to_string(c.red()) + ", " + std::to_string(c.green()) + ", " +
           std::to_string(c.blue()) + ")";
}

std::string Cor(const QImage& img, int x, int y) {
    if (!img.rect().contains(x, y)) return "outside";
    return Cor(img.pixelColor(x, y));
}

ContaPinturas::ContaPinturas(QWidget* w) : QObject(w) {
    w->installEventFilter(this);
}

bool ContaPinturas::eventFilter(QObject*, QEvent* evento) {
    if (evento->type() == QEvent::Paint) ++N;
    // False passes the event on, so the widget still paints.
    return false;
}

void Assenta() {
    // Handling one event may post another, hence several rounds.
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

void MostraEEspera(QWidget& janela) {
    janela.show();
    // The bound ends the wait even if the window is never exposed.
    for (int i = 0; i < 100 && !(janela.windowHandle() && janela.windowHandle()->isExposed()); ++i)
        Assenta();
    Assenta();
}

} // namespace kwarp16::teste
