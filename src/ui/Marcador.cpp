#include "ui/Marcador.h"

#include "components/PixelsDispositivo.h"

#include <QFont>
#include <QFontDatabase>
#include <QPainter>
#include <vector>

namespace kwarp16 {
namespace {

// The arrow, seven pixels high: a shaft (columns 0..3 of rows 2..4) and a head (from column
// 4, one pixel longer on each row toward the middle row, which reaches column 7). As
// polygons whose edges pass through the middles of the pixel rows, so that they give those
// pixels at a device pixel ratio of 1 and a finer staircase at 2.
const std::vector<QPointF> HasteSeta = {{0, 2}, {4, 2}, {4, 5}, {0, 5}};
const std::vector<QPointF> PontaSeta = {{4, 0}, {4.5, 0}, {8, 3.5}, {4.5, 7}, {4, 7}};

const QString FonteSimbolos = QStringLiteral("Wingdings");

bool TemFonteSimbolos() {
    static const bool tem = QFontDatabase::families().contains(FonteSimbolos);
    return tem;
}

} // namespace

QColor CorMarcador(TipoMarcador tipo, bool linhaSelecionada) {
    switch (tipo) {
    case TipoMarcador::PC: return linhaSelecionada ? QColor(0, 255, 0) : QColor(0, 128, 0);
    case TipoMarcador::Breakpoint: return linhaSelecionada ? QColor(255, 0, 0) : QColor(128, 0, 0);
    case TipoMarcador::Ambos: return linhaSelecionada ? QColor(0, 0, 255) : QColor(0, 0, 128);
    }
    return {};
}

void DesenhaMarcador(QPainter& p, int x, int y, const QColor& cor) {
    if (TemFonteSimbolos()) {
        QFont f(FonteSimbolos);
        f.setPointSize(7);
        p.save();
        p.setFont(f);
        p.setPen(cor);
        // The symbol font's arrow sits at code E8 of its private-use page.
        p.drawText(QRect(x, y, 12, 12), Qt::AlignLeft | Qt::AlignTop, QString(QChar(0xF0E8)));
        p.restore();
        return;
    }
    for (const auto* forma : {&HasteSeta, &PontaSeta}) {
        std::vector<QPointF> pontos;
        for (const QPointF& q : *forma)
            pontos.push_back(q + QPointF(x, y));
        PintaPoligonoConvexo(p, pontos, cor);
    }
}

} // namespace kwarp16
