/*
 * Lists, adds and removes the address ranges that a Depurador watches, written in the machine's
 * current number base. The dialog keeps references to the debugger and the machine, which must
 * outlive it, and no ranges of its own. Its handlers change the debugger, refill the list from it
 * and then emit Mudaram. A row of the list and an index into the debugger's watchpoints are the
 * same number, and removal depends on that.
 */
#include "ui/VigiasForm.h"

#include "codetools/Numeros.h"
#include "machine/Maquina.h"
#include "ui/Aparencia.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>

namespace kwarp16 {

namespace {

// Nome follows the range in the list; Opcao is the choice offered in the combo box. Both are UTF-8
// and need fromUtf8 for their accents.
struct Tipo {
    TipoVigia Valor;
    const char* Nome;
    const char* Opcao;
};
// The combo box is filled from this table in order, and Adiciona looks the kind up here by the
// combo's current index, so the two orders must stay the same.
constexpr Tipo Tipos[] = {
    {TipoVigia::Leitura, "leitura (r)", "r - leitura"},
    {TipoVigia::Escrita, "escrita (w)", "w - escrita"},
    {TipoVigia::Mudanca, "mudança (c)", "c - mudança"},
};

QString Numero(int v, bool decimal) {
    return QString::fromStdString(FormataNumero(v, decimal));
}

} // namespace

// The end is written only when it differs from the start. A kind absent from Tipos would add
// nothing after the range.
QString TextoVigia(const Vigia& v, bool decimal) {
    QString t = Numero(v.Inicio, decimal);
    if (v.Fim != v.Inicio) t += QStringLiteral("..") + Numero(v.Fim, decimal);
    for (const Tipo& tipo : Tipos)
        if (tipo.Valor == v.Tipo) t += QStringLiteral("  ") + QString::fromUtf8(tipo.Nome);
    return t;
}

TVigiasForm::TVigiasForm(Depurador& depurador, const Maquina& m, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      FDepurador(depurador), FMaquina(m) {
    setObjectName(QStringLiteral("VigiasForm"));
    setWindowTitle(QStringLiteral("Watchpoints"));
    setFont(FonteJanela(11, false));
    setModal(true);

    Lista = new QListWidget(this);
    Lista->setObjectName(QStringLiteral("ListaVigias"));
    Lista->setSelectionMode(QAbstractItemView::ExtendedSelection);
    Lista->setMinimumSize(220, 140);
    BtnRemover = new QPushButton(QStringLiteral("&Remover"), this);
    BtnRemover->setObjectName(QStringLiteral("BtnRemover"));
    BtnRemoverTodos = new QPushButton(QStringLiteral("Remover &Todos"), this);
    BtnRemoverTodos->setObjectName(QStringLiteral("BtnRemoverTodos"));
    auto* fechar = new QPushButton(QStringLiteral("&Fechar"), this);
    fechar->setObjectName(QStringLiteral("BtnFechar"));

    EditInicio = new QLineEdit(this);
    EditInicio->setObjectName(QStringLiteral("EditInicio"));
    EditFim = new QLineEdit(this);
    EditFim->setObjectName(QStringLiteral("EditFim"));
    EditFim->setPlaceholderText(QStringLiteral("(o mesmo)"));
    for (QLineEdit* e : {EditInicio, EditFim})
        e->setFixedWidth(64);
    CbTipo = new QComboBox(this);
    CbTipo->setObjectName(QStringLiteral("CbTipo"));
    for (const Tipo& t : Tipos)
        CbTipo->addItem(QString::fromUtf8(t.Opcao));
    // Index 1 in Tipos is Escrita, so a new dialog offers a write watch.
    CbTipo->setCurrentIndex(1);
    BtnAdicionar = new QPushButton(QStringLiteral("&Adicionar"), this);
    BtnAdicionar->setObjectName(QStringLiteral("BtnAdicionar"));
    BtnAdicionar->setAutoDefault(true);
    // Enter in an address field presses this button, so a range can be typed and added from the
    // keyboard.
    BtnAdicionar->setDefault(true);
    LblErro = new QLabel(this);
    LblErro->setObjectName(QStringLiteral("LblErro"));

    auto* botoes = new QVBoxLayout;
    botoes->addWidget(BtnRemover);
    botoes->addWidget(BtnRemoverTodos);
    botoes->addStretch();
    botoes->addWidget(fechar);
    auto* topo = new QHBoxLayout;
    topo->addWidget(Lista, 1);
    topo->addLayout(botoes);
    auto* novo = new QHBoxLayout;
    // The buddy lets the label's marked letter move the focus to its field: Alt+I, Alt+M and
    // Alt+P. These letters must differ from those of the buttons, which use R, T, F and A.
    auto rotulo = [this, novo](const char* texto, QWidget* campo) {
        auto* l = new QLabel(QString::fromUtf8(texto), this);
        l->setBuddy(campo);
        novo->addWidget(l);
        novo->addWidget(campo);
    };
    rotulo("&Início:", EditInicio);
    rotulo("Fi&m:", EditFim);
    rotulo("Ti&po:", CbTipo);
    novo->addWidget(BtnAdicionar);
    auto* tudo = new QVBoxLayout(this);
    tudo->addLayout(topo, 1);
    tudo->addLayout(novo);
    tudo->addWidget(LblErro);

    connect(BtnRemover, &QPushButton::clicked, this, &TVigiasForm::Remove);
    connect(BtnRemoverTodos, &QPushButton::clicked, this, &TVigiasForm::RemoveTodos);
    connect(BtnAdicionar, &QPushButton::clicked, this, &TVigiasForm::Adiciona);
    connect(fechar, &QPushButton::clicked, this, &QDialog::accept);
    connect(Lista, &QListWidget::itemSelectionChanged, this, &TVigiasForm::AtualizaBotoes);
    Preenche();
    // Typing an address is what the window is opened for.
    EditInicio->setFocus(Qt::OtherFocusReason);
}

// Clearing the list drops the selection, so BtnRemover stays disabled until a row is picked again.
// The buttons are updated here because adding unselected rows does not signal a selection change.
void TVigiasForm::Preenche() {
    Lista->clear();
    for (const Vigia& v : FDepurador.Vigias())
        Lista->addItem(TextoVigia(v, FMaquina.BaseDecimal));
    AtualizaBotoes();
}

void TVigiasForm::AtualizaBotoes() {
    BtnRemover->setEnabled(!Lista->selectedItems().isEmpty());
    BtnRemoverTodos->setEnabled(Lista->count() > 0);
}

// Rows serve directly as indices, since Preenche adds them in the debugger's order. With rows 1
// and 3 selected the calls are RemoveVigia(3), then RemoveVigia(1); the other way round, the old
// row 3 would already have moved to index 2.
void TVigiasForm::Remove() {
    std::vector<int> linhas;
    for (const QListWidgetItem* i : Lista->selectedItems())
        linhas.push_back(Lista->row(i));
    if (linhas.empty()) return;
    // From the last, so that the indices still to be removed stay valid.
    std::sort(linhas.rbegin(), linhas.rend());
    for (int l : linhas)
        FDepurador.RemoveVigia(static_cast<size_t>(l));
    Preenche();
    emit Mudaram();
}

// No check for an empty list: AtualizaBotoes enables the button only while there are rows.
void TVigiasForm::RemoveTodos() {
    FDepurador.LimpaVigias();
    Preenche();
    emit Mudaram();
}

// Both fields are read and checked before the debugger is touched, so a refused value leaves the
// watchpoints and the typed text as they were.
void TVigiasForm::Adiciona() {
    const bool decimal = FMaquina.BaseDecimal;
    int32_t extremos[2] = {-1, -1};
    QLineEdit* campos[2] = {EditInicio, EditFim};
    for (int i = 0; i < 2; ++i) {
        std::string texto = campos[i]->text().trimmed().toStdString();
        // An empty end means a single address. The start passed its check in the previous turn of
        // the loop, so the copy needs none.
        if (i == 1 && texto.empty()) {
            extremos[1] = extremos[0];
            continue;
        }
        // An empty start becomes -1 and fails the same test as a number outside 0 to 65535; the
        // casts to uint16_t below rely on that test.
        extremos[i] = texto.empty() ? -1 : LeNumero(texto, decimal);
        if (extremos[i] < 0 || extremos[i] > 65535) {
            QApplication::beep();
            // Only the start can be empty at this point, so the first message can name Início.
            LblErro->setText(QString::fromStdString(
                texto.empty() ? std::string("ERRO: Digite o endereço de Início.")
                              : "ERRO: Valor inválido (" + Maiusculas(texto) + ")."));
            campos[i]->setFocus();
            // With the refused text selected, the next key typed replaces it.
            campos[i]->selectAll();
            return;
        }
    }
    LblErro->clear();
    // A combo box with no current item reports -1, which max turns into the first kind.
    FDepurador.AdicionaVigia({static_cast<uint16_t>(extremos[0]), static_cast<uint16_t>(extremos[1]),
                              Tipos[std::max(0, CbTipo->currentIndex())].Valor});
    Preenche();
    // The kind is left as chosen, ready for another range.
    EditInicio->clear();
    EditFim->clear();
    EditInicio->setFocus();
    // Emitted last, so that a directly connected slot finds the debugger and the list already up
    // to date.
    emit Mudaram();
}

} // namespace kwarp16
