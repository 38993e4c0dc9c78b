#include "ui/Companheiras.h"

#include <QApplication>
#include <QMainWindow>

namespace kwarp16 {

const QWidget* PrincipalDe(const QWidget& janela) {
    if (const QWidget* pai = janela.parentWidget()) return pai->window();
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<QMainWindow*>(w) && w != &janela) return w;
    return nullptr;
}

} // namespace kwarp16
