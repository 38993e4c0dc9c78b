// Writes PNG pictures of every indicator in its main states into a folder, each at its
// real size and four times enlarged, to look at them:
//     kwarp16-galeria FOLDER
#include "components/Bits.h"
#include "components/DotsLcd.h"
#include "components/Lcd.h"
#include "components/Led.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPalette>
#include <QWidget>
#include <cstdio>

namespace kwarp16 {
namespace {

const QColor CinzaJanela(212, 208, 200);

QWidget* NovaPagina(int largura, int altura, const QColor& fundo) {
    auto* pagina = new QWidget;
    pagina->resize(largura, altura);
    QPalette paleta = pagina->palette();
    paleta.setColor(QPalette::Window, fundo);
    pagina->setPalette(paleta);
    pagina->setAutoFillBackground(true);
    return pagina;
}

bool Salva(QWidget* pagina, const QDir& pasta, const QString& nome) {
    QImage imagem(pagina->size(), QImage::Format_RGB32);
    imagem.fill(Qt::white);
    pagina->render(&imagem);
    const QImage ampliada =
        imagem.scaled(imagem.size() * 4, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    // As a screen with a device pixel ratio of 2 shows it.
    QImage dpr2(pagina->size() * 2, QImage::Format_RGB32);
    dpr2.setDevicePixelRatio(2);
    dpr2.fill(Qt::white);
    pagina->render(&dpr2);
    dpr2.setDevicePixelRatio(1);
    const bool ok = imagem.save(pasta.filePath(nome + ".png")) &&
                    ampliada.save(pasta.filePath(nome + "-x4.png")) &&
                    dpr2.save(pasta.filePath(nome + "-dpr2.png"));
    delete pagina;
    if (!ok) std::fprintf(stderr, "kwarp16-galeria: cannot write %s\n", qPrintable(nome));
    return ok;
}

TLcd* NovoLcd(QWidget* pagina, int x, int y, int largura, int casas, const QString& valor) {
    auto* lcd = new TLcd(pagina);
    lcd->setGeometry(x, y, largura, 21);
    lcd->SetPlaces(casas);
    lcd->SetValue(valor);
    return lcd;
}

// The hexadecimal digits, a row of blanks, characters the readout does not know, and two
// readouts set up as the main window's register readouts.
bool PaginaLcd(const QDir& pasta) {
    QWidget* pagina = NovaPagina(244, 128, CinzaJanela);
    NovoLcd(pagina, 8, 8, 228, 16, QStringLiteral("0123456789ABCDEF"));
    NovoLcd(pagina, 8, 34, 228, 16, QStringLiteral("abcdef"));
    NovoLcd(pagina, 8, 60, 74, 5, QString());
    NovoLcd(pagina, 90, 60, 74, 5, QStringLiteral("-G.x"));
    const QString valores[] = {QStringLiteral("65535"), QStringLiteral("1F0A")};
    for (int i = 0; i < 2; ++i) {
        auto* lcd = new TLcd(pagina);
        lcd->setGeometry(8 + 82 * i, 94, 73, 23);
        lcd->SetAlignment(TAlinhamento::Direita);
        lcd->SetLcdBackColor(QColor(0, 96, 0));
        lcd->SetOffsetX(1);
        lcd->SetOffsetY(3);
        lcd->SetPlaces(5);
        lcd->SetValue(valores[i]);
    }
    return Salva(pagina, pasta, QStringLiteral("lcd"));
}

// A lit and an unlit LED on the window's grey, on white and on black.
bool PaginaLed(const QDir& pasta) {
    QWidget* pagina = NovaPagina(104, 31, CinzaJanela);
    const QColor fundos[] = {CinzaJanela, Qt::white, Qt::black};
    for (int f = 0; f < 3; ++f) {
        auto* fundo = new QWidget(pagina);
        fundo->setGeometry(2 + 34 * f, 0, 32, 31);
        QPalette paleta = fundo->palette();
        paleta.setColor(QPalette::Window, fundos[f]);
        fundo->setPalette(paleta);
        fundo->setAutoFillBackground(true);
        for (int i = 0; i < 2; ++i) {
            auto* led = new TLed(fundo);
            led->move(1 + 16 * i, 8);
            led->SetLit(i == 0);
        }
    }
    return Salva(pagina, pasta, QStringLiteral("led"));
}

// A default row of eight and a sixteen-bit row of touching circles as under a register.
bool PaginaBits(const QDir& pasta) {
    QWidget* pagina = NovaPagina(100, 27, CinzaJanela);
    auto* oito = new TBits(pagina);
    oito->move(5, 5);
    oito->SetValue(0xA5);
    auto* dezesseis = new TBits(pagina);
    dezesseis->setGeometry(5, 16, 97, 5);
    dezesseis->SetLeds(16);
    dezesseis->SetOffset(0);
    dezesseis->SetValue(0xA5C3);
    return Salva(pagina, pasta, QStringLiteral("bits"));
}

// Codes 32..127, sixteen to a row, then 36 cells placed as on the output display.
bool PaginaDots(const QDir& pasta) {
    constexpr int Colunas = 16;
    constexpr int Celulas = 36;
    QWidget* pagina = NovaPagina(21 * Celulas + 20, 6 * 36 + 54, Qt::black);
    for (int linha = 0; linha < 6; ++linha) {
        QString texto;
        for (int c = 0; c < Colunas; ++c)
            texto += QChar(32 + Colunas * linha + c);
        auto* fileira = new TDotsLcd(pagina);
        fileira->setGeometry(8, 8 + 36 * linha, Colunas * 21 + 4, 34);
        fileira->SetPlaces(Colunas);
        fileira->SetValue(texto);
    }
    const QString frase = QStringLiteral("Kwarp 16i: {x = y + 1;} ~ Ola! @ \\ $");
    for (int i = 0; i < Celulas; ++i) {
        auto* celula = new TDotsLcd(pagina);
        celula->setGeometry(8 + 21 * i + 1, 8 + 6 * 36 + 8, 24, 34);
        celula->SetTransparent(true);
        celula->SetValue(i < frase.size() ? QString(frase[i]) : QStringLiteral(" "));
    }
    return Salva(pagina, pasta, QStringLiteral("dots"));
}

} // namespace
} // namespace kwarp16

int main(int argc, char** argv) {
    // Nothing is shown on screen: the pictures are drawn off screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: kwarp16-galeria FOLDER\n");
        return 2;
    }
    const QDir pasta(QString::fromLocal8Bit(argv[1]));
    if (!QDir().mkpath(pasta.path())) {
        std::fprintf(stderr, "kwarp16-galeria: cannot create %s\n", argv[1]);
        return 2;
    }
    const bool ok = kwarp16::PaginaLcd(pasta) && kwarp16::PaginaLed(pasta) &&
                    kwarp16::PaginaBits(pasta) && kwarp16::PaginaDots(pasta);
    return ok ? 0 : 1;
}
