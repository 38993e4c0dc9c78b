#include "ui/GradeMemoria.h"

#include "machine/Maquina.h"
#include "ui/ModeloMemoria.h"
#include "ui/TamanhoJanela.h"

#include <QHeaderView>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>

#include <algorithm>

namespace kwarp16 {

namespace {

constexpr int Margem = 2; // text inset from the cell's edge and from its top
const QColor CorLinhaGrade(192, 192, 192);

QFont Fonte(const QStringList& familias, int pixels, bool negrito = false) {
    QFont f;
    f.setFamilies(familias);
    f.setPixelSize(pixels);
    f.setBold(negrito);
    return f;
}

// The fixed header row: button face, a raised edge and the text 2 pixels in from the
// corner.
class TCabecalho final : public QHeaderView {
  public:
    explicit TCabecalho(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {
        setSectionResizeMode(QHeaderView::Fixed);
        setSectionsClickable(false);
        setHighlightSections(false);
        setFixedHeight(PassoLinhaGrade);
        setFont(FonteGradeCabecalho());
    }

  protected:
    void paintSection(QPainter* p, const QRect& r, int secao) const override {
        p->save();
        const QRect c(r.left(), r.top(), r.width() - 1, r.height() - 1);
        p->fillRect(r, palette().color(QPalette::Button));
        p->setPen(Qt::white);
        p->drawLine(c.topLeft(), c.topRight());
        p->drawLine(c.topLeft(), c.bottomLeft());
        p->setPen(palette().color(QPalette::Dark));
        p->drawLine(c.bottomLeft(), c.bottomRight());
        p->drawLine(c.topRight(), c.bottomRight());
        p->setPen(Qt::black);
        p->drawLine(r.topRight(), r.bottomRight());
        p->drawLine(r.bottomLeft(), r.bottomRight());
        p->setFont(FonteGradeCabecalho());
        p->drawText(c.adjusted(Margem, Margem, 0, 0), Qt::AlignLeft | Qt::AlignTop,
                    model()->headerData(secao, Qt::Horizontal).toString());
        p->restore();
    }
};

} // namespace

// Paints one data cell: background (highlighted on the selected row), the vertical line at
// its right, whatever the window draws in the first column, and the text 2 pixels in.
class TDesenhoCelula final : public QStyledItemDelegate {
  public:
    explicit TDesenhoCelula(TGradeMemoria* grade) : QStyledItemDelegate(grade), FGrade(grade) {}

    void paint(QPainter* p, const QStyleOptionViewItem& opcao,
               const QModelIndex& indice) const override {
        const bool selecionada = opcao.state & QStyle::State_Selected;
        const QRect r = opcao.rect;
        const QRect c(r.left(), r.top(), r.width() - 1, AlturaLinhaGrade);
        const QPalette& pal = FGrade->palette();
        p->fillRect(r, Qt::white);
        p->fillRect(c, selecionada ? pal.color(QPalette::Active, QPalette::Highlight) : Qt::white);
        p->setPen(CorLinhaGrade);
        p->drawLine(r.topRight(), r.bottomRight());
        if (indice.column() == 0 && FGrade->FDesenhista)
            FGrade->FDesenhista(*p, c, indice.row() + 1, selecionada);
        const QString texto = indice.data(Qt::DisplayRole).toString();
        if (texto.isEmpty()) return;
        const auto alinhamento = indice.data(Qt::TextAlignmentRole).value<Qt::Alignment>();
        p->setFont(FGrade->font());
        p->setPen(selecionada ? pal.color(QPalette::Active, QPalette::HighlightedText)
                              : QColor(Qt::black));
        const QRect t = (alinhamento & Qt::AlignRight) ? c.adjusted(0, Margem, -Margem, 0)
                                                       : c.adjusted(Margem, Margem, 0, 0);
        p->drawText(t, alinhamento | Qt::TextSingleLine, texto);
    }

  private:
    TGradeMemoria* FGrade;
};

QFont FonteGradeCabecalho() {
    return Fonte({QStringLiteral("Arial"), QStringLiteral("Liberation Sans")}, 11);
}

QFont FonteGradeDados() {
    return Fonte({QStringLiteral("Courier New"), QStringLiteral("Liberation Mono")}, 11);
}

QFont FonteJanelaMemoria(bool negrito) {
    return Fonte({QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"),
                  QStringLiteral("DejaVu Sans")},
                 11, negrito);
}

TGradeMemoria::TGradeMemoria(TModeloMemoria* modelo, const std::vector<int>& larguras,
                             QWidget* parent)
    : QTableView(parent), FModelo(modelo) {
    setHorizontalHeader(new TCabecalho(this));
    // Narrow columns (the program window's marker column) keep their own width.
    horizontalHeader()->setMinimumSectionSize(1);
    setModel(modelo);
    setItemDelegate(new TDesenhoCelula(this));
    setFont(FonteGradeDados());
    setShowGrid(false);
    setWordWrap(false);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setTabKeyNavigation(false);
    setCornerButtonEnabled(false);
    verticalScrollBar()->setTracking(true);

    QHeaderView* linhas = verticalHeader();
    linhas->hide();
    linhas->setSectionResizeMode(QHeaderView::Fixed);
    linhas->setMinimumSectionSize(1);
    linhas->setDefaultSectionSize(PassoLinhaGrade);
    // Each column is its own width plus its grid line.
    for (int c = 0; c < static_cast<int>(larguras.size()); ++c)
        horizontalHeader()->resizeSection(c, larguras[c] + 1);

    // The selection keeps its colour when the grid or its window is not active.
    QPalette pal = palette();
    for (auto papel : {QPalette::Highlight, QPalette::HighlightedText})
        pal.setColor(QPalette::Inactive, papel, pal.color(QPalette::Active, papel));
    setPalette(pal);

    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { emit LinhaClicada(); });
    connect(this, &QAbstractItemView::clicked, this, [this] { emit LinhaClicada(); });
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { emit Rolou(); });
    setCurrentIndex(modelo->index(0, 0));
}

int TGradeMemoria::LarguraExata() const {
    int colunas = 0;
    for (int c = 0; c < FModelo->columnCount(); ++c)
        colunas += horizontalHeader()->sectionSize(c);
    return colunas + 2 * frameWidth() +
           style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
}

void TGradeMemoria::scrollContentsBy(int dx, int dy) {
    QTableView::scrollContentsBy(dx, dy);
    // The view aligns the last row with the bottom edge at the scroll bar's maximum, which
    // leaves a sliver of a row under the header; the grid shows whole rows from the top.
    const QScrollBar* barra = verticalScrollBar();
    if (barra->maximum() > 0 && barra->value() == barra->maximum() &&
        verticalHeader()->offset() != verticalHeader()->sectionPosition(barra->value())) {
        verticalHeader()->setOffsetToSectionPosition(barra->value());
        viewport()->update();
    }
}

int TGradeMemoria::Linha() const {
    const QModelIndex i = currentIndex();
    return i.isValid() ? i.row() + 1 : 1;
}

void TGradeMemoria::DefineLinha(int linha) {
    linha = std::clamp(linha, 1, TamanhoMemoria);
    const QModelIndex i = FModelo->index(linha - 1, 0);
    if (currentIndex() != i) setCurrentIndex(i);
    scrollTo(i);
}

int TGradeMemoria::LinhaTopo() const {
    return verticalScrollBar()->value() + 1;
}

void TGradeMemoria::DefineLinhaTopo(int linha) {
    verticalScrollBar()->setValue(std::clamp(linha, 1, TamanhoMemoria) - 1);
}

// Both follow from the grid's own height, which is known as soon as the window places it,
// before the view has laid out its viewport.
int TGradeMemoria::LinhasVisiveis() const {
    return std::max(1, (AlturaCliente() - PassoLinhaGrade) / PassoLinhaGrade);
}

int TGradeMemoria::AlturaCliente() const {
    return height() - 2 * frameWidth();
}

} // namespace kwarp16
