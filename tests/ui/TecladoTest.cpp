// A character typed for the program reaches it as the same byte whichever front end typed
// it: a key in the main window, or the runner's scripted keyboard.
#include "JanelaPrincipal.h"
#include "app/cli/PainelRunner.h"
#include "machine/Dispositivos.h"

#include <QApplication>
#include <QKeyEvent>

namespace kwarp16::teste {
namespace {

using Teclado = JanelaPrincipal;

TEST_F(Teclado, OMesmoCaractereChegaComoOMesmoByteDaJanelaEDoRunner) {
    struct Caso {
        const char* Texto;
        uint8_t Byte;
    } casos[] = {
        {"A", 'A'},
        {"á", 0xE1},
        {"€", 0x80},
        {"‚", 0x82},
        {"ƒ", 0x83},
        {"„", 0x84},
        {"…", 0x85},
        {"†", 0x86},
        {"Š", 0x8A},
        {"Œ", 0x8C},
        {"Ž", 0x8E},
        {"‘", 0x91},
        {"’", 0x92},
        {"“", 0x93},
        {"”", 0x94},
        {"•", 0x95},
        {"–", 0x96},
        {"—", 0x97},
        {"˜", 0x98},
        {"™", 0x99},
        {"š", 0x9A},
        {"œ", 0x9C},
        {"ž", 0x9E},
        {"Ÿ", 0x9F},
        // Characters the code page lacks.
        {"→", '?'},
        {"ā", '?'},
        {"😀", '?'},
    };
    for (const Caso& c : casos) {
        M->Rodando = true;
        M->Memoria[EndStatusTeclado] = 0;
        M->Memoria[EndDadoTeclado] = 0;
        QKeyEvent tecla(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier,
                        QString::fromUtf8(c.Texto));
        QApplication::sendEvent(Form.get(), &tecla);
        EXPECT_EQ(M->Memoria[EndDadoTeclado], c.Byte) << "janela: " << c.Texto;
        M->Rodando = false;

        auto m = std::make_unique<Maquina>();
        PainelRunner runner(*m);
        runner.Entrada = c.Texto;
        m->Rodando = true;
        runner.ProcessaEventos();
        EXPECT_EQ(m->Memoria[EndDadoTeclado], c.Byte) << "runner: " << c.Texto;
    }
}

} // namespace
} // namespace kwarp16::teste
