#include "ui/ReferenciaForm.h"

#include "codetools/Referencia.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollBar>
#include <QSplitter>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace kwarp16 {

namespace {

QString Q(const std::string& t) {
    return QString::fromStdString(t);
}

// Letters compared without accents or case: "condicao" finds "condição".
QString Simples(const QString& t) {
    QString r = t.normalized(QString::NormalizationForm_D);
    r.removeIf([](QChar c) { return c.category() == QChar::Mark_NonSpacing; });
    return r.toCaseFolded();
}

constexpr int PapelChave = Qt::UserRole;     // the mnemonic, or "#" and a page's id
constexpr int PapelProcura = Qt::UserRole + 1; // what the search looks in

} // namespace

TReferenciaForm::TReferenciaForm(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("ReferenciaForm"));
    setWindowTitle(QStringLiteral("Conjunto de Instruções"));
    FBusca = new QLineEdit(this);
    FBusca->setObjectName(QStringLiteral("EdtBusca"));
    FBusca->setPlaceholderText(QStringLiteral("Procurar: mnemônico ou palavra"));
    FBusca->setClearButtonEnabled(true);
    FBusca->setAccessibleName(QStringLiteral("Procurar"));
    auto* rotulo = new QLabel(QStringLiteral("&Procurar:"), this);
    rotulo->setBuddy(FBusca);
    FLista = new QListWidget(this);
    FLista->setObjectName(QStringLiteral("LstReferencia"));
    FLista->setAccessibleName(QStringLiteral("Instruções e páginas"));
    FTexto = new QTextBrowser(this);
    FTexto->setObjectName(QStringLiteral("TxtReferencia"));
    FTexto->setAccessibleName(QStringLiteral("Referência"));
    FTexto->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    FTexto->setLineWrapMode(QTextEdit::NoWrap);

    for (const EntradaInstrucao& e : ReferenciaInstrucoes()) {
        auto* item = new QListWidgetItem(Q(e.Mnemonico) + QStringLiteral(" — ") + Q(e.Descricao), FLista);
        item->setData(PapelChave, Q(e.Mnemonico));
        item->setData(PapelProcura, Simples(Q(e.Mnemonico + " " + e.Descricao + " " + e.Operacao + " " + e.Grupo)));
    }
    for (const SecaoReferencia& s : SecoesReferencia()) {
        auto* item = new QListWidgetItem(QStringLiteral("• ") + Q(s.Titulo), FLista);
        item->setData(PapelChave, QStringLiteral("#") + Q(s.Id));
        std::string tudo = s.Titulo;
        for (const BlocoReferencia& b : s.Blocos) {
            tudo += ' ' + b.Paragrafo;
            for (const auto& linha : b.Tabela)
                for (const auto& celula : linha) tudo += ' ' + celula;
        }
        item->setData(PapelProcura, Simples(Q(tudo)));
    }

    auto* esquerda = new QWidget(this);
    auto* colunas = new QVBoxLayout(esquerda);
    colunas->setContentsMargins(0, 0, 0, 0);
    auto* linhaBusca = new QHBoxLayout;
    linhaBusca->addWidget(rotulo);
    linhaBusca->addWidget(FBusca);
    colunas->addLayout(linhaBusca);
    colunas->addWidget(FLista);
    auto* divisor = new QSplitter(this);
    divisor->addWidget(esquerda);
    divisor->addWidget(FTexto);
    divisor->setStretchFactor(1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(divisor);

    connect(FBusca, &QLineEdit::textChanged, this, &TReferenciaForm::Filtra);
    connect(FLista, &QListWidget::currentItemChanged, this, &TReferenciaForm::MostraItem);
    // Down from the search goes to the list; Enter shows the first match.
    FBusca->installEventFilter(this);
    connect(FBusca, &QLineEdit::returnPressed, this, [this] {
        for (int i = 0; i < FLista->count(); ++i)
            if (!FLista->item(i)->isHidden()) {
                FLista->setCurrentRow(i);
                FLista->setFocus();
                return;
            }
    });
    FLista->setCurrentRow(0);
    // The list as wide as its longest line, the text as wide as the reference's 80 columns.
    const QFontMetrics letras(FTexto->font());
    const int lista = FLista->sizeHintForColumn(0) + FLista->verticalScrollBar()->sizeHint().width() +
                      2 * FLista->frameWidth() + 4;
    const int texto = letras.horizontalAdvance(QString(82, QLatin1Char('m'))) + 2 * FTexto->frameWidth() +
                      FTexto->verticalScrollBar()->sizeHint().width();
    divisor->setSizes({lista, texto});
    resize(lista + texto + divisor->handleWidth() + 24, letras.height() * 36);
}

void TReferenciaForm::Filtra(const QString& busca) {
    const QStringList palavras = Simples(busca).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QListWidgetItem* primeiro = nullptr;
    for (int i = 0; i < FLista->count(); ++i) {
        QListWidgetItem* item = FLista->item(i);
        const QString onde = item->data(PapelProcura).toString();
        const QString chave = item->data(PapelChave).toString();
        bool casa = true;
        for (const QString& p : palavras)
            casa = casa && (onde.contains(p) || Simples(chave).startsWith(p));
        item->setHidden(!casa);
        if (casa && !primeiro) primeiro = item;
    }
    // A mnemonic typed whole goes first to its own entry.
    for (int i = 0; i < FLista->count() && palavras.size() == 1; ++i)
        if (Simples(FLista->item(i)->data(PapelChave).toString()) == palavras.front()) primeiro = FLista->item(i);
    if (primeiro && (!FLista->currentItem() || FLista->currentItem()->isHidden() || palavras.size() == 1))
        FLista->setCurrentItem(primeiro);
}

void TReferenciaForm::MostraItem() {
    const QListWidgetItem* item = FLista->currentItem();
    if (!item) return;
    const QString chave = item->data(PapelChave).toString();
    if (chave.startsWith(QLatin1Char('#'))) {
        if (const SecaoReferencia* s = SecaoDe(chave.mid(1).toStdString())) FTexto->setPlainText(Q(SecaoTexto(*s)));
    } else if (const EntradaInstrucao* e = EntradaDe(chave.toStdString())) {
        FTexto->setPlainText(Q(EntradaTexto(*e)));
    }
}

bool TReferenciaForm::MostraInstrucao(const QString& mnemonico) {
    if (!EntradaDe(mnemonico.toStdString())) return false;
    FBusca->clear();
    for (int i = 0; i < FLista->count(); ++i)
        if (FLista->item(i)->data(PapelChave).toString().compare(mnemonico, Qt::CaseInsensitive) == 0) {
            FLista->setCurrentRow(i);
            FLista->scrollToItem(FLista->item(i));
        }
    return true;
}

QString TReferenciaForm::TextoMostrado() const {
    return FTexto->toPlainText();
}

} // namespace kwarp16
