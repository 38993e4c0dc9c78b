#include "ui/ProgramaForm.h"

#include "codetools/Desmontador.h"
#include "codetools/Montador.h"
#include "codetools/Numeros.h"
#include "machine/Maquina.h"
#include "machine/Painel.h"
#include "ui/CampoEdicao.h"
#include "ui/GradeMemoria.h"
#include "ui/Marcador.h"
#include "ui/ModeloMemoria.h"
#include "ui/PainelQt.h"
#include "ui/SinaisPainel.h"

#include <QLabel>
#include <QPainter>
#include <QResizeEvent>

namespace kwarp16 {

namespace {

constexpr int LarguraEditDado = 159;
constexpr int AlturaCampo = 21;

QString Texto(const std::string& s) {
    return QString::fromStdString(s);
}

} // namespace

TProgramaForm::TProgramaForm(Maquina& m, PainelQt& painel, Dialogos& dialogos, QWidget* parent)
    : TProgramaForm(m, painel, dialogos, parent, &painel.Sinais()) {}

TProgramaForm::TProgramaForm(Maquina& m, PainelFrontal& painel, Dialogos& dialogos, QWidget* parent,
                             TSinaisPainel* sinais)
    : TJanelaMemoria(m, painel, sinais, dialogos, QStringLiteral("Programa"), parent) {
    Modelo = new TModeloPrograma(M, this);
    ConstroiGrade(Modelo, {10, 40, 28, 210}, QStringLiteral("[0]:"), LarguraEditDado);
    LblBP = new QLabel(QStringLiteral("&BP:"), this);
    LblBP->setObjectName(QStringLiteral("LblBP"));
    LblBP->setFont(FonteJanelaMemoria(true));
    EditBP = new TCampoEdicao(this);
    EditBP->setObjectName(QStringLiteral("EditBP"));
    EditBP->setText(QStringLiteral("65535"));
    LblBP->setBuddy(EditBP);
    // The keyboard goes through the window as it is laid out: the listing, then the
    // breakpoint field at the left, then the entry field at the right.
    setTabOrder(Grid, EditBP);
    setTabOrder(EditBP, EditDado);
    Grid->DefineDesenhista([this](QPainter& p, const QRect& c, int linha, bool sel) {
        GridDrawCell(p, c, linha, sel);
    });
    PintaLblBP(0);
    ChamandoMnemonico = false;
    Posiciona();

    connect(Grid, &TGradeMemoria::LinhaClicada, this, [this] { GridClick(); });
    connect(Grid, &QAbstractItemView::doubleClicked, this, [this] { GridDblClick(); });
    connect(Grid, &TGradeMemoria::Rolou, this, [this] { GridTopLeftChanged(); });
    EditDado->AoTeclaAbaixo = [this](int t, Qt::KeyboardModifiers m) {
        return EditDadoKeyDown(t, m);
    };
    EditDado->AoCaractere = [this](QChar c) { return EditDadoKeyPress(c); };
    connect(EditDado, &TCampoEdicao::Entrou, this, [this] { EditDado->selectAll(); });
    connect(EditDado, &TCampoEdicao::Clicado, this, [this] { EditDado->selectAll(); });
    EditBP->AoCaractere = [this](QChar c) { return EditBPKeyPress(c); };
    connect(EditBP, &TCampoEdicao::Entrou, this, [this] { EditBP->setSelection(0, 4); });
    connect(EditBP, &TCampoEdicao::Saiu, this, [this] { EditBPExit(); });

    if (TSinaisPainel* s = Sinais) {
        connect(s, &TSinaisPainel::TudoMudou, this, [this] {
            AtualizaMnemonicos();
            GridClick();
            RepintaGrade();
        });
        connect(s, &TSinaisPainel::PCMudou, this, [this] {
            emit CorCaptionR7(LinhaAtual() == M.Reg[7] + 1);
            RepintaGrade();
        });
        connect(s, &TSinaisPainel::BaseMudou, this, &TProgramaForm::AtualizaCampoBreakpoint);
        connect(s, &TSinaisPainel::EnderecoApontado, this,
                [this](int endereco) { SelecionaLinha(endereco + 1); });
        connect(s, &TSinaisPainel::ComandoConcluido, this, [this] {
            if (isVisible()) FocaCampoDado();
        });
        connect(s, &TSinaisPainel::AtalhoBreakpoint, this, &TProgramaForm::AtalhoBreakpoint);
    }
}

QString TProgramaForm::Numero(int v) const {
    return Texto(FormataNumero(v, M.BaseDecimal));
}

// The controls follow the window's height: the grid fills the panel above the fields, and
// the breakpoint field sits at the panel's left.
void TProgramaForm::Posiciona() {
    TJanelaMemoria::Posiciona();
    const int yCampos = height() - AlturaPainelInferior;
    LblBP->setGeometry(8, yCampos + 4, 24, 16);
    EditBP->setGeometry(32, yCampos, 49, AlturaCampo);
}

void TProgramaForm::GridDrawCell(QPainter& p, const QRect& c, int linha, bool selecionada) const {
    const bool pc = linha == M.Reg[7] + 1;
    const bool bp = linha == M.Breakpoint + 1;
    const int x = c.left();
    const int y = c.top() + 4;
    if (pc) DesenhaMarcador(p, x, y, CorMarcador(TipoMarcador::PC, selecionada));
    if (bp) DesenhaMarcador(p, x, y, CorMarcador(TipoMarcador::Breakpoint, selecionada));
    if (pc && bp) DesenhaMarcador(p, x, y, CorMarcador(TipoMarcador::Ambos, selecionada));
}

void TProgramaForm::GridClick() {
    const int a = Endereco();
    if (Grid->currentIndex().column() != 0) Grid->DefineLinha(a + 1);
    MostraRotulo(QStringLiteral("[") + Numero(a) + QStringLiteral("]:"));
    if (isVisible()) {
        EditDado->setFocus();
        EditDado->setText(Numero(M.Memoria[a]));
        EditDado->selectAll();
    }
    emit CorCaptionR7(a == M.Reg[7]);
    PintaLblBP(a);
}

void TProgramaForm::PintaLblBP(int endereco) {
    QPalette pal = LblBP->palette();
    pal.setColor(QPalette::WindowText,
                 endereco == M.Breakpoint ? QColor(255, 0, 0) : QColor(128, 0, 0));
    LblBP->setPalette(pal);
}

void TProgramaForm::GridDblClick() {
    M.Reg[7] = static_cast<uint16_t>(Endereco());
    M.ContAcessos = 0;
    M.ContInstrucoes = 0;
    Painel.AtualizaPC();
    emit ContadoresAlterados();
    emit MaquinaEditada();
}

void TProgramaForm::GridTopLeftChanged() {
    // The pass always runs: "Mnemônicos relativos" is checked and cannot be unchecked.
    const int a = Grid->LinhaTopo() - 1;
    const int limite = a + Grid->AlturaCliente() / AlturaLinhaGrade - 2;
    Modelo->InterpretaMnemonicos(a, limite);
}

bool TProgramaForm::EditDadoKeyDown(int tecla, Qt::KeyboardModifiers mods) {
    const bool ctrl = mods & Qt::ControlModifier;
    const int a = Endereco();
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
            emit MaquinaEditada();
            Grid->DefineLinha(a + 1 + n);
        } else {
            EditDadoEsc();
        }
        return true;
    }
    case Qt::Key_Escape: EditDadoEsc(); return true;
    case Qt::Key_Clear: Grid->DefineLinha(M.Reg[7] + 1); return true;
    default: return TeclaDeMovimento(tecla, mods);
    }
}

void TProgramaForm::EditDadoEsc() {
    EditDado->setText(Numero(M.Memoria[Endereco()]));
    EditDado->selectAll();
}

bool TProgramaForm::EditDadoKeyPress(QChar c) {
    if (ChamandoMnemonico && c == QChar(' ')) {
        ChamandoMnemonico = false;
        return true;
    }
    return c == QChar(13) || c == QChar(27);
}

bool TProgramaForm::EditBPKeyPress(QChar c) {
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

void TProgramaForm::EditBPEsc() {
    EditBP->setText(Numero(M.Breakpoint));
    EditBP->setSelection(0, 3);
}

void TProgramaForm::EditBPExit() {
    EditBP->setText(Numero(M.Breakpoint));
}

void TProgramaForm::SelecionaLinha(int linha) {
    const int antes = Grid->Linha();
    Grid->DefineLinha(linha);
    if (Grid->Linha() == antes) GridClick();
}

void TProgramaForm::AtualizaMnemonicos() {
    GridTopLeftChanged();
}
void TProgramaForm::RepintaGrade() {
    Modelo->Repinta();
}
void TProgramaForm::AtualizaCampoBreakpoint() {
    EditBPExit();
}
void TProgramaForm::FocaCampoDado() {
    EditDado->setFocus();
    if (isVisible() && !isActiveWindow()) activateWindow();
}

void TProgramaForm::AtalhoBreakpoint() {
    // A hidden window has no field to go to, and nothing is kept for its next showing.
    if (!isVisible()) return;
    EditBP->setFocus(Qt::ShortcutFocusReason);
    if (isActiveWindow()) return;
    // The key reaches the field after the window's own activation has put the focus on the
    // entry field.
    BPPendente = true;
    activateWindow();
}

void TProgramaForm::resizeEvent(QResizeEvent* evento) {
    TJanelaMemoria::resizeEvent(evento);
    GridTopLeftChanged();
}

void TProgramaForm::AoAtivar() {
    TJanelaMemoria::AoAtivar();
    if (BPPendente) {
        BPPendente = false;
        EditBP->setFocus(Qt::ShortcutFocusReason);
    }
}

void TProgramaForm::DefineDica(std::function<QString(int)> dica) { Modelo->DefineDica(std::move(dica)); }

} // namespace kwarp16
