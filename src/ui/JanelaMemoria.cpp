#include "ui/JanelaMemoria.h"

#include "machine/Maquina.h"
#include "ui/CampoEdicao.h"
#include "ui/Companheiras.h"
#include "ui/GradeMemoria.h"

#include <QCloseEvent>
#include <QLabel>
#include <QResizeEvent>
#include <QWindow>

namespace kwarp16 {

namespace {

constexpr int AlturaCampo = 21;

} // namespace

TJanelaMemoria::TJanelaMemoria(Maquina& m, PainelFrontal& painel, TSinaisPainel* sinais,
                               Dialogos& dialogos, const QString& titulo, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint), M(m),
      Painel(painel), Sinais(sinais), Dlg(dialogos) {
    setWindowTitle(titulo);
    setFont(FonteJanelaMemoria());
}

void TJanelaMemoria::ConstroiGrade(TModeloMemoria* modelo, const std::vector<int>& larguras,
                                   const QString& rotulo, int larguraCampo) {
    Grid = new TGradeMemoria(modelo, larguras, this);
    Grid->setObjectName(QStringLiteral("Grid"));
    LblDado = new QLabel(rotulo, this);
    LblDado->setObjectName(QStringLiteral("LblDado"));
    LblDado->setFont(FonteJanelaMemoria(true));
    LblDado->setAlignment(Qt::AlignRight | Qt::AlignTop);
    EditDado = new TCampoEdicao(this);
    EditDado->setObjectName(QStringLiteral("EditDado"));
    EditDado->setText(QStringLiteral("0"));
    EditDado->resize(larguraCampo, AlturaCampo);
    // The label beside the field names it for a screen reader, as it changes.
    LblDado->setBuddy(EditDado);

    // Exactly wide enough for the columns and the scroll bar, inside the grid panel's border.
    FLargura = Grid->LarguraExata() + 2 * BordaPainelGrade;
    setFixedWidth(FLargura);
    const QWidget* principal = PrincipalDe(*this);
    move(0, principal ? principal->y() : 0);
    Altura.Reinicia();
}

void TJanelaMemoria::Posiciona() {
    const int h = height();
    Grid->setGeometry(BordaPainelGrade, BordaPainelGrade, Grid->LarguraExata(),
                      h - AlturaPainelInferior - 2 * BordaPainelGrade);
    const int yCampos = h - AlturaPainelInferior;
    const int xDado = width() - BordaPainelGrade - EditDado->width();
    EditDado->setGeometry(xDado, yCampos, EditDado->width(), AlturaCampo);
    LblDado->adjustSize();
    LblDado->move(xDado - LblDado->width() - 4, yCampos + 4);
}

void TJanelaMemoria::MostraRotulo(const QString& texto) {
    LblDado->setText(texto);
    LblDado->adjustSize();
    LblDado->move(EditDado->x() - LblDado->width() - 4, LblDado->y());
}

int TJanelaMemoria::Endereco() const {
    return Grid->Linha() - 1;
}

bool TJanelaMemoria::TeclaDeMovimento(int tecla, Qt::KeyboardModifiers mods) {
    const bool ctrl = mods & Qt::ControlModifier;
    const int linha = Grid->Linha();
    switch (tecla) {
    case Qt::Key_PageUp: Grid->DefineLinha(linha - Grid->LinhasVisiveis()); return true;
    case Qt::Key_PageDown: Grid->DefineLinha(linha + Grid->LinhasVisiveis()); return true;
    case Qt::Key_Up: Grid->DefineLinha(linha - 1); return true;
    case Qt::Key_Down: Grid->DefineLinha(linha + 1); return true;
    // Home and End alone move the caret in the field.
    case Qt::Key_Home:
        if (!ctrl) return false;
        Grid->DefineLinha(1);
        return true;
    case Qt::Key_End:
        if (!ctrl) return false;
        Grid->DefineLinha(TamanhoMemoria);
        return true;
    default: return false;
    }
}

int TJanelaMemoria::Largura() const {
    // Once the window system has framed the window, its outer width; before, the client's.
    return windowHandle() ? frameGeometry().width() : FLargura;
}

int TJanelaMemoria::LinhaAtual() const {
    return Grid->Linha();
}

void TJanelaMemoria::resizeEvent(QResizeEvent* evento) {
    QWidget::resizeEvent(evento);
    if (!Altura.AoRedimensionar(evento->size().height())) return;
    Posiciona();
}

void TJanelaMemoria::Coloca(const QPoint& canto) {
    move(canto);
    Altura.DefineTopo(canto.y());
}

void TJanelaMemoria::moveEvent(QMoveEvent* evento) {
    QWidget::moveEvent(evento);
    const bool emoldurada = Altura.VerificaMoldura();
    Altura.DefineTopo(frameGeometry().top());
    if (emoldurada) emit Emoldurada();
}

void TJanelaMemoria::showEvent(QShowEvent* evento) {
    QWidget::showEvent(evento);
    if (Altura.VerificaMoldura()) emit Emoldurada();
}

void TJanelaMemoria::changeEvent(QEvent* evento) {
    QWidget::changeEvent(evento);
    // The window stands beside the main window at a height of whole rows: a window system
    // that offers to maximise it (because it can be resized) is answered with the normal
    // state, and the main window places it again.
    if (evento->type() == QEvent::WindowStateChange &&
        (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))) {
        setWindowState(windowState() & ~(Qt::WindowMaximized | Qt::WindowFullScreen));
        emit Emoldurada();
        return;
    }
    if (evento->type() == QEvent::ActivationChange && isActiveWindow()) {
        emit Ativada();
        AoAtivar();
    }
}

void TJanelaMemoria::AoAtivar() {
    // Typing goes to the entry field, however the window was activated.
    EditDado->setFocus(Qt::ActiveWindowFocusReason);
}

void TJanelaMemoria::closeEvent(QCloseEvent* evento) {
    evento->accept();
    emit Fechada();
}

} // namespace kwarp16
