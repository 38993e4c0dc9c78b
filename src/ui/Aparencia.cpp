#include "ui/Aparencia.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygon>

namespace kwarp16 {

QFont FonteJanela(int pixels, bool negrito) {
    QFont f;
    f.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans")});
    f.setPixelSize(pixels);
    f.setBold(negrito);
    return f;
}

QFont FonteArial(int pixels, bool negrito, bool italico) {
    QFont f;
    f.setFamilies({QStringLiteral("Arial"), QStringLiteral("Liberation Sans")});
    f.setPixelSize(pixels);
    f.setBold(negrito);
    f.setItalic(italico);
    return f;
}

QPixmap IconePrograma(int lado, qreal escala) {
    QPixmap icone(QSize(lado, lado) * escala);
    icone.setDevicePixelRatio(escala);
    icone.fill(Qt::transparent);
    QPainter p(&icone);
    // Drawn on a 32-unit grid.
    p.scale(lado / 32.0, lado / 32.0);
    // Pins: four on each side.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(192, 192, 192));
    for (int i = 0; i < 4; ++i) {
        const int y = 6 + 6 * i;
        p.drawRect(1, y, 4, 3);
        p.drawRect(27, y, 4, 3);
        p.drawRect(y, 1, 3, 4);
        p.drawRect(y, 27, 3, 4);
    }
    // The body, with the notch of pin 1 and the name.
    p.setPen(QColor(0, 0, 0));
    p.setBrush(QColor(40, 40, 48));
    p.drawRect(4, 4, 23, 23);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(96, 96, 104));
    p.drawEllipse(QPoint(9, 9), 2, 2);
    p.setPen(QColor(0, 255, 0));
    p.setFont(FonteArial(9, true));
    p.drawText(QRect(4, 10, 24, 10), Qt::AlignCenter, QStringLiteral("K16"));
    p.setPen(QColor(0, 160, 0));
    p.drawLine(8, 22, 23, 22);
    return icone;
}

QIcon IconeProgramaEmTodosOsTamanhos() {
    QIcon icone;
    for (int lado : {16, 22, 24, 32, 48, 64, 128, 256})
        icone.addPixmap(IconePrograma(lado));
    return icone;
}

namespace {

// One glyph drawn in a colour: the normal picture in colour, the disabled one in grey with
// a white shadow, as disabled buttons draw their pictures.
using Desenho = void (*)(QPainter&, const QColor&);

QPixmap Glifo(Desenho desenho, const QColor& cor, bool desabilitado) {
    QPixmap glifo(16, 16);
    glifo.fill(Qt::transparent);
    QPainter p(&glifo);
    if (desabilitado) {
        p.translate(1, 1);
        desenho(p, Qt::white);
        p.translate(-1, -1);
        desenho(p, QColor(128, 128, 128));
    } else {
        desenho(p, cor);
    }
    return glifo;
}

QIcon DoisEstados(Desenho desenho, const QColor& cor) {
    QIcon icone;
    icone.addPixmap(Glifo(desenho, cor, false), QIcon::Normal);
    icone.addPixmap(Glifo(desenho, cor, true), QIcon::Disabled);
    return icone;
}

void Triangulo(QPainter& p, const QColor& cor, int x0) {
    p.setPen(Qt::NoPen);
    p.setBrush(cor);
    p.drawPolygon(QPolygon({QPoint(x0, 2), QPoint(x0 + 7, 8), QPoint(x0, 14)}));
}

// Rodar: a solid arrowhead pointing right.
void DesenhaRodar(QPainter& p, const QColor& cor) {
    p.setPen(Qt::NoPen);
    p.setBrush(cor);
    p.drawPolygon(QPolygon({QPoint(4, 2), QPoint(12, 8), QPoint(4, 14)}));
}

// Passo: a bar, then a smaller arrowhead: one instruction and stop.
void DesenhaPasso(QPainter& p, const QColor& cor) {
    Triangulo(p, cor, 3);
    p.setBrush(cor);
    p.drawRect(11, 2, 2, 13);
}

} // namespace

QIcon GlifoRodar() {
    return DoisEstados(DesenhaRodar, QColor(0, 128, 0));
}
QIcon GlifoPasso() {
    return DoisEstados(DesenhaPasso, QColor(0, 0, 160));
}

} // namespace kwarp16

#include <QCursor>
#include <QGuiApplication>

namespace kwarp16 {

void DefineCursorTela(Qt::CursorShape forma) {
    const bool ativo = QGuiApplication::overrideCursor() != nullptr;
    if (forma == Qt::ArrowCursor) {
        if (ativo) QGuiApplication::restoreOverrideCursor();
    } else if (ativo) {
        QGuiApplication::changeOverrideCursor(QCursor(forma));
    } else {
        QGuiApplication::setOverrideCursor(QCursor(forma));
    }
}

} // namespace kwarp16
