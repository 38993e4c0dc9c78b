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
    static int argc = 1;
    static char nome[] = "testes_componentes";
    static char* argv[] = {nome, nullptr};
    new QApplication(argc, argv); // lives until the process ends
}

QImage Desenha(QWidget& w, const QColor& fundo) {
    QImage img(w.size(), QImage::Format_RGB32);
    img.fill(fundo);
    w.render(&img);
    return img;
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
    return false;
}

void Assenta() {
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

void MostraEEspera(QWidget& janela) {
    janela.show();
    for (int i = 0; i < 100 && !(janela.windowHandle() && janela.windowHandle()->isExposed()); ++i)
        Assenta();
    Assenta();
}

} // namespace kwarp16::teste
