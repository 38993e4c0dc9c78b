// The Executar commands, the keyboard and timer devices, and what a run shows on the main
// window.
#include "codetools/Numeros.h"
#include "codetools/Windows1252.h"
#include "components/Lcd.h"
#include "files/ComandosMemoria.h"
#include "machine/Dispositivos.h"
#include "machine/Execucao.h"
#include "machine/Maquina.h"
#include "ui/Aparencia.h"
#include "ui/FonteForm.h"
#include "ui/MainForm.h"
#include "ui/ProgramaForm.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QTimer>
#include <QToolButton>

namespace kwarp16 {

// Marks of a run.

void TMainForm::MarcaExecucao() {
    DefineCursorTela(Qt::BusyCursor);
    show();
    raise();
    activateWindow();
    // Typed characters reach the program, not a menu the menu bar may be holding.
    centralWidget()->setFocus(Qt::OtherFocusReason);
    TimerStatus->stop();
    TimerStatus->setInterval(5000);
    StatusBar->setText(QStringLiteral("Rodando..."));
    // No stepping back while the run changes the machine.
    MnuExecVoltarPasso->setEnabled(false);
    MnuExecVoltarNPassos->setEnabled(false);
    MnuExecRodar->setText(QStringLiteral("Pa&rar"));
    MnuExecRodar->setStatusTip(QStringLiteral("Cancela a execução do programa"));
    SBRodar->setToolTip(QStringLiteral("Parar (F9)"));
    SBRodar->setAccessibleName(QStringLiteral("Parar"));
}

void TMainForm::DesmarcaExecucao() {
    DefineCursorTela(Qt::ArrowCursor);
    MnuExecRodar->setText(QStringLiteral("&Rodar"));
    MnuExecRodar->setStatusTip(QStringLiteral("Roda o programa"));
    SBRodar->setToolTip(QStringLiteral("Rodar (F9)"));
    SBRodar->setAccessibleName(QStringLiteral("Rodar"));
}

bool TMainForm::AtualizarRegistradoresMarcado() const {
    return MnuExecAtualizarRegistradores->isChecked();
}

bool TMainForm::ContadoresHabilitados() const {
    return MnuExecContarInterrup->isChecked();
}

void TMainForm::IniciaTimerCPU(int milissegundos) {
    TimerCPU->start(milissegundos);
}
void TMainForm::ParaTimerCPU() {
    TimerCPU->stop();
}

void TMainForm::MostraEstatisticas(const std::string& texto) {
    FDialogos.MostraInformacao(texto);
}

void TMainForm::TimerCPUTimer() {
    TimerCPU->stop();
    if (TickTimer(FMaquina)) TimerCPU->start(FMaquina.IntervaloTimer);
}

// The keyboard: the window sees every key before its controls.

bool TMainForm::FormKeyDown(QKeyEvent* evento) {
    if (evento->key() == Qt::Key_B && (evento->modifiers() & Qt::AltModifier)) {
        FPainel.PedeAtalhoBreakpoint();
        return true;
    }
    return false;
}

void TMainForm::FormKeyPress(const QString& texto) {
    if (texto.isEmpty()) return;
    // The key's first character, as the machine's keyboard has it.
    const std::string utf8 = texto.toStdString();
    size_t i = 0;
    if (TeclaDigitada(FMaquina, CaractereMaquina(utf8, i)) == ResultadoTecla::Recusada)
        QApplication::beep();
}

void TMainForm::keyPressEvent(QKeyEvent* evento) {
    if (FormKeyDown(evento)) {
        evento->accept();
        return;
    }
    // Alt with a key selects menus; it types nothing.
    const auto mods = evento->modifiers();
    if (!(mods & Qt::AltModifier) || (mods & Qt::ControlModifier)) FormKeyPress(evento->text());
    QMainWindow::keyPressEvent(evento);
}

// Executar.

void TMainForm::MnuExecRodarClick() {
    const bool inicia = !FMaquina.Rodando; // not a stop request made from inside a run
    // During the run the main window takes the keyboard (typed characters reach the
    // program); a run started from the Fonte window gives it back there when it ends.
    const bool daFonte = FFonte && QApplication::activeWindow() == FFonte;
    if (inicia) {
        AcompanhaChamadas();
        PreparaAvisos();
    }
    FPainel.Roda();
    if (inicia) {
        AtualizaItensHistorico();
        EntregaRastro();
        AtualizaChamadas();
        ConcluiAvisos();
        if (daFonte && !FMaquina.Rodando && FFonte) FFonte->activateWindow();
    }
    // The run that ended here (not a stop request made from inside it) leaves the keyboard
    // in the program window's entry field.
    if (!FMaquina.Rodando) ConcluiComando();
}

void TMainForm::MnuExecPassoClick() {
    AcompanhaChamadas();
    PreparaAvisos();
    ExecutaInstrucao(FMaquina, FPainel, &FDepurador);
    EntregaRastro();
    ConcluiAvisos();
    FPainel.ApontaEndereco(FMaquina.Reg[7]);
    AtualizaTudo();
    AtualizaItensHistorico();
    AtualizaChamadas();
    ConcluiComando();
}

void TMainForm::MnuExecAlterarPCClick() {
    Altera([this] { AlteraValor("Alterar PC", "Digite o novo valor do PC:", 7); });
}

void TMainForm::AlterarRegsClick(int registrador) {
    Altera([this, registrador] {
        AlteraValor("Alterar Registrador",
                    "Digite o novo valor do R" + std::to_string(registrador) + ":", registrador);
    });
}

// The input box of Alterar PC and Alterar Registrador. Cancel gives back the initial text,
// which then counts as the answer.
void TMainForm::AlteraValor(const std::string& titulo, const std::string& pergunta,
                            int registrador) {
    Maquina& m = FMaquina;
    const std::string resposta =
        FDialogos.InputBox(titulo, pergunta, FormataNumero(m.Reg[registrador], m.BaseDecimal));
    const std::optional<int32_t> v = ValorDigitado(resposta, m.BaseDecimal, 0, 65535);
    if (!v) return;
    m.Reg[registrador] = static_cast<uint16_t>(*v);
    if (registrador == 7) {
        m.ContAcessos = 0;
        m.ContInstrucoes = 0;
        AtualizaPC();
        MostraContadores();
    } else {
        m.FlagN = *v > 32767 ? 1 : 0;
        m.FlagZ = *v == 0 ? 1 : 0;
        AtualizaTudo();
    }
}

std::optional<int32_t> TMainForm::ValorDigitado(const std::string& resposta, bool decimal,
                                                int32_t minimo, int32_t maximo) {
    if (Apara(resposta).empty()) return std::nullopt;
    const int32_t v = LeNumero(resposta, decimal);
    if (v < minimo || v > maximo) {
        FPainel.MostraMensagem("ERRO: Valor inválido (" + Maiusculas(resposta) + ").");
        return std::nullopt;
    }
    return v;
}

void TMainForm::MnuExecZerarPCClick() {
    Altera([this] {
        FMaquina.Reg[7] = 0;
        FMaquina.ContAcessos = 0;
        FMaquina.ContInstrucoes = 0;
    });
    AtualizaPC();
    MostraContadores();
}

void TMainForm::MnuExecAtualizarRegistradoresClick() {
    // Only the check mark: the run loop reads it.
}

void TMainForm::MnuExecContarInterrupClick() {
    ZeraContadoresInterrupcao(FMaquina);
}

void TMainForm::MnuExecZerarInterrupClick() {
    ZeraContadoresInterrupcao(FMaquina);
}

void TMainForm::MnuExecHabilitarCompatClick() {
    Maquina& m = FMaquina;
    DefineModoCompatibilidade(m, MnuExecHabilitarCompat->isChecked());
    // Steps taken in the other mode are not undone in this one.
    MaquinaAlterada();
    if (m.ModoCompatibilidade) {
        MnuExecContarInterrup->setChecked(false);
        MnuExecContarInterrup->setEnabled(false);
        MnuExecZerarInterrup->setEnabled(false);
    } else {
        MnuExecContarInterrup->setEnabled(true);
        MnuExecZerarInterrup->setEnabled(true);
    }
    // The question about reloading memory; a reload that failed with an error box ends the
    // command here.
    if (!RecarregaAposModo(m, FPainel, FDialogos, FArquivos)) return;
    AtualizaTudo();
}

} // namespace kwarp16
