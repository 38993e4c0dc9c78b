#include "ui/DadosForm.h"

#include "codetools/Numeros.h"
#include "machine/Depuracao.h"
#include "machine/Maquina.h"
#include "machine/Painel.h"
#include "ui/CampoEdicao.h"
#include "ui/Companheiras.h"
#include "ui/GradeMemoria.h"
#include "ui/ModeloMemoria.h"
#include "ui/PainelQt.h"
#include "ui/SinaisPainel.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QShowEvent>

namespace kwarp16 {

namespace {

constexpr int LarguraEditDado = 41;
constexpr int LinhaInicial = 1025; // address 1024, where the data area begins
const QColor CorVigia(255, 200, 200);     // a watched row's address cell
const QColor CorMarcaVigia(192, 0, 0);    // the bar at its left edge
constexpr int LarguraMarcaVigia = 3;

} // namespace

TDadosForm::TDadosForm(Maquina& m, PainelQt& painel, Dialogos& dialogos, QWidget* parent)
    : TDadosForm(m, painel, dialogos, parent, &painel.Sinais()) {}

TDadosForm::TDadosForm(Maquina& m, PainelFrontal& painel, Dialogos& dialogos, QWidget* parent,
                       TSinaisPainel* sinais)
    : TJanelaMemoria(m, painel, sinais, dialogos, QStringLiteral("Dados"), parent) {
    Modelo = new TModeloDados(M, this);
    ConstroiGrade(Modelo, {40, 38}, QStringLiteral("[1024]:"), LarguraEditDado);
    Posiciona();
    Grid->DefineLinha(LinhaInicial);

    connect(Grid, &TGradeMemoria::LinhaClicada, this, [this] { GridClick(); });
    EditDado->AoTeclaAbaixo = [this](int t, Qt::KeyboardModifiers m) {
        return EditDadoKeyDown(t, m);
    };
    // Enter and Esc are handled on key-down; their characters would only beep.
    EditDado->AoCaractere = [](QChar c) { return c == QChar(13) || c == QChar(27); };

    // Vigiar Escrita: the row's context menu, and Ctrl+W anywhere in the window (no
    // character, so typing into the field is not disturbed).
    AcaoVigiar = new QAction(QStringLiteral("&Vigiar Escrita"), this);
    AcaoVigiar->setObjectName(QStringLiteral("AcaoVigiarEscrita"));
    AcaoVigiar->setCheckable(true);
    AcaoVigiar->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_W));
    AcaoVigiar->setShortcutContext(Qt::WindowShortcut);
    // Context menus hide keys on some desktops: this one shows its key.
    AcaoVigiar->setShortcutVisibleInContextMenu(true);
    AcaoVigiar->setStatusTip(QStringLiteral("Para a execução quando o byte for escrito"));
    AcaoVigiar->setEnabled(false);
    addAction(AcaoVigiar);
    connect(AcaoVigiar, &QAction::triggered, this, &TDadosForm::AlternaVigia);
    Grid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Grid, &QWidget::customContextMenuRequested, this, &TDadosForm::MenuDaLinha);
    Grid->DefineDesenhista([this](QPainter& p, const QRect& c, int linha, bool selecionada) {
        DesenhaVigia(p, c, linha, selecionada);
    });

    if (TSinaisPainel* s = Sinais) {
        connect(s, &TSinaisPainel::TudoMudou, this, [this] {
            RepintaGrade();
            AtualizaCampoDado();
        });
        connect(s, &TSinaisPainel::BaseMudou, this, &TDadosForm::AtualizaRotulo);
        connect(s, &TSinaisPainel::VigiasMudaram, this, [this] { Grid->viewport()->update(); });
    }
}

void TDadosForm::DefineDepurador(Depurador* depurador) {
    FDepurador = depurador;
    AcaoVigiar->setEnabled(depurador != nullptr);
    Grid->viewport()->update();
}

void TDadosForm::AlternaVigia() {
    if (!FDepurador) return;
    const auto a = static_cast<uint16_t>(Endereco());
    constexpr auto escrita = static_cast<uint8_t>(TipoVigia::Escrita);
    const bool antes = FDepurador->VigiasDoByte(a) & escrita;
    const bool vigiado = FDepurador->AlternaVigiaEscrita(a);
    AcaoVigiar->setChecked(vigiado);
    // A range set in the Watchpoints dialog goes on watching the byte.
    if (antes && vigiado) Painel.MostraMensagem("O byte continua vigiado por um intervalo.");
    if (Sinais) {
        emit Sinais->VigiasMudaram();
    } else {
        Grid->viewport()->update();
    }
}

void TDadosForm::MenuDaLinha(const QPoint& ponto) {
    const QModelIndex i = Grid->indexAt(ponto);
    if (!i.isValid()) return;
    Grid->DefineLinha(i.row() + 1);
    AcaoVigiar->setChecked(FDepurador && (FDepurador->VigiasDoByte(static_cast<uint16_t>(i.row())) &
                                          static_cast<uint8_t>(TipoVigia::Escrita)));
    QMenu menu(this);
    menu.addAction(AcaoVigiar);
    menu.exec(Grid->viewport()->mapToGlobal(ponto));
}

// A watched byte's address cell is tinted, with a bar at its left edge that stays on the
// selected row.
void TDadosForm::DesenhaVigia(QPainter& p, const QRect& c, int linha, bool selecionada) const {
    if (!FDepurador || !FDepurador->VigiasDoByte(static_cast<uint16_t>(linha - 1))) return;
    if (!selecionada) p.fillRect(c, CorVigia);
    p.fillRect(QRect(c.left(), c.top(), LarguraMarcaVigia, c.height()), CorMarcaVigia);
}

QString TDadosForm::Numero(int v) const {
    return QString::fromStdString(FormataNumero(v, M.BaseDecimal));
}

void TDadosForm::FormShow() {
    Grid->DefineLinhaTopo(LinhaInicial);
    Grid->DefineLinha(LinhaInicial);
    AtualizaRotulo();
    AtualizaCampo();
    // Beside the main window, at its top, back at the initial height.
    if (const QWidget* principal = PrincipalDe(*this)) {
        const QRect r = principal->frameGeometry();
        move(r.x() + r.width() + 2, r.y());
    }
    Altura.Reinicia();
}

void TDadosForm::GridClick() {
    if (isVisible()) EditDado->setFocus();
    AtualizaRotulo();
    AtualizaCampo();
}

void TDadosForm::AtualizaRotulo() {
    MostraRotulo(QStringLiteral("[") + Numero(Endereco()) + QStringLiteral("]:"));
}

void TDadosForm::AtualizaCampo() {
    EditDado->setText(Numero(M.Memoria[Endereco()]));
    EditDado->selectAll();
}

bool TDadosForm::EditDadoKeyDown(int tecla, Qt::KeyboardModifiers mods) {
    const int a = Endereco();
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
            emit MaquinaEditada();
            Painel.AtualizaTudo();
        }
        Grid->DefineLinha(a + 2);
        return true;
    }
    case Qt::Key_Escape: AtualizaCampo(); return true;
    default: return TeclaDeMovimento(tecla, mods);
    }
}

void TDadosForm::SelecionaLinha(int linha) {
    Grid->DefineLinha(linha);
}
void TDadosForm::RepintaGrade() {
    Modelo->Repinta();
}
void TDadosForm::AtualizaCampoDado() {
    EditDado->setText(Numero(M.Memoria[Endereco()]));
}

void TDadosForm::showEvent(QShowEvent* evento) {
    // Restoring from the task bar is not a new showing.
    if (!evento->spontaneous()) FormShow();
    TJanelaMemoria::showEvent(evento);
}

void TDadosForm::DefineDica(std::function<QString(int)> dica) { Modelo->DefineDica(std::move(dica)); }

} // namespace kwarp16
