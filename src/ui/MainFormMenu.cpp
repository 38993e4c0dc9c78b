// The main window's menu: every item with its caption, shortcut and status-line hint.
#include "ui/MainForm.h"
#include "ui/MontagemPrograma.h"
#include "ui/ProgramaForm.h"

#include <QActionGroup>
#include <QMenu>
#include <QMenuBar>

namespace kwarp16 {

QAction* TMainForm::NovaAcao(QMenu* menu, const QString& nome, const QString& titulo,
                             const QString& atalho, const QString& hint) {
    QAction* acao = menu->addAction(titulo);
    acao->setObjectName(nome);
    if (!atalho.isEmpty()) acao->setShortcut(QKeySequence(atalho));
    acao->setStatusTip(hint);
    return acao;
}

namespace {

QMenu* NovoMenu(QMenuBar* barra, const QString& nome, const QString& titulo, const QString& hint) {
    QMenu* menu = barra->addMenu(titulo);
    menu->setObjectName(nome);
    menu->menuAction()->setObjectName(nome);
    menu->menuAction()->setStatusTip(hint);
    return menu;
}

} // namespace

void TMainForm::SelecionaMontado(int endereco) {
    if (FPrograma && endereco >= 0) FPrograma->SelecionaLinha(endereco + 1);
}

void TMainForm::ConstroiMenu() {
    QMenuBar* barra = menuBar();
    const QString nada;

    // Arquivo and Editar's memory commands are connected by the memory editing commands.
    QMenu* arquivo = NovoMenu(barra, QStringLiteral("MnuArquivo"), QStringLiteral("&Arquivo"),
                              QStringLiteral("Operações com arquivos"));
    MnuArqCarregar =
        NovaAcao(arquivo, QStringLiteral("MnuArqCarregar"), QStringLiteral("&Carregar..."),
                 QStringLiteral("Ctrl+C"), QStringLiteral("Carrega um arquivo de memória"));
    MnuArqCargaParcial =
        NovaAcao(arquivo, QStringLiteral("MnuArqCargaParcial"), QStringLiteral("Carga &Parcial..."),
                 QStringLiteral("Ctrl+P"), QStringLiteral("Carrega parcialmente um arquivo"));
    MnuArqSalvar =
        NovaAcao(arquivo, QStringLiteral("MnuArqSalvar"), QStringLiteral("&Salvar..."),
                 QStringLiteral("Ctrl+S"), QStringLiteral("Salva a memória em um arquivo .MEM"));
    MnuArqSalvarTexto =
        NovaAcao(arquivo, QStringLiteral("MnuArqSalvarTexto"), QStringLiteral("Salvar &Texto..."),
                 QStringLiteral("Ctrl+T"), QStringLiteral("Salva a memória em um arquivo texto"));
    arquivo->addSeparator();
    FMontagem = new TMontagemPrograma(FMaquina, FPainel, FDialogos, this);
    FMontagem->AcrescentaMenu(arquivo);
    connect(FMontagem, &TMontagemPrograma::Montado, this, &TMainForm::SelecionaMontado);
    arquivo->addSeparator();
    MnuArqSair = NovaAcao(arquivo, QStringLiteral("MnuArqSair"), QStringLiteral("Sai&r"), nada,
                          QStringLiteral("Termina o programa"));

    QMenu* editar = NovoMenu(barra, QStringLiteral("MnuEditar"), QStringLiteral("&Editar"),
                             QStringLiteral("Modo de edição, Ir Para..., Zerar memória, etc."));
    MnuEditIrPara =
        NovaAcao(editar, QStringLiteral("MnuEditIrPara"), QStringLiteral("&Ir Para..."),
                 QStringLiteral("Ctrl+I"), QStringLiteral("Vai para uma posição da memória"));
    editar->addSeparator();
    MnuEditZerar =
        NovaAcao(editar, QStringLiteral("MnuEditZerar"), QStringLiteral("&Zerar memória..."),
                 QStringLiteral("Ctrl+Z"), QStringLiteral("Zera uma região da memória"));
    MnuEditCopiar =
        NovaAcao(editar, QStringLiteral("MnuEditCopiar"), QStringLiteral("&Copiar memória..."),
                 nada, QStringLiteral("Copia uma região da memória"));
    editar->addSeparator();
    MnuEditDecimal =
        NovaAcao(editar, QStringLiteral("MnuEditDecimal"), QStringLiteral("&Decimal"),
                 QStringLiteral("Ctrl+D"), QStringLiteral("Troca para o modo de edição Decimal"));
    MnuEditHexadecimal = NovaAcao(editar, QStringLiteral("MnuEditHexadecimal"),
                                  QStringLiteral("&Hexadecimal"), QStringLiteral("Ctrl+H"),
                                  QStringLiteral("Troca para o modo de edição Hexadecimal"));
    auto* bases = new QActionGroup(this);
    bases->setExclusive(true);
    for (QAction* item : {MnuEditDecimal, MnuEditHexadecimal}) {
        item->setCheckable(true);
        bases->addAction(item);
    }
    MnuEditDecimal->setChecked(true);
    connect(bases, &QActionGroup::triggered, this, &TMainForm::MnuHexDecClick);

    QMenu* visualizar =
        NovoMenu(barra, QStringLiteral("MnuVisualizar"), QStringLiteral("&Visualizar"),
                 QStringLiteral("Exibe / oculta janelas"));
    MnuVisualizarPrograma = NovaAcao(
        visualizar, QStringLiteral("MnuVisualizarPrograma"), QStringLiteral("Memória - &Programa"),
        QStringLiteral("F11"), QStringLiteral("Exibe / oculta janela de memória do programa"));
    MnuVisualizarDados = NovaAcao(visualizar, QStringLiteral("MnuVisualizarDados"),
                                  QStringLiteral("Memória - &Dados"), QStringLiteral("F12"),
                                  QStringLiteral("Exibe / oculta janela de memória dos dados"));
    MnuVisualizarSaida = NovaAcao(visualizar, QStringLiteral("MnuVisualizarSaida"),
                                  QStringLiteral("Saída"), nada, nada);
    visualizar->addSeparator();
    MnuVisualizarMnemRelat =
        NovaAcao(visualizar, QStringLiteral("MnuVisualizarMnemRelat"),
                 QStringLiteral("Mnemônicos &relativos"), QStringLiteral("F2"),
                 QStringLiteral("Interpreta os mnemônicos a partir do início da janela"));
    // Qt inverts a check item's mark before its handler runs.
    for (QAction* item :
         {MnuVisualizarPrograma, MnuVisualizarDados, MnuVisualizarSaida, MnuVisualizarMnemRelat}) {
        item->setCheckable(true);
        item->setChecked(true);
    }
    MnuVisualizarMnemRelat->setEnabled(false);
    connect(MnuVisualizarPrograma, &QAction::triggered, this,
            &TMainForm::MnuVisualizarProgramaClick);
    connect(MnuVisualizarDados, &QAction::triggered, this, &TMainForm::MnuVisualizarDadosClick);
    connect(MnuVisualizarSaida, &QAction::triggered, this, &TMainForm::MnuVisualizarSaidaClick);
    connect(MnuVisualizarMnemRelat, &QAction::triggered, this,
            &TMainForm::MnuVisualizarMnemRelatClick);

    QMenu* executar = NovoMenu(barra, QStringLiteral("MnuExecutar"), QStringLiteral("E&xecutar"),
                               QStringLiteral("Opções de execução"));
    MnuExecRodar = NovaAcao(executar, QStringLiteral("MnuExecRodar"), QStringLiteral("&Rodar"),
                            QStringLiteral("F9"), QStringLiteral("Roda o programa"));
    MnuExecPasso =
        NovaAcao(executar, QStringLiteral("MnuExecPasso"), QStringLiteral("Pa&sso"),
                 QStringLiteral("F8"), QStringLiteral("Executa o programa passo a passo"));
    executar->addSeparator();
    // Ctrl+P belongs to Carga Parcial, which comes first in the menu: Alterar PC only shows
    // the key beside its caption.
    MnuExecAlterarPC = NovaAcao(executar, QStringLiteral("MnuExecAlterarPC"),
                                QStringLiteral("&Alterar &PC...\tCtrl+P"), nada,
                                QStringLiteral("Altera o conteúdo do PC"));
    MnuExecZerarPC =
        NovaAcao(executar, QStringLiteral("MnuExecZerarPC"), QStringLiteral("&Zerar PC"),
                 QStringLiteral("F10"), QStringLiteral("Zera o PC"));
    executar->addSeparator();
    MnuExecAtualizarRegistradores =
        NovaAcao(executar, QStringLiteral("MnuExecAtualizarRegistradores"),
                 QStringLiteral("Atualizar Registradores"), nada,
                 QStringLiteral("Exibe o valor dos registradores enquanto roda o programa."));
    MnuExecContarInterrup =
        NovaAcao(executar, QStringLiteral("MnuExecContarInterrup"),
                 QStringLiteral("Habilitar Contadores de Interrupção"), nada,
                 QStringLiteral("Conta pedidos de interrupção enquanto roda o programa."));
    MnuExecZerarInterrup = NovaAcao(executar, QStringLiteral("MnuExecZerarInterrup"),
                                    QStringLiteral("Zerar Contadores de Interrupção"), nada,
                                    QStringLiteral("Zera contadores de pedidos de interrupção."));
    executar->addSeparator();
    MnuExecHabilitarCompat = NovaAcao(executar, QStringLiteral("MnuExecHabilitarCompat"),
                                      QStringLiteral("Habilitar Modo de Compatibilidade (Kwarp16)"),
                                      nada, QStringLiteral("Desabilita o sistema de interrupção."));
    for (QAction* item :
         {MnuExecAtualizarRegistradores, MnuExecContarInterrup, MnuExecHabilitarCompat})
        item->setCheckable(true);
    MnuExecAtualizarRegistradores->setChecked(true);
    connect(MnuExecRodar, &QAction::triggered, this, &TMainForm::MnuExecRodarClick);
    connect(MnuExecPasso, &QAction::triggered, this, &TMainForm::MnuExecPassoClick);
    connect(MnuExecAlterarPC, &QAction::triggered, this, &TMainForm::MnuExecAlterarPCClick);
    connect(MnuExecZerarPC, &QAction::triggered, this, &TMainForm::MnuExecZerarPCClick);
    connect(MnuExecAtualizarRegistradores, &QAction::triggered, this,
            &TMainForm::MnuExecAtualizarRegistradoresClick);
    connect(MnuExecContarInterrup, &QAction::triggered, this,
            &TMainForm::MnuExecContarInterrupClick);
    connect(MnuExecZerarInterrup, &QAction::triggered, this, &TMainForm::MnuExecZerarInterrupClick);
    connect(MnuExecHabilitarCompat, &QAction::triggered, this,
            &TMainForm::MnuExecHabilitarCompatClick);

    QMenu* ajuda =
        NovoMenu(barra, QStringLiteral("MnuHelp"), QStringLiteral("&?"), QStringLiteral("Ajuda"));
    MnuHelpSobre = NovaAcao(ajuda, QStringLiteral("MnuHelpSobre"), QStringLiteral("&Sobre..."),
                            nada, QStringLiteral("Informações sobre o programa"));
    connect(MnuHelpSobre, &QAction::triggered, this, &TMainForm::MnuHelpSobreClick);
}

} // namespace kwarp16
