#include "ui/CampoEdicao.h"

#include <QKeyEvent>

namespace kwarp16 {

TCampoEdicao::TCampoEdicao(QWidget* parent) : QLineEdit(parent) {}

bool TCampoEdicao::event(QEvent* evento) {
    // Keys the window handles are not taken by shortcuts or by the field's own editing
    // commands first.
    if (evento->type() == QEvent::ShortcutOverride) {
        auto* k = static_cast<QKeyEvent*>(evento);
        const bool ctrl = k->modifiers() & Qt::ControlModifier;
        if ((ctrl &&
             (k->key() == Qt::Key_Home || k->key() == Qt::Key_End || k->key() == Qt::Key_Space)) ||
            k->key() == Qt::Key_Escape) {
            evento->accept();
            return true;
        }
        // Other Ctrl keys go to the menu's shortcuts first (Ctrl+C loads a file, Ctrl+Z
        // zeroes memory); a key that is no shortcut still reaches the field.
        if (ctrl && !(k->modifiers() & Qt::AltModifier)) {
            evento->ignore();
            return true;
        }
    }
    return QLineEdit::event(evento);
}

void TCampoEdicao::keyPressEvent(QKeyEvent* evento) {
    bool consumida = AoTeclaAbaixo && AoTeclaAbaixo(evento->key(), evento->modifiers());
    // The character a key types follows its key-down even when that was consumed; Enter and
    // Esc type CR and ESC.
    QChar c;
    switch (evento->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: c = QChar(13); break;
    case Qt::Key_Escape: c = QChar(27); break;
    case Qt::Key_Space: c = QChar(' '); break;
    default:
        if (evento->text().size() == 1) c = evento->text().at(0);
    }
    if (!c.isNull() && AoCaractere && AoCaractere(c)) consumida = true;
    if (consumida) {
        evento->accept();
        return;
    }
    QLineEdit::keyPressEvent(evento);
}

void TCampoEdicao::focusInEvent(QFocusEvent* evento) {
    QLineEdit::focusInEvent(evento);
    emit Entrou();
}

void TCampoEdicao::focusOutEvent(QFocusEvent* evento) {
    QLineEdit::focusOutEvent(evento);
    emit Saiu();
}

void TCampoEdicao::mouseReleaseEvent(QMouseEvent* evento) {
    QLineEdit::mouseReleaseEvent(evento);
    emit Clicado();
}

} // namespace kwarp16
