// The program: one machine, the windows in their order, then the event loop. The main
// window's creation runs the batch mode's check; a batch that ran ends the program there.
#include "Versao.h"
#include "files/LinhaComando.h"
#include "machine/Maquina.h"
#include "ui/Acessibilidade.h"
#include "ui/DadosForm.h"
#include "ui/DialogosQt.h"
#include "ui/DisplayForm.h"
#include "ui/MainForm.h"
#include "ui/ProgramaForm.h"
#include "ui/SalvarTextoForm.h"
#include "ui/SobreForm.h"

#include <QApplication>
#include <QTimer>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

int main(int argc, char* argv[]) {
    using namespace kwarp16;
    // Help and version need no display.
    if (argc > 1) {
        const PedidoLinhaComando pedido = AnalisaLinhaComando({argv[1]});
        if (pedido.Pedido == PedidoLinhaComando::Ajuda) {
            std::cout << TextoAjudaPrograma();
            return 0;
        }
        if (pedido.Pedido == PedidoLinhaComando::Versao) {
            std::cout << "kwarp16 " << VersaoKwarp16 << '\n';
            return 0;
        }
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kwarp 16"));
    CarregaTraducoesQt();
    QApplication::setApplicationVersion(QString::fromLatin1(VersaoKwarp16));
    QGuiApplication::setDesktopFileName(QStringLiteral("org.kwarp16.Kwarp16"));
    InstalaAcessibilidadeJanelas();

    // Qt has taken its own options out of argv.
    std::vector<std::string> argumentos;
    for (int i = 1; i < argc; ++i)
        argumentos.emplace_back(argv[i]);

    auto m = std::make_unique<Maquina>();
    DialogosQt dialogos;
    TMainForm main(*m, dialogos, argumentos);
    if (main.FimSolicitado()) return 0;
    dialogos.DefineDono(&main);

    PainelQt& painel = main.Painel();
    TDadosForm dados(*m, painel, dialogos);
    TProgramaForm programa(*m, painel, dialogos);
    TSobreForm sobre(&main);
    TDisplayForm display(*m, painel);
    main.DefineJanelas(&programa, &dados, &display, &sobre);
    TSalvarTextoForm salvarTexto(*m, &main);
    main.DefineSalvarTexto(&salvarTexto);

    // Closing the main window ends the program, whatever companions are still shown.
    QObject::connect(&main, &TMainForm::Encerrada, &app, &QApplication::quit, Qt::QueuedConnection);
    main.show();
    // A file named on the command line is loaded once the windows are on screen, after the
    // first showing has reset the machine.
    if (const auto arquivo = AnalisaLinhaComando(argumentos).Arquivo)
        QTimer::singleShot(0, &main, [&main, caminho = *arquivo] { main.AbreArquivo(caminho); });
    return app.exec();
}
