#include "ui/ListasDepuracao.h"

#include "machine/Maquina.h"
#include "ui/Aparencia.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <vector>

namespace kwarp16 {

namespace {

// The address each row stands for; the machine's own breakpoint is marked apart.
constexpr int PapelEndereco = Qt::UserRole;
constexpr int PapelProprio = Qt::UserRole + 1;

} // namespace

TPontosForm::TPontosForm(Depurador& depurador, Maquina& m, DescreveEndereco descreve, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      FDepurador(depurador), FMaquina(m), FDescreve(std::move(descreve)) {
    setObjectName(QStringLiteral("PontosForm"));
    setWindowTitle(QStringLiteral("Breakpoints"));
    setFont(FonteJanela(11, false));
    setModal(true);
    Lista = new QListWidget(this);
    Lista->setObjectName(QStringLiteral("ListaPontos"));
    Lista->setSelectionMode(QAbstractItemView::ExtendedSelection);
    Lista->setMinimumSize(380, 160);
    BtnRemover = new QPushButton(QStringLiteral("&Remover"), this);
    BtnRemover->setObjectName(QStringLiteral("BtnRemover"));
    BtnRemoverTodos = new QPushButton(QStringLiteral("Remover &Todos"), this);
    BtnRemoverTodos->setObjectName(QStringLiteral("BtnRemoverTodos"));
    auto* fechar = new QPushButton(QStringLiteral("&Fechar"), this);
    fechar->setObjectName(QStringLiteral("BtnFechar"));
    auto* dica = new QLabel(QStringLiteral("Ctrl+B põe ou tira um breakpoint na linha do cursor da janela Fonte "
                                           "ou no endereço selecionado da janela do programa; "
                                           "o breakpoint do campo BP aparece como \"BP\"."),
                            this);
    dica->setWordWrap(true);

    auto* botoes = new QHBoxLayout;
    botoes->addWidget(BtnRemover);
    botoes->addWidget(BtnRemoverTodos);
    botoes->addStretch();
    botoes->addWidget(fechar);
    auto* coluna = new QVBoxLayout(this);
    coluna->addWidget(Lista, 1);
    coluna->addWidget(dica);
    coluna->addLayout(botoes);

    connect(BtnRemover, &QPushButton::clicked, this, &TPontosForm::Remove);
    connect(BtnRemoverTodos, &QPushButton::clicked, this, &TPontosForm::RemoveTodos);
    connect(fechar, &QPushButton::clicked, this, &QDialog::accept);
    connect(Lista, &QListWidget::itemSelectionChanged, this, &TPontosForm::AtualizaBotoes);
    connect(Lista, &QListWidget::itemActivated, this, [this](QListWidgetItem* i) {
        emit Vai(static_cast<uint16_t>(i->data(PapelEndereco).toInt()));
        accept();
    });
    Preenche();
}

void TPontosForm::Preenche() {
    Lista->clear();
    auto linha = [this](uint16_t a, bool proprio) {
        auto* i = new QListWidgetItem((proprio ? QStringLiteral("BP  ") : QString()) + FDescreve(a), Lista);
        i->setData(PapelEndereco, a);
        i->setData(PapelProprio, proprio);
    };
    // 65535, the field's default, stops nothing a program reaches: not listed.
    if (FMaquina.Breakpoint != 65535) linha(FMaquina.Breakpoint, true);
    for (const uint16_t a : FDepurador.Pontos()) linha(a, false);
    if (Lista->count() > 0) Lista->setCurrentRow(0);
    AtualizaBotoes();
}

void TPontosForm::AtualizaBotoes() {
    BtnRemover->setEnabled(!Lista->selectedItems().isEmpty());
    BtnRemoverTodos->setEnabled(Lista->count() > 0);
}

void TPontosForm::Remove() {
    for (const QListWidgetItem* i : Lista->selectedItems()) {
        if (i->data(PapelProprio).toBool())
            FMaquina.Breakpoint = 65535;
        else
            FDepurador.RemovePonto(static_cast<uint16_t>(i->data(PapelEndereco).toInt()));
    }
    Preenche();
    emit Mudaram();
}

void TPontosForm::RemoveTodos() {
    FDepurador.LimpaPontos();
    FMaquina.Breakpoint = 65535;
    Preenche();
    emit Mudaram();
}

TChamadasForm::TChamadasForm(const Depurador& depurador, const Maquina& m, DescreveEndereco descreve,
                             QWidget* parent)
    : QWidget(parent, Qt::Window), FDepurador(depurador), FMaquina(m), FDescreve(std::move(descreve)) {
    setObjectName(QStringLiteral("ChamadasForm"));
    setWindowTitle(QStringLiteral("Pilha de Chamadas"));
    Lista = new QListWidget(this);
    Lista->setObjectName(QStringLiteral("ListaChamadas"));
    Nota = new QLabel(this);
    Nota->setObjectName(QStringLiteral("NotaChamadas"));
    Nota->setWordWrap(true);
    auto* coluna = new QVBoxLayout(this);
    coluna->addWidget(Lista, 1);
    coluna->addWidget(Nota);
    connect(Lista, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* i) { emit Vai(static_cast<uint16_t>(i->data(PapelEndereco).toInt())); });
    resize(520, 240);
}

void TChamadasForm::Preenche(bool completo) {
    Lista->clear();
    const std::vector<Chamada> vivas = FDepurador.Chamadas(FMaquina);
    for (auto c = vivas.rbegin(); c != vivas.rend(); ++c) {
        const QString texto =
            c->Interrupcao
                ? QStringLiteral("interrupção → %1\n    depois de %2; volta para %3")
                      .arg(FDescreve(c->Destino), FDescreve(c->Origem), FDescreve(c->Retorno))
                : QStringLiteral("%1\n    chamada em %2; volta para %3")
                      .arg(FDescreve(c->Destino), FDescreve(c->Origem), FDescreve(c->Retorno));
        auto* i = new QListWidgetItem(texto, Lista);
        i->setData(PapelEndereco, c->Origem);
    }
    if (vivas.empty()) (new QListWidgetItem(QStringLiteral("(nenhuma chamada ativa)"), Lista))->setFlags(Qt::NoItemFlags);
    Nota->setText(completo ? QStringLiteral("Duplo clique: vai para a chamada.")
                           : QStringLiteral("As chamadas são acompanhadas desde que esta janela ou a janela Fonte "
                                            "foi aberta: chamadas anteriores podem faltar. Recarregue "
                                            "o programa para vê-las todas."));
}

TAvisosForm::TAvisosForm(DescreveEndereco descreve, QWidget* parent)
    : QWidget(parent, Qt::Window), FDescreve(std::move(descreve)) {
    setObjectName(QStringLiteral("AvisosForm"));
    setWindowTitle(QStringLiteral("Avisos"));
    // It comes up by itself after a run that warned: the keyboard stays where it was.
    setAttribute(Qt::WA_ShowWithoutActivating);
    Lista = new QListWidget(this);
    Lista->setObjectName(QStringLiteral("ListaAvisos"));
    Lista->setWordWrap(true);
    Nota = new QLabel(this);
    Nota->setObjectName(QStringLiteral("NotaAvisos"));
    Nota->setWordWrap(true);
    auto* coluna = new QVBoxLayout(this);
    coluna->addWidget(Lista, 1);
    coluna->addWidget(Nota);
    connect(Lista, &QListWidget::itemActivated, this, [this](QListWidgetItem* i) {
        if (i->flags() & Qt::ItemIsEnabled) emit Vai(static_cast<uint16_t>(i->data(PapelEndereco).toInt()));
    });
    resize(560, 220);
}

void TAvisosForm::Preenche(const std::vector<AvisoExecucao>& avisos, bool ligados) {
    Lista->clear();
    for (const AvisoExecucao& a : avisos) {
        auto* i = new QListWidgetItem(QStringLiteral("%1\n    %2").arg(FDescreve(a.PC), QString::fromStdString(a.Mensagem)),
                                      Lista);
        i->setData(PapelEndereco, a.PC);
    }
    if (avisos.empty())
        (new QListWidgetItem(ligados ? QStringLiteral("(nenhum aviso)") : QStringLiteral("(avisos desligados)"), Lista))
            ->setFlags(Qt::NoItemFlags);
    if (avisos.size() >= Avisador::MaximoAvisos)
        Nota->setText(QStringLiteral("Os primeiros %1 avisos; os seguintes não são mostrados.").arg(Avisador::MaximoAvisos));
    else
        Nota->setText(ligados ? QStringLiteral("Cada aviso uma vez por instrução, desde a carga do programa. "
                                               "Duplo clique: vai para a instrução.")
                              : QStringLiteral("Ligue-os em Executar > Avisos."));
}

} // namespace kwarp16
