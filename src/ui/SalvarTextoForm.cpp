#include "ui/SalvarTextoForm.h"

#include "machine/Maquina.h"

#include "ui/Grupo.h"

#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

#include <array>

namespace kwarp16 {

namespace {

// "MS Sans Serif" 8 points, as 11 pixels so that the fixed layout holds on any screen.
QFont FonteDialogo() {
    QFont f;
    f.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans")});
    f.setPixelSize(11);
    return f;
}

// A group box with its start and end address fields, laid out the same in both regions.
QGroupBox* NovaRegiao(QWidget* dono, const QString& nome, const QString& titulo, int x,
                      QLabel*& lblInicio, QLineEdit*& editInicio, QLabel*& lblFim,
                      QLineEdit*& editFim, const QString& sufixo) {
    auto* grp = new TGrupo(titulo, dono);
    grp->setObjectName(nome);
    grp->setGeometry(x, 8, 153, 89);

    auto novoPar = [grp](QLabel*& lbl, QLineEdit*& edit, const QString& nomeLbl,
                         const QString& nomeEdit, const QString& texto, int y) {
        lbl = new QLabel(texto, grp);
        lbl->setObjectName(nomeLbl);
        lbl->move(8, y);
        lbl->adjustSize();
        edit = new QLineEdit(grp);
        edit->setObjectName(nomeEdit);
        edit->setGeometry(96, y, 49, 21);
    };
    novoPar(lblInicio, editInicio, QStringLiteral("LblInicio") + sufixo,
            QStringLiteral("EditInicio") + sufixo, QStringLiteral("Endereço Inicial:"), 24);
    novoPar(lblFim, editFim, QStringLiteral("LblFim") + sufixo, QStringLiteral("EditFim") + sufixo,
            QStringLiteral("Endereço Final:"), 56);
    return grp;
}

} // namespace

TSalvarTextoForm::TSalvarTextoForm(const Maquina& m, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      FMaquina(m) {
    setObjectName(QStringLiteral("SalvarTextoForm"));
    setWindowTitle(QStringLiteral("Salvar Texto"));
    setFont(FonteDialogo());
    setModal(true);
    setFixedSize(409, 121);

    // Created in the order the focus moves with Tab.
    GrpPrograma =
        NovaRegiao(this, QStringLiteral("GrpPrograma"), QStringLiteral("Região do Programa:"), 8,
                   LblInicioP, EditInicioP, LblFimP, EditFimP, QStringLiteral("P"));
    GrpDados = NovaRegiao(this, QStringLiteral("GrpDados"), QStringLiteral("Região de Dados:"), 176,
                          LblInicioD, EditInicioD, LblFimD, EditFimD, QStringLiteral("D"));

    BtnOk = new QPushButton(QStringLiteral("Ok"), this);
    BtnOk->setObjectName(QStringLiteral("BtnOk"));
    BtnOk->setGeometry(344, 16, 57, 25);
    BtnOk->setDefault(true);
    connect(BtnOk, &QPushButton::clicked, this, &QDialog::accept);

    BtnCancel = new QPushButton(QStringLiteral("Cancelar"), this);
    BtnCancel->setObjectName(QStringLiteral("BtnCancel"));
    BtnCancel->setGeometry(344, 48, 57, 25);
    // Enter on a focused button presses that button; elsewhere it presses Ok.
    BtnCancel->setAutoDefault(true);
    connect(BtnCancel, &QPushButton::clicked, this, &TSalvarTextoForm::BtnCancelClick);

    LblInfo = new QLabel(this);
    LblInfo->setObjectName(QStringLiteral("LblInfo"));
    LblInfo->setGeometry(8, 104, 409 - 16, fontMetrics().height());
}

void TSalvarTextoForm::showEvent(QShowEvent* evento) {
    QDialog::showEvent(evento);
    if (evento->spontaneous()) return; // shown again after being minimised: not a new opening
    if (const QScreen* tela = screen()) {
        const QRect area = tela->geometry();
        move(area.center() - QPoint(frameGeometry().width() / 2, frameGeometry().height() / 2));
    }
    FormShow();
}

// Every opening starts from the default regions: the dialog never remembers its last use.
void TSalvarTextoForm::FormShow() {
    const RegioesTexto padrao;
    IniP = padrao.IniP;
    FimP = padrao.FimP;
    IniD = padrao.IniD;
    FimD = padrao.FimD;
    const auto textos = TextosRegioesPadrao(FMaquina.BaseDecimal);
    QLineEdit* campos[4] = {EditInicioP, EditFimP, EditInicioD, EditFimD};
    for (int i = 0; i < 4; ++i)
        campos[i]->setText(QString::fromStdString(textos[i]));
    LblInfo->clear();
    EditInicioP->setFocus();
}

bool TSalvarTextoForm::FormCloseQuery() {
    QLineEdit* campos[4] = {EditInicioP, EditFimP, EditInicioD, EditFimD};
    std::array<std::string, 4> textos;
    for (int i = 0; i < 4; ++i)
        textos[i] = campos[i]->text().toStdString();
    RegioesTexto regioes{IniP, FimP, IniD, FimD};
    const auto erro = ValidaRegioes(textos, FMaquina.BaseDecimal, regioes);
    // The fields read before the refused one keep their new values, as they were read.
    IniP = regioes.IniP;
    FimP = regioes.FimP;
    IniD = regioes.IniD;
    FimD = regioes.FimD;
    if (!erro) return true;
    LblInfo->setText(QString::fromStdString(erro->Mensagem));
    campos[static_cast<int>(erro->Campo)]->setFocus();
    return false;
}

void TSalvarTextoForm::done(int resultado) {
    if (!FormCloseQuery()) return;
    QDialog::done(resultado);
}

void TSalvarTextoForm::BtnCancelClick() {
    FormShow();
    reject();
}

// Escape is Cancelar; the title-bar close button goes straight to reject() and keeps what
// was typed.
void TSalvarTextoForm::keyPressEvent(QKeyEvent* evento) {
    if (evento->key() == Qt::Key_Escape && evento->modifiers() == Qt::NoModifier) {
        BtnCancelClick();
        return;
    }
    QDialog::keyPressEvent(evento);
}

std::optional<RegioesTexto> PerguntaRegioes(TSalvarTextoForm& form) {
    if (form.exec() != QDialog::Accepted) return std::nullopt;
    return RegioesTexto{form.IniP, form.FimP, form.IniD, form.FimD};
}

} // namespace kwarp16
