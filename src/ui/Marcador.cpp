#include "ui/Marcador.h"

#include <QFont>
#include <QFontDatabase>
#include <QPainter>

namespace kwarp16 {
namespace {

// The arrow row by row: first and last lit column of each of its seven rows.
constexpr int LinhasSeta[7][2] = {
    {4, 4}, {4, 5}, {0, 6}, {0, 7}, {0, 6}, {4, 5}, {4, 4},
};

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
    for (int r = 0; r < 7; ++r)
        p.fillRect(x + LinhasSeta[r][0], y + r, LinhasSeta[r][1] - LinhasSeta[r][0] + 1, 1, cor);
}

} // namespace kwarp16
