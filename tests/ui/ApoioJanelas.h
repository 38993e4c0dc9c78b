// What the companion-window tests share: a machine with the recording panel and dialogs,
// finding a window's controls by name, and typing into them.
#pragma once

#include "support/Gravador.h"
#include "machine/Maquina.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QWidget>

#include <string>

// Shows a window and waits until it is the active one, so that focus changes happen.
#define ATIVA_JANELA(janela)                                                                       \
    do {                                                                                           \
        (janela)->show();                                                                          \
        (janela)->activateWindow();                                                                \
        ASSERT_TRUE(QTest::qWaitForWindowActive(janela));                                          \
    } while (0)

namespace kwarp16::teste {

struct MaquinaDeTeste {
    Maquina M;
    PainelGravador Painel;
    DialogosGravador Dlg;
    MaquinaDeTeste() { M.Breakpoint = 65535; }
};

template <class T = QLineEdit> T* Controle(QWidget& janela, const char* nome) {
    T* c = janela.findChild<T*>(QString::fromLatin1(nome));
    if (!c) throw std::logic_error(std::string("no control ") + nome);
    return c;
}

// Replaces the field's text as a person would, then presses a key.
inline void Digita(QLineEdit* campo, const QString& texto, Qt::Key tecla = Qt::Key_Return,
                   Qt::KeyboardModifiers mods = Qt::NoModifier) {
    campo->selectAll();
    QTest::keyClick(campo, Qt::Key_Backspace);
    QTest::keyClicks(campo, texto);
    QTest::keyClick(campo, tecla, mods);
}

// A window's outer height (frame and title bar included, as the size rules count it), and
// asking for one as a drag of the window's edge does.
inline int AlturaExterna(const QWidget& janela) {
    return janela.frameGeometry().height();
}
inline void RedimensionaExterna(QWidget& janela, int altura) {
    janela.resize(janela.width(), altura - (janela.frameGeometry().height() - janela.height()));
}

inline std::string Str(const QString& s) {
    return s.toStdString();
}

} // namespace kwarp16::teste
