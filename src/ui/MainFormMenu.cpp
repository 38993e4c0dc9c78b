// The main window's menu, described as data: one row per menu and one per item, with its
// caption, shortcut, status-line hint, check mark and handler. Adding a command is one row
// and its handler; only the items whose caption, check mark or state the window changes
// later are kept in members.
#include "ui/MainForm.h"

#include "ui/Companheiras.h"
#include "ui/FonteForm.h"

#include <QApplication>
#include "ui/MontagemPrograma.h"
#include "ui/ProgramaForm.h"

#include <QActionGroup>
#include <QMenu>
#include <QMenuBar>

namespace kwarp16 {

namespace {

// The check mark an item starts with; Radio items form the one exclusive group.
enum class Marca { Nenhuma, Desmarcada, Marcada, Radio, RadioMarcada };

struct DefinicaoMenu {
    const char* Nome;
    const char* Titulo;
    const char* Hint;
};

constexpr DefinicaoMenu Menus[] = {
    {"MnuArquivo", "&Arquivo", "Operações com arquivos"},
    {"MnuEditar", "&Editar", "Modo de edição, Ir Para..., Zerar memória, etc."},
    {"MnuVisualizar", "&Visualizar", "Exibe / oculta janelas"},
    {"MnuExecutar", "E&xecutar", "Opções de execução"},
    {"MnuHelp", "&?", "Ajuda"},
};

QString Texto(const char* s) {
    return QString::fromUtf8(s);
}

} // namespace

void TMainForm::MnuArqMontarClick() {
    Altera([this] { FMontagem->MnuArqMontarClick(); });
}

void TMainForm::MnuArqRemontarClick() {
    // From the Fonte window, F5 is its own Montar e carregar: the source there, saved first.
    if (FFonte && QApplication::activeWindow() == FFonte) {
        Altera([this] { FFonte->MontaECarrega(); });
        return;
    }
    Altera([this] { FMontagem->MnuArqRemontarClick(); });
}

void TMainForm::SelecionaMontado(int endereco) {
    // Also a reassembly on its own, when the source changed on disk.
    MaquinaAlterada();
    if (endereco >= 0) FPainel.ApontaEndereco(endereco);
    FDepurador.LimpaChamadas();
    FChamadasDesdeACarga = FDepurador.ChamadasLigadas();
    RecomecaAvisos(&FMontagem->Mapa());
    // The source assembled is the one the Fonte window holds, unless it holds edits of another.
    TFonteForm& fonte = Fonte();
    if (fonte.Arquivo() != FMontagem->Arquivo() && !fonte.Editor()->document()->isModified())
        fonte.Abre(FMontagem->Arquivo());
    else
        fonte.AdotaMontagem();
    AtualizaChamadas();
}

TFonteForm& TMainForm::Fonte() {
    if (!FFonte) {
        FFonte = new TFonteForm(FMaquina, FDialogos, *FMontagem, this);
        FFonte->DefineDepurador(&FDepurador);
        connect(FFonte, &TFonteForm::PontosMudaram, this, &TMainForm::PontosMudaram);
        PreparaCompanheira(*FFonte, {FFonte->size(), QSize(FFonte->width(), FFonte->height() * 2 / 3),
                                       QSize(FFonte->width() * 2 / 3, FFonte->height() / 2)});
    }
    return *FFonte;
}

void TMainForm::MnuVisualizarFonteClick() {
    TFonteForm& fonte = Fonte();
    fonte.AtualizaPontos();
    fonte.MostraPC();
    MostraCompanheira(fonte);
    fonte.raise();
    fonte.activateWindow();
}

void TMainForm::MnuArqNovaFonteClick() {
    TFonteForm& fonte = Fonte();
    if (fonte.Editor()->document()->isModified() &&
        !FDialogos.ConfirmaSimNao("O texto da janela Fonte foi alterado e não foi salvo. Descartá-lo?"))
        return;
    fonte.Nova();
    MnuVisualizarFonteClick();
}

void TMainForm::ConstroiMenu() {
    using Handler = void (TMainForm::*)();
    struct Item {
        int Menu;             // index into Menus
        const char* Nome;     // nullptr: a separator
        const char* Titulo;   // with its & accelerator
        const char* Atalho;   // "" for none
        const char* Hint;
        Marca Check;
        bool Habilitado;
        Handler AoEscolher;
        QAction* TMainForm::*Membro; // where the window keeps it, when it changes it later
    };
    constexpr int Arq = 0, Edit = 1, Vis = 2, Exec = 3, Ajuda = 4;
    constexpr auto N = Marca::Nenhuma;
    // Qt inverts a check item's mark before its handler runs.
    const Item itens[] = {
        {Arq, "MnuArqCarregar", "&Carregar...", "Ctrl+C", "Carrega um arquivo de memória", N,
         true, &TMainForm::MnuArqCarregarClick, nullptr},
        {Arq, "MnuArqCargaParcial", "Carga &Parcial...", "Ctrl+P",
         "Carrega parcialmente um arquivo", N, true, &TMainForm::MnuArqCargaParcialClick,
         nullptr},
        {Arq, "MnuArqSalvar", "&Salvar...", "Ctrl+S", "Salva a memória em um arquivo .MEM", N,
         true, &TMainForm::MnuArqSalvarClick, nullptr},
        {Arq, "MnuArqSalvarTexto", "Salvar &Texto...", "Ctrl+T",
         "Salva a memória em um arquivo texto", N, true, &TMainForm::MnuArqSalvarTextoClick,
         nullptr},
        {Arq, nullptr, nullptr, nullptr, nullptr, N, true, nullptr, nullptr},
        {Arq, "MnuArqMontar", "&Montar Programa...", "Ctrl+M",
         "Monta um programa fonte e o carrega na memória", N, true,
         &TMainForm::MnuArqMontarClick, nullptr},
        {Arq, "MnuArqRemontar", "R&emontar", "F5", "Monta de novo o último programa fonte", N,
         true, &TMainForm::MnuArqRemontarClick, nullptr},
        {Arq, "MnuArqRemontarAuto", "Remontar &Automaticamente", "",
         "Monta de novo o programa fonte quando ele mudar", Marca::Desmarcada,
         true, nullptr, &TMainForm::MnuArqRemontarAuto},
        {Arq, "MnuArqNovaFonte", "&Nova Fonte", "Ctrl+N",
         "Abre um programa fonte vazio", N, true,
         &TMainForm::MnuArqNovaFonteClick, nullptr},
        {Arq, nullptr, nullptr, nullptr, nullptr, N, true, nullptr, nullptr},
        {Arq, "MnuArqSair", "Sai&r", "", "Termina o programa", N, true,
         &TMainForm::MnuArqSairClick, nullptr},

        {Edit, "MnuEditIrPara", "&Ir Para...", "Ctrl+I", "Vai para uma posição da memória", N,
         true, &TMainForm::MnuEditIrParaClick, nullptr},
        {Edit, nullptr, nullptr, nullptr, nullptr, N, true, nullptr, nullptr},
        {Edit, "MnuEditZerar", "&Zerar memória...", "Ctrl+Z", "Zera uma região da memória", N,
         true, &TMainForm::MnuEditZerarClick, nullptr},
        {Edit, "MnuEditCopiar", "&Copiar memória...", "", "Copia uma região da memória", N, true,
         &TMainForm::MnuEditCopiarClick, nullptr},
        {Edit, nullptr, nullptr, nullptr, nullptr, N, true, nullptr, nullptr},
        {Edit, "MnuEditDecimal", "&Decimal", "Ctrl+D", "Troca para o modo de edição Decimal",
         Marca::RadioMarcada, true, &TMainForm::SBDecimalClick, &TMainForm::MnuEditDecimal},
        {Edit, "MnuEditHexadecimal", "&Hexadecimal", "Ctrl+H",
         "Troca para o modo de edição Hexadecimal", Marca::Radio, true, &TMainForm::SBHexaClick,
         &TMainForm::MnuEditHexadecimal},

        {Vis, "MnuVisualizarPrograma", "Memória - &Programa", "F11",
         "Exibe / oculta janela de memória do programa", Marca::Marcada, true,
         &TMainForm::MnuVisualizarProgramaClick, &TMainForm::MnuVisualizarPrograma},
        {Vis, "MnuVisualizarDados", "Memória - &Dados", "F12",
         "Exibe / oculta janela de memória dos dados", Marca::Marcada, true,
         &TMainForm::MnuVisualizarDadosClick, &TMainForm::MnuVisualizarDados},
        {Vis, "MnuVisualizarSaida", "Saída", "", "", Marca::Marcada, true,
         &TMainForm::MnuVisualizarSaidaClick, &TMainForm::MnuVisualizarSaida},
        {Vis, "MnuVisualizarFonte", "&Fonte", "Ctrl+E",
         "Exibe a janela do programa fonte", N, true,
         &TMainForm::MnuVisualizarFonteClick, nullptr},
        {Vis, "MnuVisualizarChamadas", "Pil&ha de Chamadas", "Ctrl+K",
         "Exibe as chamadas de sub-rotina ainda ativas", N, true,
         &TMainForm::MnuVisualizarChamadasClick, nullptr},
        {Vis, "MnuVisualizarAvisos", "&Avisos", "Ctrl+Shift+A",
         "Exibe os avisos sobre as execuções do programa", N, true,
         &TMainForm::MnuVisualizarAvisosClick, nullptr},
        {Vis, nullptr, nullptr, nullptr, nullptr, N, true, nullptr, nullptr},
        {Vis, "MnuVisualizarMnemRelat", "Mnemônicos &relativos", "F2",
         "Interpreta os mnemônicos a partir do início da janela", Marca::Marcada, false,
         &TMainForm::MnuVisualizarMnemRelatClick, &TMainForm::MnuVisualizarMnemRelat},

        {Exec, "MnuExecRodar", "&Rodar", "F9", "Roda o programa", N, true,
         &TMainForm::MnuExecRodarClick, &TMainForm::MnuExecRodar},
        {Exec, "MnuExecPasso", "Pa&sso", "F8", "Executa o programa passo a passo", N, true,
         &TMainForm::MnuExecPassoClick, nullptr},
        {Exec, "MnuExecPassarPorCima", "Passar por &Cima", "Ctrl+F8",
         "Um passo; um JSR roda inteiro, como um só passo", N, true,
         &TMainForm::MnuExecPassarPorCimaClick, nullptr},
        {Exec, "MnuExecSairSubrotina", "Sair da Su&b-rotina", "Ctrl+Shift+F8",
         "Roda até o RTS que volta da sub-rotina atual", N, true,
         &TMainForm::MnuExecSairSubrotinaClick, nullptr},
        {Exec, "MnuExecRodarAteCursor", "Rodar até o C&ursor", "F4",
         "Roda até o cursor da janela Fonte ou do programa",
         N, true, &TMainForm::MnuExecRodarAteCursorClick, nullptr},
        {Exec, nullptr, nullptr, nullptr, nullptr, N, true, nullptr, nullptr},
        // Ctrl+P belongs to Carga Parcial: Alterar PC has a key of its own.
        {Exec, "MnuExecAlterarPC", "&Alterar &PC...", "Ctrl+Shift+P", "Altera o conteúdo do PC",
         N, true, &TMainForm::MnuExecAlterarPCClick, nullptr},
        {Exec, "MnuExecZerarPC", "&Zerar PC", "F10", "Zera o PC", N, true,
         &TMainForm::MnuExecZerarPCClick, nullptr},
        {Exec, nullptr, nullptr, nullptr, nullptr, N, true, nullptr, nullptr},
        {Exec, "MnuExecAtualizarRegistradores", "Atualizar Registradores", "",
         "Exibe o valor dos registradores enquanto roda o programa.", Marca::Marcada, true,
         &TMainForm::MnuExecAtualizarRegistradoresClick,
         &TMainForm::MnuExecAtualizarRegistradores},
        {Exec, "MnuExecContarInterrup", "Habilitar Contadores de Interrupção", "",
         "Conta pedidos de interrupção enquanto roda o programa.", Marca::Desmarcada, true,
         &TMainForm::MnuExecContarInterrupClick, &TMainForm::MnuExecContarInterrup},
        {Exec, "MnuExecZerarInterrup", "Zerar Contadores de Interrupção", "",
         "Zera contadores de pedidos de interrupção.", N, true,
         &TMainForm::MnuExecZerarInterrupClick, &TMainForm::MnuExecZerarInterrup},
        {Exec, nullptr, nullptr, nullptr, nullptr, N, true, nullptr, nullptr},
        {Exec, "MnuExecHabilitarCompat", "Habilitar Modo de Compatibilidade (Kwarp16)", "",
         "Desabilita o sistema de interrupção.", Marca::Desmarcada, true,
         &TMainForm::MnuExecHabilitarCompatClick, &TMainForm::MnuExecHabilitarCompat},
        {Exec, nullptr, nullptr, nullptr, nullptr, N, true, nullptr, nullptr},
        // Enabled while there is history and no run.
        {Exec, "MnuExecVoltarPasso", "&Voltar Passo", "Shift+F8",
         "Desfaz a última instrução executada", N, false, &TMainForm::MnuExecVoltarPassoClick,
         &TMainForm::MnuExecVoltarPasso},
        {Exec, "MnuExecVoltarNPassos", "Voltar &N Passos...", "",
         "Desfaz as últimas instruções executadas", N, false,
         &TMainForm::MnuExecVoltarNPassosClick, &TMainForm::MnuExecVoltarNPassos},
        {Exec, "MnuExecGuardarHistorico", "&Guardar Histórico", "",
         "Guarda as instruções executadas para voltar", Marca::Marcada, true,
         &TMainForm::MnuExecGuardarHistoricoClick, &TMainForm::MnuExecGuardarHistorico},
        {Exec, "MnuExecLimiteHistorico", "&Limite do Histórico...", "",
         "Memória usada pelo histórico, em MiB", N, true,
         &TMainForm::MnuExecLimiteHistoricoClick, nullptr},
        {Exec, nullptr, nullptr, nullptr, nullptr, N, true, nullptr, nullptr},
        {Exec, "MnuExecWatchpoints", "&Watchpoints...", "",
         "Lista, acrescenta e remove watchpoints", N, true, &TMainForm::MnuExecWatchpointsClick,
         nullptr},
        {Exec, "MnuExecGravarRastro", "Gravar Ras&tro...", "",
         "Grava em um arquivo cada instrução executada", Marca::Desmarcada, true,
         &TMainForm::MnuExecGravarRastroClick, &TMainForm::MnuExecGravarRastro},
        {Exec, "MnuExecLimiteRastro", "Li&mite do Rastro...", "",
         "Quantas linhas o próximo rastro guarda", N, true,
         &TMainForm::MnuExecLimiteRastroClick, nullptr},
        {Exec, "MnuExecAvisos", "Avis&os", "",
         "Avisa do que o programa faz de suspeito", Marca::Marcada, true,
         &TMainForm::MnuExecAvisosClick, &TMainForm::MnuExecAvisos},
        {Exec, nullptr, nullptr, nullptr, nullptr, N, true, nullptr, nullptr},
        {Exec, "MnuExecAlternarBreakpoint", "Alternar Brea&kpoint", "Ctrl+B",
         "Põe ou tira o breakpoint da linha do cursor",
         N, true, &TMainForm::MnuExecAlternarBreakpointClick, nullptr},
        {Exec, "MnuExecBreakpoints", "L&ista de Breakpoints...", "Ctrl+Shift+B",
         "Lista e remove os breakpoints", N, true, &TMainForm::MnuExecBreakpointsClick, nullptr},

        {Ajuda, "MnuHelpSobre", "&Sobre...", "", "Informações sobre o programa", N, true,
         &TMainForm::MnuHelpSobreClick, nullptr},
        {Ajuda, "MnuHelpConjunto", "&Conjunto de Instruções", "F1",
         "Referência das instruções da máquina", N, true,
         &TMainForm::MnuHelpConjuntoClick, nullptr},
    };

    QMenuBar* barra = menuBar();
    FMontagem = new TMontagemPrograma(FMaquina, FPainel, FDialogos, this);
    connect(FMontagem, &TMontagemPrograma::Montado, this, &TMainForm::SelecionaMontado);
    // An error chosen in the list: its line in the Fonte window.
    connect(FMontagem, &TMontagemPrograma::ErroEscolhido, this, [this](const std::string& arquivo, int linha, int coluna) {
        TFonteForm& fonte = Fonte();
        if (fonte.Arquivo() != arquivo && !fonte.Editor()->document()->isModified() && !fonte.Abre(arquivo)) return;
        if (fonte.Arquivo() != arquivo) return; // edits of another source are not lost
        MnuVisualizarFonteClick();
        fonte.MostraLinha(linha, coluna);
    });
    std::vector<QMenu*> menus;
    for (const DefinicaoMenu& d : Menus) {
        QMenu* menu = barra->addMenu(Texto(d.Titulo));
        menu->setObjectName(Texto(d.Nome));
        menu->menuAction()->setObjectName(Texto(d.Nome));
        menu->menuAction()->setStatusTip(Texto(d.Hint));
        menus.push_back(menu);
    }
    auto* bases = new QActionGroup(this);
    bases->setExclusive(true);
    for (const Item& i : itens) {
        QMenu* menu = menus[static_cast<size_t>(i.Menu)];
        if (!i.Nome) {
            menu->addSeparator();
            continue;
        }
        QAction* acao = menu->addAction(Texto(i.Titulo));
        acao->setObjectName(Texto(i.Nome));
        if (*i.Atalho) {
            acao->setShortcut(QKeySequence(Texto(i.Atalho)));
            // The menu's keys work from every window of the program, entry fields included.
            acao->setShortcutContext(Qt::ApplicationShortcut);
        }
        acao->setStatusTip(Texto(i.Hint));
        if (i.Check != Marca::Nenhuma) {
            acao->setCheckable(true);
            acao->setChecked(i.Check == Marca::Marcada || i.Check == Marca::RadioMarcada);
            if (i.Check == Marca::Radio || i.Check == Marca::RadioMarcada) bases->addAction(acao);
        }
        acao->setEnabled(i.Habilitado);
        if (i.AoEscolher) connect(acao, &QAction::triggered, this, i.AoEscolher);
        if (i.Membro) this->*i.Membro = acao;
    }
    // Watching the source follows the check mark however it is set.
    connect(MnuArqRemontarAuto, &QAction::toggled, FMontagem,
            &TMontagemPrograma::MnuArqRemontarAutoClick);
    connect(FMontagem, &TMontagemPrograma::ObservacaoPerdida, MnuArqRemontarAuto,
            [this] { MnuArqRemontarAuto->setChecked(false); });
}

} // namespace kwarp16
