// The main window: its state at start-up, the menu, the status line, the number base, the
// companions' placement and visibility, and closing.
#include "JanelaPrincipal.h"
#include "components/Bits.h"
#include "components/Led.h"
#include "files/ArquivoMemoria.h"
#include "ui/DadosForm.h"
#include "ui/DisplayForm.h"
#include "ui/ProgramaForm.h"

#include <QFrame>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QStatusTipEvent>
#include <QToolButton>
#include <algorithm>
#include <filesystem>
#include <map>
#include <vector>

namespace kwarp16::teste {
namespace {

using JanelaInicio = JanelaPrincipal;

TEST_F(JanelaInicio, CriadaComBaseDecimalLedsApagadosETamanhoFixo) {
    EXPECT_EQ(Form->windowTitle(), "Kwarp 16i");
    EXPECT_EQ(Status(), "Kwarp 16");
    EXPECT_EQ(Form->centralWidget()->size(), QSize(298, 350));
    EXPECT_EQ(Form->minimumSize(), Form->maximumSize()) << "the window is not resizable";
    EXPECT_EQ(Form->pos().x(), 354);
    EXPECT_TRUE(M->BaseDecimal);
    EXPECT_TRUE(Acao("MnuEditDecimal")->isChecked());
    EXPECT_TRUE(Controle<QToolButton>("SBDecimal")->isChecked());
    EXPECT_FALSE(Controle<QToolButton>("SBHexa")->isChecked());
    for (const char* lcd : {"LcdR0", "LcdR6", "LcdR7", "LcdAcessos", "LcdInstrucoes"}) {
        EXPECT_EQ(Valor(lcd), "0") << lcd;
        EXPECT_EQ(Controle<TLcd>(lcd)->Places(), 5) << lcd;
    }
    for (const char* led : {"LedN", "LedZ", "LedV", "LedC", "LedI"})
        EXPECT_FALSE(Controle<TLed>(led)->Lit()) << led;
    EXPECT_TRUE(Dlg.Perguntas.empty() && Dlg.Avisos.empty()) << "no batch without -p";
}

TEST_F(JanelaInicio, PrimeiraExibicaoReiniciaAMaquina) {
    M->Memoria[100] = 7;
    M->Reg[3] = 9;
    Mostra();
    EXPECT_EQ(M->Memoria[100], 0);
    EXPECT_EQ(M->Breakpoint, 65535);
    EXPECT_EQ(Valor("LcdR3"), "0");
    EXPECT_TRUE(Controle<TLed>("LedZ")->Lit()) << "reset leaves Z set";
    EXPECT_EQ(Controle<QLineEdit>("EditMnem")->text(), "NOP");
    // A second showing (after minimising) does not reset again.
    M->Memoria[100] = 7;
    Form->hide();
    Form->show();
    EXPECT_EQ(M->Memoria[100], 7);
}

// The menu as the user sees it: items in order, captions, shortcuts, hints and marks.
TEST_F(JanelaInicio, MenuCompleto) {
    struct Item {
        const char* Nome; // "-" for a separator
        const char* Caption;
        const char* Atalho;
        const char* Hint;
        int Marca; // -1 not a check item, 0 unchecked, 1 checked
        bool Habilitado;
    };
    const std::vector<std::pair<const char*, std::vector<Item>>> menus = {
        {"MnuArquivo",
         {{"MnuArqCarregar", "&Carregar...", "Ctrl+C", "Carrega um arquivo de memória", -1, true},
          {"MnuArqCargaParcial", "Carga &Parcial...", "Ctrl+P", "Carrega parcialmente um arquivo",
           -1, true},
          {"MnuArqSalvar", "&Salvar...", "Ctrl+S", "Salva a memória em um arquivo .MEM", -1, true},
          {"MnuArqSalvarTexto", "Salvar &Texto...", "Ctrl+T", "Salva a memória em um arquivo texto",
           -1, true},
          {"-", "", "", "", -1, true},
          {"MnuArqMontar", "&Montar Programa...", "Ctrl+M",
           "Monta um programa fonte e o carrega na memória", -1, true},
          {"MnuArqRemontar", "R&emontar", "F5", "Monta de novo o último programa fonte", -1, true},
          {"MnuArqRemontarAuto", "Remontar &Automaticamente", "",
           "Monta de novo o programa fonte quando ele mudar", 0, true},
          {"MnuArqNovaFonte", "&Nova Fonte", "Ctrl+N", "Abre um programa fonte vazio", -1, true},
          {"-", "", "", "", -1, true},
          {"MnuArqSair", "Sai&r", "", "Termina o programa", -1, true}}},
        {"MnuEditar",
         {{"MnuEditIrPara", "&Ir Para...", "Ctrl+I", "Vai para uma posição da memória", -1, true},
          {"-", "", "", "", -1, true},
          {"MnuEditZerar", "&Zerar memória...", "Ctrl+Z", "Zera uma região da memória", -1, true},
          {"MnuEditCopiar", "&Copiar memória...", "", "Copia uma região da memória", -1, true},
          {"-", "", "", "", -1, true},
          {"MnuEditDecimal", "&Decimal", "Ctrl+D", "Troca para o modo de edição Decimal", 1, true},
          {"MnuEditHexadecimal", "&Hexadecimal", "Ctrl+H",
           "Troca para o modo de edição Hexadecimal", 0, true}}},
        {"MnuVisualizar",
         {{"MnuVisualizarPrograma", "Memória - &Programa", "F11",
           "Exibe / oculta janela de memória do programa", 1, true},
          {"MnuVisualizarDados", "Memória - &Dados", "F12",
           "Exibe / oculta janela de memória dos dados", 1, true},
          {"MnuVisualizarSaida", "Saída", "", "", 1, true},
          {"MnuVisualizarFonte", "&Fonte", "Ctrl+E", "Exibe a janela do programa fonte",
           -1, true},
          {"MnuVisualizarChamadas", "Pil&ha de Chamadas", "Ctrl+K",
           "Exibe as chamadas de sub-rotina ainda ativas", -1, true},
          {"MnuVisualizarAvisos", "&Avisos", "Ctrl+Shift+A",
           "Exibe os avisos sobre as execuções do programa", -1, true},
          {"-", "", "", "", -1, true},
          {"MnuVisualizarMnemRelat", "Mnemônicos &relativos", "F2",
           "Interpreta os mnemônicos a partir do início da janela", 1, false}}},
        {"MnuExecutar",
         {{"MnuExecRodar", "&Rodar", "F9", "Roda o programa", -1, true},
          {"MnuExecPasso", "Pa&sso", "F8", "Executa o programa passo a passo", -1, true},
          {"MnuExecPassarPorCima", "Passar por &Cima", "Ctrl+F8",
           "Um passo; um JSR roda inteiro, como um só passo", -1, true},
          {"MnuExecSairSubrotina", "Sair da Su&b-rotina", "Ctrl+Shift+F8",
           "Roda até o RTS que volta da sub-rotina atual", -1, true},
          {"MnuExecRodarAteCursor", "Rodar até o C&ursor", "F4",
           "Roda até o cursor da janela Fonte ou do programa", -1, true},
          {"-", "", "", "", -1, true},
          // Ctrl+P is Carga Parcial's.
          {"MnuExecAlterarPC", "&Alterar &PC...", "Ctrl+Shift+P", "Altera o conteúdo do PC", -1,
           true},
          {"MnuExecZerarPC", "&Zerar PC", "F10", "Zera o PC", -1, true},
          {"-", "", "", "", -1, true},
          {"MnuExecAtualizarRegistradores", "Atualizar Registradores", "",
           "Exibe o valor dos registradores enquanto roda o programa.", 1, true},
          {"MnuExecContarInterrup", "Habilitar Contadores de Interrupção", "",
           "Conta pedidos de interrupção enquanto roda o programa.", 0, true},
          {"MnuExecZerarInterrup", "Zerar Contadores de Interrupção", "",
           "Zera contadores de pedidos de interrupção.", -1, true},
          {"-", "", "", "", -1, true},
          {"MnuExecHabilitarCompat", "Habilitar Modo de Compatibilidade (Kwarp16)", "",
           "Desabilita o sistema de interrupção.", 0, true},
          {"-", "", "", "", -1, true},
          // Nothing to undo yet.
          {"MnuExecVoltarPasso", "&Voltar Passo", "Shift+F8",
           "Desfaz a última instrução executada", -1, false},
          {"MnuExecVoltarNPassos", "Voltar &N Passos...", "",
           "Desfaz as últimas instruções executadas", -1, false},
          {"MnuExecGuardarHistorico", "&Guardar Histórico", "",
           "Guarda as instruções executadas para voltar", 1, true},
          {"MnuExecLimiteHistorico", "&Limite do Histórico...", "",
           "Memória usada pelo histórico, em MiB", -1, true},
          {"-", "", "", "", -1, true},
          {"MnuExecWatchpoints", "&Watchpoints...", "", "Lista, acrescenta e remove watchpoints",
           -1, true},
          {"MnuExecGravarRastro", "Gravar Ras&tro...", "",
           "Grava em um arquivo cada instrução executada", 0, true},
          {"MnuExecLimiteRastro", "Li&mite do Rastro...", "",
           "Quantas linhas o próximo rastro guarda", -1, true},
          {"MnuExecAvisos", "Avis&os", "", "Avisa do que o programa faz de suspeito", 1, true},
          {"-", "", "", "", -1, true},
          {"MnuExecAlternarBreakpoint", "Alternar Brea&kpoint", "Ctrl+B",
           "Põe ou tira o breakpoint da linha do cursor", -1, true},
          {"MnuExecBreakpoints", "L&ista de Breakpoints...", "Ctrl+Shift+B",
           "Lista e remove os breakpoints", -1, true}}},
        {"MnuHelp",
         {{"MnuHelpSobre", "&Sobre...", "", "Informações sobre o programa", -1, true},
          {"MnuHelpConjunto", "&Conjunto de Instruções", "F1",
           "Referência das instruções da máquina", -1, true}}},
    };
    const std::map<std::string, std::pair<const char*, const char*>> titulos = {
        {"MnuArquivo", {"&Arquivo", "Operações com arquivos"}},
        {"MnuEditar", {"&Editar", "Modo de edição, Ir Para..., Zerar memória, etc."}},
        {"MnuVisualizar", {"&Visualizar", "Exibe / oculta janelas"}},
        {"MnuExecutar", {"E&xecutar", "Opções de execução"}},
        {"MnuHelp", {"&?", "Ajuda"}},
    };
    const QList<QAction*> barra = Form->menuBar()->actions();
    ASSERT_EQ(barra.size(), static_cast<qsizetype>(menus.size()));
    std::map<QKeySequence, std::string> atalhos;
    for (size_t i = 0; i < menus.size(); ++i) {
        const auto& [nome, itens] = menus[i];
        QMenu* menu = barra[i]->menu();
        ASSERT_TRUE(menu) << nome;
        EXPECT_EQ(menu->objectName().toStdString(), nome);
        EXPECT_EQ(menu->title().toStdString(), titulos.at(nome).first);
        EXPECT_EQ(barra[i]->statusTip().toStdString(), titulos.at(nome).second);
        const QList<QAction*> acoes = menu->actions();
        ASSERT_EQ(acoes.size(), static_cast<qsizetype>(itens.size())) << nome;
        for (size_t k = 0; k < itens.size(); ++k) {
            const Item& e = itens[k];
            QAction* a = acoes[k];
            if (std::string(e.Nome) == "-") {
                EXPECT_TRUE(a->isSeparator()) << nome << " item " << k;
                continue;
            }
            EXPECT_EQ(a->objectName().toStdString(), e.Nome);
            EXPECT_EQ(a->text().toStdString(), e.Caption) << e.Nome;
            EXPECT_EQ(a->shortcut(), QKeySequence(QString::fromUtf8(e.Atalho))) << e.Nome;
            EXPECT_EQ(a->statusTip().toStdString(), e.Hint) << e.Nome;
            EXPECT_EQ(a->isCheckable(), e.Marca >= 0) << e.Nome;
            if (e.Marca >= 0) {
                EXPECT_EQ(a->isChecked(), e.Marca == 1) << e.Nome;
            }
            EXPECT_EQ(a->isEnabled(), e.Habilitado) << e.Nome;
            // Two items with one key would make Qt run neither; a key shown after the caption
            // but bound elsewhere would do what the other item says.
            QKeySequence tecla = a->shortcut();
            if (a->text().contains(QLatin1Char('\t')))
                tecla = QKeySequence(a->text().section(QLatin1Char('\t'), 1));
            if (!tecla.isEmpty()) {
                EXPECT_TRUE(atalhos.emplace(tecla, e.Nome).second)
                    << e.Nome << " shares its key with " << atalhos[tecla];
            }
        }
    }
}

TEST_F(JanelaInicio, BotoesComDicasQueNaoVaoALinhaDeStatus) {
    const std::pair<const char*, const char*> botoes[] = {{"SBDecimal", "Decimal (Ctrl-D)"},
                                                          {"SBHexa", "Hexadecimal (Ctrl-H)"},
                                                          {"SBRodar", "Rodar (F9)"},
                                                          {"SBPasso", "Passo-a-passo (F8)"}};
    for (const auto& [nome, dica] : botoes) {
        auto* b = Controle<QToolButton>(nome);
        EXPECT_EQ(b->toolTip().toStdString(), dica);
        EXPECT_TRUE(b->statusTip().isEmpty()) << nome;
        EXPECT_EQ(b->geometry().y(), 220) << nome;
    }
}

using LinhaDeStatus = JanelaPrincipal;

TEST_F(LinhaDeStatus, MensagemEmNegritoDicaNormalEVoltaAoOk) {
    Form->MostraMensagem(QStringLiteral("ERRO: teste."));
    EXPECT_EQ(Status(), "ERRO: teste.");
    EXPECT_TRUE(StatusNegrito());
    // A menu item's hint reaches the status line through Qt's status tips.
    Acao("MnuExecZerarPC")->showStatusText(Form.get());
    EXPECT_EQ(Status(), "Zera o PC");
    EXPECT_FALSE(StatusNegrito());
    // So does the hint of a control of any window of the program.
    QWidget outra;
    QStatusTipEvent dica(QStringLiteral("Dica de outra janela"));
    QApplication::sendEvent(&outra, &dica);
    EXPECT_EQ(Status(), "Dica de outra janela");

    Form->MostraMensagem(QStringLiteral("HLT atingido. Execução terminada."));
    Form->TimerStatusTimer();
    EXPECT_EQ(Status(), "Ok.");
    EXPECT_FALSE(StatusNegrito());
    M->Rodando = true;
    Form->TimerStatusTimer();
    EXPECT_EQ(Status(), "Rodando...");
    M->Rodando = false;
}

using BaseNumerica = JanelaPrincipal;

TEST_F(BaseNumerica, HexadecimalMudaAsCasasDosRegistradoresNaoDosContadores) {
    M->Reg[0] = 65535;
    M->Reg[7] = 4096;
    M->ContAcessos = 123456;
    Acao("MnuEditHexadecimal")->trigger();
    EXPECT_FALSE(M->BaseDecimal);
    EXPECT_EQ(Valor("LcdR0"), "FFFF");
    EXPECT_EQ(Valor("LcdR7"), "1000");
    for (int i = 0; i < 8; ++i) {
        const std::string nome = "LcdR" + std::to_string(i);
        EXPECT_EQ(Controle<TLcd>(nome.c_str())->Places(), 4) << nome;
    }
    EXPECT_EQ(Valor("LcdAcessos"), "123456") << "the counters stay decimal";
    EXPECT_EQ(Controle<TLcd>("LcdAcessos")->Places(), 5);
    EXPECT_TRUE(Controle<QToolButton>("SBHexa")->isChecked());
    EXPECT_FALSE(Controle<QToolButton>("SBDecimal")->isChecked());

    QTest::mouseClick(Controle<QToolButton>("SBDecimal"), Qt::LeftButton);
    EXPECT_TRUE(M->BaseDecimal);
    EXPECT_TRUE(Acao("MnuEditDecimal")->isChecked());
    EXPECT_FALSE(Acao("MnuEditHexadecimal")->isChecked());
    EXPECT_EQ(Valor("LcdR0"), "65535");
    EXPECT_EQ(Controle<TLcd>("LcdR0")->Places(), 5);

    // The base already in force: it stays, and the views are refreshed.
    M->Reg[1] = 12;
    Acao("MnuEditDecimal")->trigger();
    EXPECT_TRUE(Acao("MnuEditDecimal")->isChecked());
    EXPECT_TRUE(M->BaseDecimal);
    EXPECT_EQ(Valor("LcdR1"), "12");
}

TEST_F(BaseNumerica, AtualizaTudoMostraOEstadoDaMaquina) {
    M->Reg[2] = 0x8001;
    M->FlagN = 1;
    M->FlagC = 1;
    M->Memoria[EndStatusInt] = 0x80;
    M->ContInstrucoes = 1234567; // the readout shows its last five digits
    Form->AtualizaTudo();
    EXPECT_EQ(Valor("LcdR2"), "32769");
    EXPECT_EQ(Controle<TBits>("BitsR2")->Value(), 0x8001);
    EXPECT_EQ(Valor("LcdInstrucoes"), "1234567");
    const std::pair<const char*, bool> leds[] = {
        {"LedN", true}, {"LedZ", false}, {"LedV", false}, {"LedC", true}, {"LedI", true}};
    for (const auto& [led, aceso] : leds)
        EXPECT_EQ(Controle<TLed>(led)->Lit(), aceso) << led;
}

// The companions: placed around the main window, shown and hidden from Visualizar.
TEST_F(JanelasCompanheiras, ExibidasNaPrimeiraExibicaoESeguemAJanelaPrincipal) {
    Mostra();
    EXPECT_TRUE(Programa->isVisible() && Dados->isVisible() && Display->isVisible());
    const int p = Programa->Largura();
    Form->move(p + 30, 20);
    QApplication::processEvents();
    const QRect f = Form->frameGeometry();
    // The display goes below the lowest of the three windows aligned at the top.
    const int base = std::max({f.bottom(), Programa->frameGeometry().bottom(),
                               Dados->frameGeometry().bottom()});
    EXPECT_EQ(Display->pos(), QPoint(f.left() - p - 2, base + 1 + 2));
    EXPECT_EQ(Dados->pos(), QPoint(f.left() + f.width() + 2, f.top()));
    EXPECT_EQ(Programa->pos(), QPoint(f.left() - p - 2, f.top()));
    // No window covers another.
    const QWidget* janelas[] = {Form.get(), Programa.get(), Dados.get(), Display.get()};
    for (const QWidget* a : janelas) {
        for (const QWidget* b : janelas) {
            if (a == b) continue;
            EXPECT_FALSE(a->frameGeometry().intersects(b->frameGeometry()))
                << a->windowTitle().toStdString() << " / " << b->windowTitle().toStdString();
        }
    }
    // Moving a companion alone leaves the others where they are.
    const QPoint dados = Dados->pos();
    Display->move(10, 10);
    QApplication::processEvents();
    EXPECT_EQ(Dados->pos(), dados);
}

TEST_F(JanelasCompanheiras, VisualizarAlternaCadaJanelaEFechamentoDesmarca) {
    Mostra();
    const std::pair<const char*, QWidget*> itens[] = {{"MnuVisualizarPrograma", Programa.get()},
                                                      {"MnuVisualizarDados", Dados.get()},
                                                      {"MnuVisualizarSaida", Display.get()}};
    for (const auto& [nome, janela] : itens) {
        Acao(nome)->trigger();
        EXPECT_FALSE(Acao(nome)->isChecked()) << nome;
        EXPECT_FALSE(janela->isVisible()) << nome;
        Acao(nome)->trigger();
        EXPECT_TRUE(Acao(nome)->isChecked()) << nome;
        EXPECT_TRUE(janela->isVisible()) << nome;
    }
    // F11 twice, as the user does it.
    QTest::keyClick(Form.get(), Qt::Key_F11);
    EXPECT_FALSE(Programa->isVisible());
    QTest::keyClick(Form.get(), Qt::Key_F11);
    EXPECT_TRUE(Programa->isVisible());
    EXPECT_TRUE(Acao("MnuVisualizarPrograma")->isChecked());

    emit Dados->Fechada();
    EXPECT_FALSE(Acao("MnuVisualizarDados")->isChecked());
}

TEST_F(JanelasCompanheiras, AltBLevaAoCampoDoBreakpoint) {
    Mostra();
    QTest::keyClick(Form.get(), Qt::Key_B, Qt::AltModifier);
    // The program window is activated first (the main window was active).
    EXPECT_TRUE(QTest::qWaitFor([] {
        return QApplication::focusWidget() && QApplication::focusWidget()->objectName() == "EditBP";
    })) << "focus on "
        << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString()
                                        : "nothing");
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    EXPECT_EQ(QApplication::focusWidget()->window(), Programa.get());
}

TEST_F(JanelasCompanheiras, JanelaAtivadaPorUltimo) {
    emit Programa->Ativada();
    EXPECT_TRUE(Form->JanelaProgramaAtiva());
    emit Dados->Ativada();
    EXPECT_FALSE(Form->JanelaProgramaAtiva());
}

using Fechamento = JanelaPrincipal;

TEST_F(Fechamento, PerguntaSobreMemoriaModificada) {
    const TPastaTemporaria pasta;
    const std::string arquivo = pasta / "saida.mem";
    struct Caso {
        const char* Nome;
        bool Modificada;
        std::optional<Resposta> Pergunta;
        std::optional<std::string> Arquivo; // the save dialog's answer, when asked
        bool Fecha;
    };
    const Caso casos[] = {
        {"nada modificado", false, {}, {}, true},
        {"salva e fecha", true, Resposta::Sim, arquivo, true},
        {"salvar cancelado", true, Resposta::Sim, std::nullopt, false},
        {"não salva", true, Resposta::Nao, {}, true},
        {"cancela", true, Resposta::Cancelar, {}, false},
    };
    for (const Caso& c : casos) {
        auto form = std::make_unique<TMainForm>(*M, Dlg);
        form->show();
        std::filesystem::remove(arquivo);
        Dlg.Perguntas.clear();
        M->MemoriaModificada = c.Modificada;
        M->Rodando = true;
        if (c.Pergunta) Dlg.RespostasConfirma.push_back(*c.Pergunta);
        if (c.Pergunta == Resposta::Sim) Dlg.RespostasArquivo.push_back(c.Arquivo);
        EXPECT_EQ(form->close(), c.Fecha) << c.Nome;
        EXPECT_EQ(M->Rodando, !c.Fecha) << c.Nome << ": a close that goes ahead ends the run";
        EXPECT_EQ(Dlg.Perguntas.size(), c.Pergunta ? 1u : 0u) << c.Nome;
        if (c.Pergunta) {
            EXPECT_EQ(Dlg.Perguntas[0].Texto, "A memória foi modificada. Deseja salvá-la ?");
        }
        EXPECT_EQ(std::filesystem::exists(arquivo), c.Arquivo.has_value()) << c.Nome;
        M->Rodando = false;
    }
}

} // namespace
} // namespace kwarp16::teste
