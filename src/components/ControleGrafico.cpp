#include "components/ControleGrafico.h"

#include "components/Acessivel.h"

#include <QMetaMethod>
#include <QMouseEvent>
#include <QPainter>

namespace kwarp16 {

TControleGrafico::TControleGrafico(QWidget* dono) : QWidget(dono) {
    InstalaAcessibilidadeControles();
}

void TControleGrafico::SetTransparent(bool transparente) {
    if (transparente == Transparent()) return;
    DefineOpaco(!transparente);
    update();
}

void TControleGrafico::DefineOpaco(bool opaco) {
    FOpaco = opaco;
    // An opaque control covers every pixel, so Qt need not draw the parent beneath it.
    setAttribute(Qt::WA_OpaquePaintEvent, opaco);
}

void TControleGrafico::PintaFundo(QPainter& p) const {
    if (FOpaco) p.fillRect(rect(), FColor);
}

bool TControleGrafico::TemDuploClique() const {
    static const QMetaMethod sinal = QMetaMethod::fromSignal(&TControleGrafico::DuploClique);
    return isSignalConnected(sinal);
}

void TControleGrafico::mouseDoubleClickEvent(QMouseEvent* evento) {
    // Nobody listening: the double click belongs to the parent, as for any bare surface.
    if (!TemDuploClique()) {
        evento->ignore();
        return;
    }
    evento->accept();
    emit DuploClique();
}

} // namespace kwarp16
