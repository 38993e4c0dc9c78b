#include "ui/Grupo.h"

#include <QPainter>

namespace kwarp16 {

namespace {

constexpr int XTitulo = 8; // the caption's left edge
constexpr int FolgaTitulo = 1; // background left clear either side of the caption

} // namespace

TGrupo::TGrupo(const QString& titulo, QWidget* parent) : QGroupBox(titulo, parent) {}

int TGrupo::TopoMoldura() const {
    return fontMetrics().height() / 2;
}

void TGrupo::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const int topo = TopoMoldura();
    const QRect r(0, topo, width(), height() - topo);
    // Etched: a dark line with a white one just inside and below it.
    p.setPen(QColor(128, 128, 128));
    p.drawRect(r.adjusted(0, 0, -1, -1));
    p.setPen(Qt::white);
    p.drawLine(r.left() + 1, r.top() + 1, r.right() - 2, r.top() + 1);
    p.drawLine(r.left() + 1, r.top() + 1, r.left() + 1, r.bottom() - 1);
    p.drawLine(r.left(), r.bottom(), r.right(), r.bottom());
    p.drawLine(r.right(), r.top(), r.right(), r.bottom());
    if (title().isEmpty()) return;
    const QFontMetrics fm = fontMetrics();
    const QString texto = fm.elidedText(title(), Qt::ElideRight, width() - XTitulo - 2);
    const QRect t(XTitulo, 0, fm.horizontalAdvance(texto) + 2 * FolgaTitulo, fm.height());
    p.fillRect(t, palette().color(QPalette::Window));
    p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled,
                             QPalette::WindowText));
    p.drawText(t, Qt::AlignCenter | Qt::TextSingleLine, texto);
}

} // namespace kwarp16
