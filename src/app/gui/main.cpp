// The program: one machine, the windows in their order, then the event loop. The main
// window's creation runs the batch mode's check; a batch that ran ends the program there.
#include "machine/Maquina.h"
#include "ui/DadosForm.h"
#include "ui/DialogosQt.h"
#include "ui/DisplayForm.h"
#include "ui/MainForm.h"
#include "ui/ProgramaForm.h"
#include "ui/SalvarTextoForm.h"
#include "ui/SobreForm.h"

#include <QApplication>
#include <memory>
#include <string>
#include <vector>

int main(int argc, char* argv[]) {
    using namespace kwarp16;
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kwarp 16"));
    CarregaTraducoesQt();

    std::vector<std::string> argumentos;
    for (int i = 1; i < argc; ++i)
        argumentos.emplace_back(argv[i]);

    auto m = std::make_unique<Maquina>();
    DialogosQt dialogos;
    TMainForm main(*m, dialogos, argumentos);
    if (main.FimSolicitado()) return 0;
    dialogos.DefineDono(&main);

    PainelFrontal& painel = main.Painel();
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
    return app.exec();
}
