/*
 * Builds a frameless dialog of fixed size entirely in its constructor: a raised panel holds an
 * icon, text labels at absolute pixel positions and one Ok button. Two helpers make the labels,
 * one placed by its top left corner and sized to its text, the other right-aligned inside a given
 * rectangle. The button's click reaches a slot that accepts the dialog, and each show event moves
 * the window before the base class handles it.
 */
#include "ui/SobreForm.h"

#include "ui/Aparencia.h"
#include "Versao.h"

#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

namespace kwarp16 {

namespace {

// The label is measured with the font it has at this moment, so a caller that changes the font
// must call adjustSize again.
QLabel* NovoRotulo(QWidget* dono, const QString& texto, int x, int y, const QColor& cor) {
    auto* rotulo = new QLabel(texto, dono);
    rotulo->move(x, y);
    QPalette paleta = rotulo->palette();
    paleta.setColor(QPalette::WindowText, cor);
    rotulo->setPalette(paleta);
    rotulo->adjustSize();
    return rotulo;
}

// The text hangs from the right edge of the box: with x 198 and width 67 it ends at 265, level
// with the right edge of the Ok button (208 + 57).
QLabel* RotuloDireita(QWidget* dono, const QString& texto, const QRect& caixa) {
    auto* rotulo = new QLabel(texto, dono);
    rotulo->setGeometry(caixa);
    rotulo->setAlignment(Qt::AlignRight | Qt::AlignTop);
    return rotulo;
}

} // namespace

TSobreForm::TSobreForm(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("SobreForm"));
    setWindowTitle(QStringLiteral("Sobre"));
    // Set before the labels exist, so that they inherit this font and NovoRotulo measures them
    // with it.
    setFont(FonteJanela(11, false));
    setFixedSize(283, 193);

    // A panel with a thick raised bevel fills the box.
    auto* painel = new QFrame(this);
    painel->setGeometry(0, 0, 283, 193);
    painel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    painel->setLineWidth(5);

    auto* icone = new QLabel(painel);
    icone->setGeometry(16, 16, 32, 32);
    icone->setPixmap(IconePrograma(32, icone->devicePixelRatioF()));

    QLabel* nome = NovoRotulo(painel, QStringLiteral("Kwarp 16i"), 64, 16, Qt::black);
    nome->setFont(FonteArial(27, true, true));
    // NovoRotulo sized the label for the dialog's font; without this second call the name could be
    // clipped.
    nome->adjustSize();
    RotuloDireita(painel, QStringLiteral("Versão 1.3.2"), QRect(198, 24, 67, 13));
    RotuloDireita(painel, QStringLiteral("Agosto 2015"), QRect(204, 40, 65, 17));

    // The credits name the team that builds the simulator.
    const QColor azul(0, 0, 255);
    NovoRotulo(painel, QStringLiteral("Autores: "), 16, 56, Qt::black);
    NovoRotulo(painel, QStringLiteral("Equipe do simulador"), 64, 56, azul);
    NovoRotulo(painel, QStringLiteral("Kwarp 16"), 64, 72, azul);
    NovoRotulo(painel, QStringLiteral("Versões"), 16, 104, Qt::black);
    NovoRotulo(painel, QStringLiteral("Win32:"), 16, 120, Qt::black);
    NovoRotulo(painel, QStringLiteral("Equipe Kwarp 16"), 64, 120, azul);

    // This simulator's own version, under the credits.
    QLabel* versao = NovoRotulo(painel, QStringLiteral("Simulador: versão %1").arg(QLatin1String(VersaoKwarp16)),
                                16, 152, Qt::black);
    versao->setObjectName(QStringLiteral("LblVersaoSimulador"));

    auto* ok = new QPushButton(QStringLiteral("Ok"), painel);
    ok->setObjectName(QStringLiteral("BtnOk"));
    ok->setGeometry(208, 112, 57, 25);
    // Without a title bar there is no close button; the keyboard closes the box with Enter,
    // through this default button, or with Escape, which QDialog handles.
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &TSobreForm::BtnOkClick);
}

void TSobreForm::BtnOkClick() {
    accept();
}

// With no frame, rect() is the whole outer size and its centre is (141, 96). On an available area
// of 1920 by 1080 at the origin, whose centre is (959, 539), the window moves to (818, 443).
void TSobreForm::showEvent(QShowEvent* evento) {
    // Centred on the screen, not on the window that opened it.
    if (const QScreen* tela = screen() ? screen() : QGuiApplication::primaryScreen())
        move(tela->availableGeometry().center() - rect().center());
    QDialog::showEvent(evento);
}

} // namespace kwarp16
