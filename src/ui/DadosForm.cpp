#include "ui/DadosForm.h"

#include "codetools/Numeros.h"
#include "machine/Maquina.h"
#include "machine/Painel.h"
#include "ui/CampoEdicao.h"
#include "ui/Companheiras.h"
#include "ui/GradeMemoria.h"
#include "ui/ModeloMemoria.h"
#include "ui/TamanhoJanela.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QResizeEvent>
#include <QScreen>
#include <QShowEvent>

namespace kwarp16 {

namespace {

constexpr int LarguraEditDado = 41;
constexpr int AlturaCampo = 21;
constexpr int LinhaInicial = 1025; // address 1024, where the data area begins

} // namespace

struct TDadosForm::Impl {
    TDadosForm& Form;
    Maquina& M;
    PainelFrontal& Painel;
    Dialogos& Dlg;
    TModeloDados* Modelo = nullptr;
    TGradeMemoria* Grid = nullptr;
    QLabel* LblDado = nullptr;
    TCampoEdicao* EditDado = nullptr;
    int Largura = 0;
    TAlturaJanela Altura{Form};

    QString Numero(int v) const { return QString::fromStdString(FormataNumero(v, M.BaseDecimal)); }
    int Endereco() const { return Grid->Linha() - 1; }

    void FormCreate();
    void FormShow();
    void Posiciona();
    void GridClick();
    void AtualizaRotulo();
    void AtualizaCampo();
    bool EditDadoKeyDown(int tecla, Qt::KeyboardModifiers mods);
    void MoveLinha(int linha);
};

TDadosForm::TDadosForm(Maquina& m, PainelFrontal& painel, Dialogos& dialogos, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint),
      FImpl(new Impl{*this, m, painel, dialogos}) {
    FImpl->FormCreate();
}

TDadosForm::~TDadosForm() {
    delete FImpl;
}

void TDadosForm::Impl::FormCreate() {
    Form.setWindowTitle(QStringLiteral("Dados"));
    Form.setFont(FonteJanelaMemoria());
    Modelo = new TModeloDados(M, &Form);
    Grid = new TGradeMemoria(Modelo, {40, 38}, &Form);
    Grid->setObjectName(QStringLiteral("Grid"));
    LblDado = new QLabel(QStringLiteral("[1024]:"), &Form);
    LblDado->setObjectName(QStringLiteral("LblDado"));
    LblDado->setFont(FonteJanelaMemoria(true));
    LblDado->setAlignment(Qt::AlignRight | Qt::AlignTop);
    EditDado = new TCampoEdicao(&Form);
    EditDado->setObjectName(QStringLiteral("EditDado"));
    EditDado->setText(QStringLiteral("0"));

    // Exactly wide enough for both columns and the scroll bar, inside the panel's border.
    Largura = Grid->LarguraExata() + 2 * BordaPainelGrade;
    Form.setFixedWidth(Largura);
    const QWidget* principal = PrincipalDe(Form);
    Form.move(0, principal ? principal->y() : 0);
    Altura.Reinicia();
    Posiciona();
    Grid->DefineLinha(LinhaInicial);

    QObject::connect(Grid, &TGradeMemoria::LinhaClicada, &Form, [this] { GridClick(); });
    EditDado->AoTeclaAbaixo = [this](int t, Qt::KeyboardModifiers m) {
        return EditDadoKeyDown(t, m);
    };
    // Enter and Esc are handled on key-down; their characters would only beep.
    EditDado->AoCaractere = [](QChar c) { return c == QChar(13) || c == QChar(27); };
}

void TDadosForm::Impl::Posiciona() {
    const int w = Form.width();
    const int h = Form.height();
    Grid->setGeometry(BordaPainelGrade, BordaPainelGrade, Grid->LarguraExata(),
                      h - AlturaPainelInferior - 2 * BordaPainelGrade);
    const int yCampos = h - AlturaPainelInferior;
    const int xDado = w - BordaPainelGrade - LarguraEditDado;
    EditDado->setGeometry(xDado, yCampos, LarguraEditDado, AlturaCampo);
    LblDado->adjustSize();
    LblDado->move(xDado - LblDado->width() - 4, yCampos + 4);
}

void TDadosForm::Impl::FormShow() {
    Grid->DefineLinhaTopo(LinhaInicial);
    Grid->DefineLinha(LinhaInicial);
    AtualizaRotulo();
    AtualizaCampo();
    // Beside the main window, at its top, back at the initial height.
    if (const QWidget* principal = PrincipalDe(Form)) {
        const QRect r = principal->frameGeometry();
        Form.move(r.x() + r.width() + 2, r.y());
    }
    Altura.Reinicia();
}

void TDadosForm::Impl::GridClick() {
    if (Form.isVisible()) EditDado->setFocus();
    AtualizaRotulo();
    AtualizaCampo();
}

void TDadosForm::Impl::AtualizaRotulo() {
    LblDado->setText(QStringLiteral("[") + Numero(Endereco()) + QStringLiteral("]:"));
    LblDado->adjustSize();
    LblDado->move(EditDado->x() - LblDado->width() - 4, LblDado->y());
}

void TDadosForm::Impl::AtualizaCampo() {
    EditDado->setText(Numero(M.Memoria[Endereco()]));
    EditDado->selectAll();
}

void TDadosForm::Impl::MoveLinha(int linha) {
    Grid->DefineLinha(linha);
}

bool TDadosForm::Impl::EditDadoKeyDown(int tecla, Qt::KeyboardModifiers mods) {
    const bool ctrl = mods & Qt::ControlModifier;
    const int a = Endereco();
    const int linha = a + 1;
    switch (tecla) {
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        if (EditDado->text().trimmed().isEmpty()) EditDado->setText(Numero(M.Memoria[a]));
        const std::string texto = EditDado->text().toStdString();
        const int32_t v = LeNumero(texto, M.BaseDecimal);
        if (v < 0 || v > 65535) {
            Painel.MostraMensagem("ERRO: Dado inválido (" + Maiusculas(texto) + ").");
            AtualizaCampo();
            return true;
        }
        EditDado->setText(QString::fromStdString(Maiusculas(texto)));
        const auto byte = static_cast<uint8_t>(v & 0xFF);
        if (byte != M.Memoria[a]) {
            M.Memoria[a] = byte;
            M.MemoriaModificada = true;
            Painel.AtualizaTudo();
        }
        MoveLinha(linha + 1);
        return true;
    }
    case Qt::Key_Escape: AtualizaCampo(); return true;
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

int TDadosForm::LinhaAtual() const {
    return FImpl->Grid->Linha();
}

void TDadosForm::SelecionaLinha(int linha) {
    FImpl->Grid->DefineLinha(linha);
}
void TDadosForm::RepintaGrade() {
    FImpl->Modelo->Repinta();
}
void TDadosForm::AtualizaCampoDado() {
    FImpl->EditDado->setText(FImpl->Numero(FImpl->M.Memoria[FImpl->Endereco()]));
}
void TDadosForm::AtualizaRotulo() {
    FImpl->AtualizaRotulo();
}

void TDadosForm::showEvent(QShowEvent* evento) {
    QWidget::showEvent(evento);
    // Restoring from the task bar is not a new showing.
    if (!evento->spontaneous()) FImpl->FormShow();
    if (FImpl->Altura.VerificaMoldura()) emit Emoldurada();
}

void TDadosForm::moveEvent(QMoveEvent* evento) {
    QWidget::moveEvent(evento);
    if (FImpl->Altura.VerificaMoldura()) emit Emoldurada();
}

void TDadosForm::resizeEvent(QResizeEvent* evento) {
    QWidget::resizeEvent(evento);
    if (!FImpl->Altura.AoRedimensionar(evento->size().height())) return;
    FImpl->Posiciona();
}

void TDadosForm::changeEvent(QEvent* evento) {
    QWidget::changeEvent(evento);
    if (evento->type() == QEvent::ActivationChange && isActiveWindow()) {
        emit Ativada();
        // Typing goes to the entry field, however the window was activated.
        FImpl->EditDado->setFocus(Qt::ActiveWindowFocusReason);
    }
}

void TDadosForm::closeEvent(QCloseEvent* evento) {
    evento->accept();
    emit Fechada();
}

} // namespace kwarp16
