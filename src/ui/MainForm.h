// The main window: the simulator's front panel with the registers, flags, counters and the
// current instruction, the status line, the menu and the execution commands. It places the
// program, data and display windows around itself.
#pragma once

#include "codetools/Avisos.h"
#include "files/ComandosMemoria.h"
#include "machine/Depuracao.h"
#include "machine/Painel.h"
#include "ui/GravacaoRastro.h"
#include "ui/PainelQt.h"

#include <QMainWindow>
#include <QPointer>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QAction;
class QActionGroup;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QTimer;
class QToolButton;

namespace kwarp16 {

struct Maquina;
class TBits;
class TDadosForm;
class TDisplayForm;
class TLcd;
class TLed;
class TMontagemPrograma;
class TFonteForm;
class TAvisosForm;
class TChamadasForm;
class TProgramaForm;
class TReferenciaForm;
class TSalvarTextoForm;
class TSobreForm;

class TMainForm : public QMainWindow {
    Q_OBJECT
  public:
    // argumentos: the program's command-line arguments without its own name, for the batch
    // mode's check.
    TMainForm(Maquina& m, Dialogos& dialogos, const std::vector<std::string>& argumentos = {},
              QWidget* parent = nullptr);
    ~TMainForm() override;

    PainelQt& Painel() { return FPainel; }
    // The history, watchpoints and trace of the runs and steps made from this window.
    Depurador& Depuracao() { return FDepurador; }
    // What Gravar Rastro opens the chosen file with.
    void DefineFabricaRastro(FabricaRastro fabrica) { FFabricaRastro = std::move(fabrica); }
    // The batch ran during creation: the program ends without showing its windows.
    bool FimSolicitado() const { return FFimSolicitado; }
    // Loads the file named on the command line as Arquivo > Carregar would.
    void AbreArquivo(const std::string& caminho);
    // The companions and the about box, once they exist.
    void DefineJanelas(TProgramaForm* programa, TDadosForm* dados, TDisplayForm* display,
                       TSobreForm* sobre = nullptr);
    // The region dialog of Salvar Texto, created last of all windows.
    void DefineSalvarTexto(TSalvarTextoForm* salvarTexto);
    // True when the program window was activated more recently than the data window.
    bool JanelaProgramaAtiva() const { return FJanelaProgramaAtiva; }
    // How many events the program's objects have been given so far.
    uint64_t EventosVistos() const { return FEventosVistos; }

    // The front-panel operations.
    void MostraMensagem(const QString& texto);
    void MostraHint(const QString& hint);
    void MostraStatus(const QString& texto);
    // Refreshes every window (through the front panel, whose signals they follow).
    void AtualizaTudo();
    void AtualizaPC();

    // What the run loop does on this window.
    void MarcaExecucao();
    void DesmarcaExecucao();
    void AtualizaRegistradores(); // registers, counters, flags and IS during a run
    bool AtualizarRegistradoresMarcado() const;
    bool ContadoresHabilitados() const;
    void IniciaTimerCPU(int milissegundos);
    void ParaTimerCPU();
    void MostraEstatisticas(const std::string& texto);

  public slots:
    // Number base and Visualizar.
    void MnuHexDecClick(QAction* item);
    void SBDecimalClick();
    void SBHexaClick();
    void MnuVisualizarProgramaClick();
    void MnuVisualizarDadosClick();
    void MnuVisualizarSaidaClick();
    void MnuVisualizarMnemRelatClick();
    void MnuHelpSobreClick();
    // The instruction set reference; from the Programa window, at its selected row's instruction.
    void MnuHelpConjuntoClick();
    void MnuVisualizarFonteClick();
    void MnuArqNovaFonteClick();

    // Arquivo and Editar.
    void MnuArqCarregarClick();
    void MnuArqCargaParcialClick();
    void MnuArqSalvarClick();
    void MnuArqSalvarTextoClick();
    void MnuArqSairClick();
    void MnuArqMontarClick();
    void MnuArqRemontarClick();
    void SelecionaMontado(int endereco); // a source was assembled into memory
    void MnuEditIrParaClick();
    void MnuEditZerarClick();
    void MnuEditCopiarClick();

    // Executar.
    void MnuExecRodarClick();
    void MnuExecPassoClick();
    void MnuExecAlterarPCClick();
    void MnuExecZerarPCClick();
    void AlterarRegsClick(int registrador);
    void MnuExecAtualizarRegistradoresClick();
    void MnuExecContarInterrupClick();
    void MnuExecZerarInterrupClick();
    void MnuExecHabilitarCompatClick();
    void MnuExecVoltarPassoClick();
    void MnuExecVoltarNPassosClick();
    void MnuExecGuardarHistoricoClick();
    void MnuExecLimiteHistoricoClick();
    void MnuExecWatchpointsClick();
    void MnuExecGravarRastroClick();
    void MnuExecLimiteRastroClick();
    // Debugging by the program's structure: step over a JSR, step out of the subroutine, run
    // to the cursor (the Fonte window's line, or the Programa window's row), the breakpoints
    // there and their list, the calls still live.
    void MnuExecPassarPorCimaClick();
    void MnuExecSairSubrotinaClick();
    void MnuExecRodarAteCursorClick();
    void MnuExecAlternarBreakpointClick();
    void MnuExecBreakpointsClick();
    void MnuVisualizarChamadasClick();
    // The warnings a teacher would give about the runs (Executar > Avisos, kept in the
    // settings, on at first) and their list (Visualizar > Avisos).
    void MnuExecAvisosClick();
    void MnuVisualizarAvisosClick();
    // The machine was changed by hand or by a command, not by instructions: the history no
    // longer leads back from it.
    void MaquinaAlterada();
    void TimerCPUTimer();
    void TimerStatusTimer();

  signals:
    // The window closed: the program ends.
    void Encerrada();

  protected:
    bool event(QEvent* evento) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void showEvent(QShowEvent* evento) override;
    void moveEvent(QMoveEvent* evento) override;
    void keyPressEvent(QKeyEvent* evento) override;
    void closeEvent(QCloseEvent* evento) override;

  private:
    void FormCreate(const std::vector<std::string>& argumentos);
    void FormShow();
    void MoveJanelas();
    bool FormKeyDown(QKeyEvent* evento);
    void FormKeyPress(const QString& texto);
    bool FormCloseQuery();
    // A dialog of the program opened or closed.
    void DialogoMudou(QWidget* dialogo, bool aberto);

    // Building the window.
    void ConstroiControles();
    void ConstroiMenu();
    QGroupBox* NovoGrupo(const QString& nome, const QString& titulo, int x, int y, int largura,
                         int altura);
    TLcd* NovoLcd(QWidget* dono, const QString& nome, int x, int y, int largura, int altura);
    TLed* NovoLed(QWidget* dono, const QString& nome, int x, int y);

    // This window's part of a refresh.
    void MostraTudo();
    void MostraPC();
    void MostraContadores();
    void DefinePlaces(int casas);
    void AtualizaCorR7(bool linhaDoPC);
    void TrocaVisibilidade(QAction* item, QWidget* janela);
    void AlteraValor(const std::string& titulo, const std::string& pergunta, int registrador);
    // A number typed into an input box: nothing for a blank answer; for one that is not a
    // number from minimo to maximo, nothing and the error in the status line.
    std::optional<int32_t> ValorDigitado(const std::string& resposta, bool decimal,
                                         int32_t minimo, int32_t maximo);
    // The Depurador as the settings and the menu have it.
    void IniciaDepuracao();
    // Runs a command; when it changed the machine, the history is cleared.
    void Altera(const std::function<void()>& comando);
    // Voltar Passo and Voltar N Passos.
    void VoltaPassos(size_t n);
    // The history items are enabled while there is history and no run.
    void AtualizaItensHistorico();
    void TerminaRastro();
    void EntregaRastro();
    // The address the cursor commands act on: the Fonte window's line when it is the active
    // window, else the Programa window's row; nothing (said) when the line has none.
    std::optional<uint16_t> EnderecoDoCursor();
    // The keyboard where a command leaves it.
    void ConcluiComando();
    // A run that ends at a target of the Depurador, or a single step.
    void RodaAteAlvo(const Alvo& alvo);
    // After a breakpoint was set or cleared anywhere.
    void PontosMudaram();
    // Shows an address: its row in the Programa window, its line in the Fonte window.
    void VaiPara(uint16_t endereco);
    // The calls are followed while the Fonte window or the Pilha de Chamadas is open.
    void AcompanhaChamadas();
    void AtualizaChamadas();
    QPointer<TChamadasForm> FChamadas;
    bool FChamadasDesdeACarga = false; // followed since the program was last loaded
    // The warnings. After a load they start afresh from memory as the load left it (with
    // the source's map when a source was loaded); before each run or step, the bytes changed
    // since the last one ended (by hand, by a command) count as written.
    void RecomecaAvisos(const MapaFonte* mapa);
    void PreparaAvisos();
    void GuardaMemoriaAvisos();
    // The trace file and the warnings, as the Depurador is to see them.
    void LigaObservadores();
    // After a run or a step: new warnings open the list beside the program's windows.
    void MostraAvisos(bool novos);
    void ConcluiAvisos(); // GuardaMemoriaAvisos, then MostraAvisos(true)
    TAvisosForm& JanelaAvisos(); // made when first needed
    QString DescreveComFonte(uint16_t endereco) const;
    std::unique_ptr<Avisador> FAvisador;
    const MapaFonte* FMapaAvisos = nullptr; // the source's, when memory came from one
    std::vector<uint8_t> FMemoriaAvisos; // memory as the last run, step or load left it
    size_t FAvisosMostrados = 0;
    QPointer<TAvisosForm> FAvisos;

    Maquina& FMaquina;
    Dialogos& FDialogos;
    PainelQt FPainel;
    Depurador FDepurador;
    FabricaRastro FFabricaRastro = AbreRastroArquivo;
    std::unique_ptr<Rastreador> FRastro; // Gravar Rastro's open file
    DialogoArquivo FDialogoRastro = DialogoGravarRastro();
    QPointer<TProgramaForm> FPrograma;
    QPointer<TDadosForm> FDados;
    QPointer<TDisplayForm> FDisplay;
    QPointer<TSobreForm> FSobre;
    QPointer<TReferenciaForm> FReferencia;
    QPointer<TFonteForm> FFonte;
    TFonteForm& Fonte(); // the Fonte window, made when first needed
    QPointer<TSalvarTextoForm> FSalvarTexto;
    bool FJanelaProgramaAtiva = false;
    uint64_t FEventosVistos = 0; // counted by eventFilter
    bool FFimSolicitado = false;
    bool FMostrada = false;
    bool FCursorOcupado = false;
    QAction* FItemDesabilitado = nullptr; // the disabled menu item whose hint is shown
    // The open dialogs, each with the window that had the keyboard when it opened.
    std::vector<std::pair<QPointer<QWidget>, QPointer<QWidget>>> FDialogosAbertos;

    // Controls.
    std::array<QGroupBox*, 8> GrpR{};
    std::array<TLcd*, 8> LcdR{};
    std::array<TBits*, 8> BitsR{};
    TLcd* LcdAcessos = nullptr;
    TLcd* LcdInstrucoes = nullptr;
    QGroupBox* GrpI = nullptr;
    TLed* LedI = nullptr;
    TLed* LedN = nullptr;
    TLed* LedZ = nullptr;
    TLed* LedV = nullptr;
    TLed* LedC = nullptr;
    QFrame* Central1 = nullptr;
    QFrame* Panel5 = nullptr;
    QLabel* IconeKwarp = nullptr;
    QLineEdit* EditRI = nullptr;
    QLineEdit* EditMnem = nullptr;
    QToolButton* SBDecimal = nullptr;
    QToolButton* SBHexa = nullptr;
    QToolButton* SBRodar = nullptr;
    QToolButton* SBPasso = nullptr;
    QLabel* StatusBar = nullptr;
    QTimer* TimerStatus = nullptr;
    QTimer* TimerCPU = nullptr;

    // The menu items whose caption, check mark or state changes (the menu itself is a table,
    // in MainFormMenu.cpp).
    QAction* MnuArqRemontarAuto = nullptr;
    QAction* MnuEditDecimal = nullptr;
    QAction* MnuEditHexadecimal = nullptr;
    QAction* MnuVisualizarPrograma = nullptr;
    QAction* MnuVisualizarDados = nullptr;
    QAction* MnuVisualizarSaida = nullptr;
    QAction* MnuVisualizarMnemRelat = nullptr;
    QAction* MnuExecRodar = nullptr;
    QAction* MnuExecAvisos = nullptr;
    QAction* MnuExecAtualizarRegistradores = nullptr;
    QAction* MnuExecContarInterrup = nullptr;
    QAction* MnuExecZerarInterrup = nullptr;
    QAction* MnuExecHabilitarCompat = nullptr;
    QAction* MnuExecVoltarPasso = nullptr;
    QAction* MnuExecVoltarNPassos = nullptr;
    QAction* MnuExecGuardarHistorico = nullptr;
    QAction* MnuExecGravarRastro = nullptr;

    // The file dialogs, each remembering the name last chosen in it.
    DialogosArquivoMemoria FArquivos;
    TMontagemPrograma* FMontagem = nullptr; // Montar Programa, Remontar
};

} // namespace kwarp16
