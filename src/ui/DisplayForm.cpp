#include "ui/DisplayForm.h"

#include "components/DotsLcd.h"
#include "machine/Maquina.h"
#include "ui/PainelQt.h"
#include "ui/SinaisPainel.h"

#include <QAccessible>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QWindow>

#include <array>
#include <optional>

namespace kwarp16 {

namespace {

constexpr int LarguraDisplay = 764;
constexpr int AlturaDisplay = 42;
constexpr int PassoCelula = 21;

// Three raised frames, one inside the other.
constexpr std::array<QRect, 3> Chanfros = {
    QRect(0, 0, 764, 42),
    QRect(1, 1, 762, 40),
    QRect(2, 2, 760, 38),
};

} // namespace

struct TDisplayForm::Impl {
    const Maquina& M;
    std::array<TDotsLcd*, TamanhoDisplay> aLCD{};
    // Where the mouse took hold of the window, while it is dragged by hand.
    std::optional<QPoint> Pega;
};

TDisplayForm::TDisplayForm(const Maquina& m, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint), FImpl(new Impl{m, {}, {}}) {
    setWindowTitle(QStringLiteral("Dot Matrix Display"));
    setAccessibleName(QStringLiteral("Display"));
    setFixedSize(LarguraDisplay, AlturaDisplay);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::black);
    setPalette(pal);
    for (int i = 0; i < TamanhoDisplay; ++i) {
        auto* celula = new TDotsLcd(this);
        celula->setGeometry(PassoCelula * i + 1, 4, 24, 34);
        celula->SetValue(QStringLiteral(" "));
        celula->SetPlaces(1);
        celula->SetTransparent(true);
        celula->setAccessibleName(QStringLiteral("Célula ") + QString::number(i + 1));
        // A press on a cell takes hold of the window like a press anywhere else.
        celula->setAttribute(Qt::WA_TransparentForMouseEvents);
        FImpl->aLCD[i] = celula;
    }
    if (QScreen* tela = QGuiApplication::primaryScreen())
        move(tela->geometry().center() - rect().center());
}

TDisplayForm::TDisplayForm(const Maquina& m, PainelQt& painel, QWidget* parent)
    : TDisplayForm(m, painel.Sinais(), parent) {}

TDisplayForm::TDisplayForm(const Maquina& m, TSinaisPainel& sinais, QWidget* parent)
    : TDisplayForm(m, parent) {
    connect(&sinais, &TSinaisPainel::TudoMudou, this, &TDisplayForm::AtualizaDisplay);
    connect(&sinais, &TSinaisPainel::DisplayMudou, this, &TDisplayForm::AtualizaDisplay);
}

TDisplayForm::~TDisplayForm() {
    for (int i = TamanhoDisplay - 1; i >= 0; --i)
        delete FImpl->aLCD[i];
    delete FImpl;
}

void TDisplayForm::AtualizaDisplay() {
    // A screen reader listening is told the whole text changed, once, besides each cell.
    QAccessibleInterface* acessivel =
        QAccessible::isActive() ? QAccessible::queryAccessibleInterface(this) : nullptr;
    QAccessibleTextInterface* texto = acessivel ? acessivel->textInterface() : nullptr;
    const QString antes = texto ? texto->text(0, -1) : QString();
    for (int i = 0; i < TamanhoDisplay; ++i)
        FImpl->aLCD[i]->SetValue(QString(QChar(FImpl->M.Memoria[EndDisplay + i])));
    if (!texto) return;
    const QString depois = texto->text(0, -1);
    if (depois == antes) return;
    QAccessibleTextUpdateEvent evento(this, 0, antes, depois);
    QAccessible::updateAccessibility(&evento);
}

void TDisplayForm::paintEvent(QPaintEvent*) {
    QPainter p(this);
    for (const QRect& c : Chanfros) {
        p.setPen(Qt::white);
        p.drawLine(c.topLeft(), c.topRight());
        p.drawLine(c.topLeft(), c.bottomLeft());
        p.setPen(QColor(128, 128, 128));
        p.drawLine(c.bottomLeft(), c.bottomRight());
        p.drawLine(c.topRight(), c.bottomRight());
    }
}

void TDisplayForm::showEvent(QShowEvent* evento) {
    QWidget::showEvent(evento);
    AtualizaDisplay();
}

// Any point of the window works as a title bar: the window system moves it where it can,
// otherwise the window follows the mouse itself.
void TDisplayForm::mousePressEvent(QMouseEvent* evento) {
    if (evento->button() != Qt::LeftButton) return;
    if (windowHandle() && windowHandle()->startSystemMove()) return;
    FImpl->Pega = evento->globalPosition().toPoint() - frameGeometry().topLeft();
}

void TDisplayForm::mouseMoveEvent(QMouseEvent* evento) {
    if (FImpl->Pega) move(evento->globalPosition().toPoint() - *FImpl->Pega);
}

void TDisplayForm::mouseReleaseEvent(QMouseEvent*) {
    FImpl->Pega.reset();
}

} // namespace kwarp16
