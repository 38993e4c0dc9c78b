#include "ui/ProgramaForm.h"

#include "codetools/Desmontador.h"
#include "codetools/Montador.h"
#include "codetools/Numeros.h"
#include "machine/Maquina.h"
#include "machine/Painel.h"
#include "ui/CampoEdicao.h"
#include "ui/Companheiras.h"
#include "ui/GradeMemoria.h"
#include "ui/Marcador.h"
#include "ui/ModeloMemoria.h"
#include "ui/TamanhoJanela.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QResizeEvent>
#include <QScreen>
#include <QWindow>

namespace kwarp16 {

namespace {

constexpr int LarguraEditDado = 159;
constexpr int AlturaCampo = 21;

QString Texto(const std::string& s) {
    return QString::fromStdString(s);
}

} // namespace

struct TProgramaForm::Impl {
    TProgramaForm& Form;
    Maquina& M;
    PainelFrontal& Painel;
    Dialogos& Dlg;
    TModeloPrograma* Modelo = nullptr;
    TGradeMemoria* Grid = nullptr;
    QLabel* LblBP = nullptr;
    TCampoEdicao* EditBP = nullptr;
    QLabel* LblDado = nullptr;
    TCampoEdicao* EditDado = nullptr;
    bool ChamandoMnemonico = false;
    bool BPPendente = false; // Alt+B came from the main window while this one was inactive
    int FLargura = 0;
    TAlturaJanela Altura{Form};

    QString Numero(int v) const { return Texto(FormataNumero(v, M.BaseDecimal)); }
    int Endereco() const { return Grid->Linha() - 1; }

    void FormCreate();
    void Posiciona();
    void GridDrawCell(QPainter& p, const QRect& c, int linha, bool selecionada) const;
    void GridClick();
    void GridDblClick();
    void GridTopLeftChanged();
    void MoveLinha(int linha);
    bool EditDadoKeyDown(int tecla, Qt::KeyboardModifiers mods);
    bool EditDadoKeyPress(QChar c);
    void EditDadoEsc();
    bool EditBPKeyPress(QChar c);
    void EditBPEsc();
    void EditBPExit();
    void PintaLblBP(int endereco);
};

TProgramaForm::TProgramaForm(Maquina& m, PainelFrontal& painel, Dialogos& dialogos, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint),
      FImpl(new Impl{*this, m, painel, dialogos}) {
    FImpl->FormCreate();
}

TProgramaForm::~TProgramaForm() {
    delete FImpl;
}

void TProgramaForm::Impl::FormCreate() {
    Form.setWindowTitle(QStringLiteral("Programa"));
    Form.setFont(FonteJanelaMemoria());

    Modelo = new TModeloPrograma(M, &Form);
    Grid = new TGradeMemoria(Modelo, {10, 40, 28, 210}, &Form);
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->DefineDesenhista([this](QPainter& p, const QRect& c, int linha, bool sel) {
        GridDrawCell(p, c, linha, sel);
    });

    LblBP = new QLabel(QStringLiteral("&BP:"), &Form);
    LblBP->setObjectName(QStringLiteral("LblBP"));
    LblBP->setFont(FonteJanelaMemoria(true));
    EditBP = new TCampoEdicao(&Form);
    EditBP->setObjectName(QStringLiteral("EditBP"));
    EditBP->setText(QStringLiteral("65535"));
    LblBP->setBuddy(EditBP);
    LblDado = new QLabel(QStringLiteral("[0]:"), &Form);
    LblDado->setObjectName(QStringLiteral("LblDado"));
    LblDado->setFont(FonteJanelaMemoria(true));
    LblDado->setAlignment(Qt::AlignRight | Qt::AlignTop);
    EditDado = new TCampoEdicao(&Form);
    EditDado->setObjectName(QStringLiteral("EditDado"));
    EditDado->setText(QStringLiteral("0"));
    PintaLblBP(0);

    ChamandoMnemonico = false;
    // Exactly wide enough for the four columns and the scroll bar, inside the grid panel's
    // border.
    FLargura = Grid->LarguraExata() + 2 * BordaPainelGrade;
    Form.setFixedWidth(FLargura);
    const QWidget* principal = PrincipalDe(Form);
    Form.move(0, principal ? principal->y() : 0);
    Altura.Reinicia();
    Posiciona();

    QObject::connect(Grid, &TGradeMemoria::LinhaClicada, &Form, [this] { GridClick(); });
    QObject::connect(Grid, &QAbstractItemView::doubleClicked, &Form, [this] { GridDblClick(); });
    QObject::connect(Grid, &TGradeMemoria::Rolou, &Form, [this] { GridTopLeftChanged(); });
    EditDado->AoTeclaAbaixo = [this](int t, Qt::KeyboardModifiers m) {
        return EditDadoKeyDown(t, m);
    };
    EditDado->AoCaractere = [this](QChar c) { return EditDadoKeyPress(c); };
    QObject::connect(EditDado, &TCampoEdicao::Entrou, &Form, [this] { EditDado->selectAll(); });
    QObject::connect(EditDado, &TCampoEdicao::Clicado, &Form, [this] { EditDado->selectAll(); });
    EditBP->AoCaractere = [this](QChar c) { return EditBPKeyPress(c); };
    QObject::connect(EditBP, &TCampoEdicao::Entrou, &Form, [this] { EditBP->setSelection(0, 4); });
    QObject::connect(EditBP, &TCampoEdicao::Saiu, &Form, [this] { EditBPExit(); });
}

// The controls follow the window's height: the grid fills the panel above the fields.
void TProgramaForm::Impl::Posiciona() {
    const int w = Form.width();
    const int h = Form.height();
    const int alturaGrade = h - AlturaPainelInferior - 2 * BordaPainelGrade;
    Grid->setGeometry(BordaPainelGrade, BordaPainelGrade, Grid->LarguraExata(), alturaGrade);
    const int yCampos = h - AlturaPainelInferior;
    LblBP->setGeometry(8, yCampos + 4, 24, 16);
    EditBP->setGeometry(32, yCampos, 49, AlturaCampo);
    // The field's right edge lines up with the grid's; the label ends 4 pixels before it.
    const int xDado = w - BordaPainelGrade - LarguraEditDado;
    EditDado->setGeometry(xDado, yCampos, LarguraEditDado, AlturaCampo);
    LblDado->adjustSize();
    LblDado->move(xDado - LblDado->width() - 4, yCampos + 4);
}

void TProgramaForm::Impl::GridDrawCell(QPainter& p, const QRect& c, int linha,
                                       bool selecionada) const {
    const bool pc = linha == M.Reg[7] + 1;
    const bool bp = linha == M.Breakpoint + 1;
    const int x = c.left();
    const int y = c.top() + 4;
    if (pc) DesenhaMarcador(p, x, y, CorMarcador(TipoMarcador::PC, selecionada));
    if (bp) DesenhaMarcador(p, x, y, CorMarcador(TipoMarcador::Breakpoint, selecionada));
    if (pc && bp) DesenhaMarcador(p, x, y, CorMarcador(TipoMarcador::Ambos, selecionada));
}

void TProgramaForm::Impl::GridClick() {
    const int a = Endereco();
    if (Grid->currentIndex().column() != 0) Grid->DefineLinha(a + 1);
    LblDado->setText(QStringLiteral("[") + Numero(a) + QStringLiteral("]:"));
    LblDado->adjustSize();
    LblDado->move(EditDado->x() - LblDado->width() - 4, LblDado->y());
    if (Form.isVisible()) {
        EditDado->setFocus();
        EditDado->setText(Numero(M.Memoria[a]));
        EditDado->selectAll();
    }
    emit Form.CorCaptionR7(a == M.Reg[7]);
    PintaLblBP(a);
}

void TProgramaForm::Impl::PintaLblBP(int endereco) {
    QPalette pal = LblBP->palette();
    pal.setColor(QPalette::WindowText,
                 endereco == M.Breakpoint ? QColor(255, 0, 0) : QColor(128, 0, 0));
    LblBP->setPalette(pal);
}

void TProgramaForm::Impl::GridDblClick() {
    M.Reg[7] = static_cast<uint16_t>(Endereco());
    M.ContAcessos = 0;
    M.ContInstrucoes = 0;
    Painel.AtualizaPC();
    emit Form.ContadoresAlterados();
}

void TProgramaForm::Impl::GridTopLeftChanged() {
    // The pass always runs: "Mnemônicos relativos" is checked and cannot be unchecked.
    const int a = Grid->LinhaTopo() - 1;
    const int limite = a + Grid->AlturaCliente() / AlturaLinhaGrade - 2;
    Modelo->InterpretaMnemonicos(a, limite);
}

// Moves the selection to a row, clamped; the grid-click handling follows when the row
// changed.
void TProgramaForm::Impl::MoveLinha(int linha) {
    Grid->DefineLinha(linha);
}

bool TProgramaForm::Impl::EditDadoKeyDown(int tecla, Qt::KeyboardModifiers mods) {
    const bool ctrl = mods & Qt::ControlModifier;
    const int a = Endereco();
    const int linha = a + 1;
    if (ctrl && tecla == Qt::Key_Space) {
        ChamandoMnemonico = true;
        EditDado->setText(Texto(std::string(Apara(Desmonta(M, static_cast<uint16_t>(a))))));
        EditDado->selectAll();
        return true;
    }
    switch (tecla) {
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        const QString texto = EditDado->text();
        if (texto.trimmed().isEmpty()) {
            EditDado->setText(Numero(M.Memoria[a]));
            return true;
        }
        const int n = MontaInstrucao(M, Painel, texto.toStdString(), static_cast<uint16_t>(a));
        if (n >= 1 && n <= 9) {
            MoveLinha(linha + n);
        } else {
            EditDadoEsc();
        }
        return true;
    }
    case Qt::Key_Escape: EditDadoEsc(); return true;
    case Qt::Key_Clear: MoveLinha(M.Reg[7] + 1); return true;
    case Qt::Key_PageUp: MoveLinha(linha - Grid->LinhasVisiveis()); return true;
    case Qt::Key_PageDown: MoveLinha(linha + Grid->LinhasVisiveis()); return true;
    case Qt::Key_Up: MoveLinha(linha - 1); return true;
    case Qt::Key_Down: MoveLinha(linha + 1); return true;
    case Qt::Key_Home:
        if (!ctrl) return false;
        MoveLinha(1);
        return true;
    case Qt::Key_End:
        if (!ctrl) return false;
        MoveLinha(TamanhoMemoria);
        return true;
    default: return false;
    }
}

void TProgramaForm::Impl::EditDadoEsc() {
    EditDado->setText(Numero(M.Memoria[Endereco()]));
    EditDado->selectAll();
}

bool TProgramaForm::Impl::EditDadoKeyPress(QChar c) {
    if (ChamandoMnemonico && c == QChar(' ')) {
        ChamandoMnemonico = false;
        return true;
    }
    return c == QChar(13) || c == QChar(27);
}

bool TProgramaForm::Impl::EditBPKeyPress(QChar c) {
    if (c == QChar(27)) {
        EditBPEsc();
        return true;
    }
    if (c != QChar(13)) return false;
    if (EditBP->text().trimmed().isEmpty()) EditBP->setText(Numero(M.Breakpoint));
    const std::string texto = EditBP->text().toStdString();
    const int32_t v = LeNumero(texto, M.BaseDecimal);
    if (v >= 0 && v <= 65535) {
        M.Breakpoint = static_cast<uint16_t>(v);
        PintaLblBP(Endereco());
        Grid->viewport()->update();
        // Leaving the field rewrites it with the breakpoint in the current base.
        EditDado->setFocus();
        if (!EditBP->hasFocus()) EditBPExit();
    } else {
        Painel.MostraMensagem("ERRO: Valor inválido (" + Maiusculas(texto) + ").");
        EditBPEsc();
    }
    return true;
}

void TProgramaForm::Impl::EditBPEsc() {
    EditBP->setText(Numero(M.Breakpoint));
    EditBP->setSelection(0, 3);
}

void TProgramaForm::Impl::EditBPExit() {
    EditBP->setText(Numero(M.Breakpoint));
}

int TProgramaForm::Largura() const {
    // Once the window system has framed the window, its outer width; before, the client's.
    return windowHandle() ? frameGeometry().width() : FImpl->FLargura;
}

int TProgramaForm::LinhaAtual() const {
    return FImpl->Grid->Linha();
}

void TProgramaForm::SelecionaLinha(int linha) {
    const int antes = FImpl->Grid->Linha();
    FImpl->Grid->DefineLinha(linha);
    if (FImpl->Grid->Linha() == antes) FImpl->GridClick();
}

void TProgramaForm::AtualizaMnemonicos() {
    FImpl->GridTopLeftChanged();
}
void TProgramaForm::GridClick() {
    FImpl->GridClick();
}
void TProgramaForm::RepintaGrade() {
    FImpl->Modelo->Repinta();
}
void TProgramaForm::AtualizaCampoBreakpoint() {
    FImpl->EditBPExit();
}
void TProgramaForm::FocaCampoDado() {
    FImpl->EditDado->setFocus();
    if (isVisible() && !isActiveWindow()) activateWindow();
}

void TProgramaForm::AtalhoBreakpoint() {
    // A hidden window has no field to go to, and nothing is kept for its next showing.
    if (!isVisible()) return;
    FImpl->EditBP->setFocus(Qt::ShortcutFocusReason);
    if (isActiveWindow()) return;
    // The key reaches the field after the window's own activation has put the focus on the
    // entry field.
    FImpl->BPPendente = true;
    activateWindow();
}

void TProgramaForm::resizeEvent(QResizeEvent* evento) {
    QWidget::resizeEvent(evento);
    if (!FImpl->Altura.AoRedimensionar(evento->size().height())) return;
    FImpl->Posiciona();
    FImpl->GridTopLeftChanged();
}

void TProgramaForm::moveEvent(QMoveEvent* evento) {
    QWidget::moveEvent(evento);
    if (FImpl->Altura.VerificaMoldura()) emit Emoldurada();
}

void TProgramaForm::showEvent(QShowEvent* evento) {
    QWidget::showEvent(evento);
    if (FImpl->Altura.VerificaMoldura()) emit Emoldurada();
}

void TProgramaForm::changeEvent(QEvent* evento) {
    QWidget::changeEvent(evento);
    if (evento->type() == QEvent::ActivationChange && isActiveWindow()) {
        emit Ativada();
        FImpl->EditDado->setFocus();
        if (FImpl->BPPendente) {
            FImpl->BPPendente = false;
            FImpl->EditBP->setFocus(Qt::ShortcutFocusReason);
        }
    }
}

void TProgramaForm::closeEvent(QCloseEvent* evento) {
    evento->accept();
    emit Fechada();
}

} // namespace kwarp16
