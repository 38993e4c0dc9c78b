#include "ui/MainForm.h"

#include "codetools/Numeros.h"
#include "codetools/TextosInstrucao.h"
#include "components/Acessivel.h"
#include "components/Bits.h"
#include "components/Lcd.h"
#include "components/Led.h"
#include "files/Lote.h"
#include "machine/Maquina.h"
#include "ui/Aparencia.h"
#include "ui/Companheiras.h"
#include "ui/FonteForm.h"
#include "ui/MontagemPrograma.h"
#include "ui/DadosForm.h"
#include "ui/DisplayForm.h"
#include "ui/ProgramaForm.h"
#include "machine/InstrucaoDecodificada.h"
#include "ui/ReferenciaForm.h"
#include "ui/SobreForm.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QKeyEvent>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QScreen>
#include <QStatusTipEvent>
#include <QTimer>
#include <QToolButton>

#include <algorithm>

namespace kwarp16 {

namespace {

QString Formata(int32_t valor, bool decimal) {
    return QString::fromStdString(FormataNumero(valor, decimal));
}

} // namespace

TMainForm::TMainForm(Maquina& m, Dialogos& dialogos, const std::vector<std::string>& argumentos,
                     QWidget* parent)
    : QMainWindow(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                              Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                              Qt::WindowCloseButtonHint),
      FMaquina(m), FDialogos(dialogos), FPainel(*this, m) {
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(QStringLiteral("Kwarp 16i"));
    // Every window of the program, the companions included, carries the icon in all sizes.
    QApplication::setWindowIcon(IconeProgramaEmTodosOsTamanhos());
    setWindowIcon(QApplication::windowIcon());
    setFont(FonteJanela(11, true));
    // The buttons' tooltips show whichever window of the program is active.
    setAttribute(Qt::WA_AlwaysShowToolTips);
    ConstroiMenu();
    IniciaDepuracao();
    menuBar()->setFont(FonteJanela(11, false));
    ConstroiControles();
    setFixedSize(sizeHint());

    TimerStatus = new QTimer(this);
    TimerStatus->setInterval(5000);
    connect(TimerStatus, &QTimer::timeout, this, &TMainForm::TimerStatusTimer);
    TimerStatus->start();
    // Started with the program; its first tick finds no run and stops it.
    TimerCPU = new QTimer(this);
    connect(TimerCPU, &QTimer::timeout, this, &TMainForm::TimerCPUTimer);
    TimerCPU->start(100);

    // The main window follows the machine like every other window.
    connect(&FPainel.Sinais(), &TSinaisPainel::TudoMudou, this, &TMainForm::MostraTudo);
    connect(&FPainel.Sinais(), &TSinaisPainel::PCMudou, this, &TMainForm::MostraPC);

    FormCreate(argumentos);
}

TMainForm::~TMainForm() {
    // FormDestroy: the companions are no longer placed or refreshed.
    FPrograma.clear();
    FDados.clear();
    FDisplay.clear();
}

void TMainForm::FormCreate(const std::vector<std::string>& argumentos) {
    const QScreen* tela = QGuiApplication::primaryScreen();
    const int topo = tela ? tela->availableGeometry().top() : 0;
    move(354, topo + 32);
    FMaquina.BaseDecimal = true;
    SBHexa->setChecked(false);
    SBDecimal->setChecked(true);
    // MostraHint: the status-line hints of every window of the program come here.
    qApp->installEventFilter(this);
    FFimSolicitado = VerificaLinhaComando(FMaquina, FDialogos, argumentos);
}

void TMainForm::DefineJanelas(TProgramaForm* programa, TDadosForm* dados, TDisplayForm* display,
                              TSobreForm* sobre) {
    FPrograma = programa;
    FDados = dados;
    FDisplay = display;
    FSobre = sobre;
    // The last source loaded names the addresses in the grids' tooltips.
    auto dica = [this](int endereco) {
        return FMontagem ? QString::fromStdString(FMontagem->Dica(static_cast<uint16_t>(endereco))) : QString();
    };
    if (programa) programa->DefineDica(dica);
    if (dados) dados->DefineDica(dica);
    if (programa) {
        connect(programa, &TProgramaForm::Ativada, this, [this] { FJanelaProgramaAtiva = true; });
        connect(programa, &TProgramaForm::Fechada, this,
                [this] { MnuVisualizarPrograma->setChecked(false); });
        connect(programa, &TProgramaForm::CorCaptionR7, this, &TMainForm::AtualizaCorR7);
        connect(programa, &TProgramaForm::Emoldurada, this, &TMainForm::MoveJanelas);
        connect(programa, &TProgramaForm::MaquinaEditada, this, &TMainForm::MaquinaAlterada);
        // A double click in the listing zeroed the counters.
        connect(programa, &TProgramaForm::ContadoresAlterados, this, [this] {
            LcdAcessos->SetValue(QString::number(FMaquina.ContAcessos));
            LcdInstrucoes->SetValue(QString::number(FMaquina.ContInstrucoes));
        });
    }
    if (dados) {
        connect(dados, &TDadosForm::Ativada, this, [this] { FJanelaProgramaAtiva = false; });
        connect(dados, &TDadosForm::Fechada, this,
                [this] { MnuVisualizarDados->setChecked(false); });
        connect(dados, &TDadosForm::Emoldurada, this, &TMainForm::MoveJanelas);
        connect(dados, &TDadosForm::MaquinaEditada, this, &TMainForm::MaquinaAlterada);
        dados->DefineDepurador(&FDepurador);
    }
}

void TMainForm::FormShow() {
    ReiniciaMaquina(FMaquina, FPainel);
    if (FPrograma) FPrograma->show();
    if (FDados) FDados->show();
    if (FDisplay) FDisplay->show();
}

void TMainForm::showEvent(QShowEvent* evento) {
    QMainWindow::showEvent(evento);
    if (FMostrada) return;
    FMostrada = true;
    FormShow();
    MoveJanelas();
}

void TMainForm::moveEvent(QMoveEvent* evento) {
    QMainWindow::moveEvent(evento);
    MoveJanelas();
}

// The memory windows stand beside the main window, aligned at its top, each no taller than
// the room below that top. The display goes 2 pixels below the lowest of the three, so that
// it covers none of their controls whatever the frames the window system gives them; when
// that is off the screen, below or beside the main window, wherever it covers no window.
void TMainForm::MoveJanelas() {
    const QRect f = frameGeometry();
    const int p = FPrograma ? FPrograma->Largura() : 0;
    if (FDados) FDados->Coloca(QPoint(f.left() + f.width() + 2, f.top()));
    if (FPrograma) FPrograma->Coloca(QPoint(f.left() - p - 2, f.top()));
    if (!FDisplay) return;

    std::vector<QRect> janelas{f};
    int base = f.top() + f.height();
    for (const QWidget* janela : {static_cast<QWidget*>(FPrograma), static_cast<QWidget*>(FDados)}) {
        if (!janela) continue;
        const QRect r(janela->pos(), janela->frameGeometry().size());
        base = std::max(base, r.top() + r.height());
        if (janela->isVisible()) janelas.push_back(r);
    }
    const QScreen* tela = screen();
    const QRect area = tela ? tela->availableGeometry() : QRect(QPoint(-1000000, -1000000),
                                                                 QSize(2000000, 2000000));
    const QSize d = FDisplay->frameGeometry().size();
    const int direita = FDados ? f.left() + f.width() + 2 + FDados->Largura() + 2
                               : f.left() + f.width() + 2;
    const std::vector<QPoint> lugares = {
        {f.left() - p - 2, base + 2},                 // below the lowest window
        {f.left() - p - 2, f.top() + f.height() + 2}, // below the main window
        {f.left(), f.top() + f.height() + 2},
        {f.left() + f.width() - d.width(), f.top() + f.height() + 2},
        {direita, f.top()},                            // beside: right of the data window
        {f.left() - p - 2 - 2 - d.width(), f.top()},   // left of the program window
        {f.left() - p - 2, f.top() - 2 - d.height()},  // above
    };
    FDisplay->move(LugarLivre(area, d, lugares, janelas));
}

// The status line.

void TMainForm::MostraMensagem(const QString& texto) {
    QApplication::beep();
    QFont fonte = StatusBar->font();
    fonte.setBold(true);
    StatusBar->setFont(fonte);
    StatusBar->setText(texto);
    TimerStatus->stop();
    TimerStatus->setInterval(5000);
    TimerStatus->start();
}

void TMainForm::MostraHint(const QString& hint) {
    QFont fonte = StatusBar->font();
    fonte.setBold(false);
    StatusBar->setFont(fonte);
    StatusBar->setText(hint);
    TimerStatus->stop();
    TimerStatus->setInterval(5000);
    TimerStatus->start();
}

void TMainForm::MostraStatus(const QString& texto) {
    StatusBar->setText(texto);
    StatusBar->repaint();
}

void TMainForm::TimerStatusTimer() {
    TimerStatus->stop();
    QFont fonte = StatusBar->font();
    fonte.setBold(false);
    StatusBar->setFont(fonte);
    StatusBar->setText(FMaquina.Rodando ? QStringLiteral("Rodando...") : QStringLiteral("Ok."));
}

bool TMainForm::eventFilter(QObject* objeto, QEvent* evento) {
    ++FEventosVistos;
    switch (evento->type()) {
    case QEvent::StatusTip:
        MostraHint(static_cast<QStatusTipEvent*>(evento)->tip());
        return true;
    case QEvent::Enter:
        // The run and step buttons' hints have an empty status-line part.
        if (objeto == SBRodar || objeto == SBPasso) MostraHint(QString());
        break;
    case QEvent::MouseMove:
        // A disabled menu item is never made current, so Qt gives it no hint: the pointer
        // resting on it shows its hint all the same ("Mnemônicos relativos"). The menu, coming
        // from the item before, clears the status line as it handles this very move: the hint
        // is shown once it has.
        if (auto* menu = qobject_cast<QMenu*>(objeto)) {
            QAction* item = menu->actionAt(static_cast<QMouseEvent*>(evento)->position().toPoint());
            if (item && !item->isEnabled() && item != FItemDesabilitado &&
                !item->statusTip().isEmpty()) {
                QMetaObject::invokeMethod(
                    this,
                    [this, item = QPointer<QAction>(item)] {
                        if (item && item == FItemDesabilitado) MostraHint(item->statusTip());
                    },
                    Qt::QueuedConnection);
            }
            FItemDesabilitado = item && !item->isEnabled() ? item : nullptr;
        }
        break;
    case QEvent::Show:
    case QEvent::Hide:
        if (auto* dialogo = qobject_cast<QDialog*>(objeto); dialogo && dialogo->isWindow())
            DialogoMudou(dialogo, evento->type() == QEvent::Show);
        break;
    case QEvent::KeyPress:
        // During a run the window sees every key typed into it, even where the menu bar
        // kept the keyboard after Alt and Esc: the characters go to the program.
        if (FMaquina.Rodando && objeto == menuBar()) {
            centralWidget()->setFocus(Qt::OtherFocusReason);
            keyPressEvent(static_cast<QKeyEvent*>(evento));
            return true;
        }
        break;
    default: break;
    }
    return QMainWindow::eventFilter(objeto, evento);
}

// Without a window manager, the keyboard goes to nobody when a dialog closes: it is given
// back to the window that had it when the dialog opened (a window manager does the same).
void TMainForm::DialogoMudou(QWidget* dialogo, bool aberto) {
    if (aberto) {
        std::erase_if(FDialogosAbertos, [](const auto& d) { return d.first.isNull(); });
        // With the keyboard following the pointer (no window manager, nothing clicked yet)
        // no window is active: the keys go back to the dialog's owner.
        QWidget* anterior = QApplication::activeWindow();
        if (!anterior) anterior = dialogo->parentWidget() ? dialogo->parentWidget()->window() : this;
        FDialogosAbertos.emplace_back(dialogo, anterior);
        return;
    }
    for (auto i = FDialogosAbertos.begin(); i != FDialogosAbertos.end(); ++i) {
        if (i->first != dialogo) continue;
        QPointer<QWidget> anterior = i->second;
        FDialogosAbertos.erase(i);
        if (!anterior || anterior == dialogo) return;
        // After the dialog's window is gone from the screen.
        QTimer::singleShot(0, anterior, [anterior] {
            const QWidget* modal = QApplication::activeModalWidget();
            if (anterior && anterior->isVisible() && (!modal || modal == anterior))
                anterior->activateWindow();
        });
        return;
    }
}

bool TMainForm::event(QEvent* evento) {
    // A modal dialog opened from inside a run holds it still: show where it stopped.
    if (evento->type() == QEvent::WindowBlocked && FMaquina.Rodando)
        FPainel.MostraEstadoDaExecucao();
    return QMainWindow::event(evento);
}

// Refreshing the views.

void TMainForm::MostraContadores() {
    LcdAcessos->SetValue(QString::number(FMaquina.ContAcessos));
    LcdInstrucoes->SetValue(QString::number(FMaquina.ContInstrucoes));
}

void TMainForm::AtualizaTudo() {
    FPainel.AtualizaTudo();
}

void TMainForm::AtualizaPC() {
    FPainel.AtualizaPC();
}

void TMainForm::MostraTudo() {
    const Maquina& m = FMaquina;
    for (int i = 0; i < 7; ++i) {
        LcdR[i]->SetValue(Formata(m.Reg[i], m.BaseDecimal));
        BitsR[i]->SetValue(m.Reg[i]);
    }
    MostraPC();
    MostraContadores();
    EditRI->setText(QString::fromStdString(TextoRI(m)));
    EditMnem->setText(QString::fromStdString(TextoMnemonico(m)));
    LedN->SetLit(m.FlagN == 1);
    LedZ->SetLit(m.FlagZ == 1);
    LedC->SetLit(m.FlagC == 1);
    LedV->SetLit(m.FlagV == 1);
    if (m.ModoCompatibilidade) {
        Panel5->resize(87, Panel5->height());
        IconeKwarp->move(29, IconeKwarp->y());
        Central1->resize(89, 50);
        setWindowTitle(QStringLiteral("Kwarp 16"));
        GrpI->hide();
        LedI->SetLit(false);
    } else {
        Panel5->resize(57, Panel5->height());
        IconeKwarp->move(11, IconeKwarp->y());
        Central1->resize(58, 48);
        GrpI->show();
        setWindowTitle(QStringLiteral("Kwarp 16i"));
        LedI->SetLit(m.Memoria[EndStatusInt] & 0x80);
    }
}

void TMainForm::MostraPC() {
    const uint16_t pc = FMaquina.Reg[7];
    LcdR[7]->SetValue(Formata(pc, FMaquina.BaseDecimal));
    BitsR[7]->SetValue(pc);
    if (FFonte && FFonte->isVisible()) FFonte->MostraPC();
}

void TMainForm::AtualizaRegistradores() {
    const Maquina& m = FMaquina;
    MostraContadores();
    for (int i = 0; i < 8; ++i) {
        LcdR[i]->SetValue(Formata(m.Reg[i], m.BaseDecimal));
        BitsR[i]->SetValue(m.Reg[i]);
    }
    LedN->SetLit(m.FlagN == 1);
    LedZ->SetLit(m.FlagZ == 1);
    LedV->SetLit(m.FlagV == 1);
    LedC->SetLit(m.FlagC == 1);
    if (m.ModoCompatibilidade) {
        GrpI->hide();
        LedI->SetLit(false);
    } else {
        GrpI->show();
        LedI->SetLit(m.Memoria[EndStatusInt] & 0x80);
    }
}

// Number base.

void TMainForm::DefinePlaces(int casas) {
    for (TLcd* lcd : LcdR) {
        lcd->SetPlaces(casas);
        DefineFaixaNumerica(lcd, FMaquina.BaseDecimal ? 10 : 16, 65535);
    }
}

void TMainForm::MnuHexDecClick(QAction* item) {
    item->setChecked(true);
    if (MnuEditHexadecimal->isChecked() && FMaquina.BaseDecimal) {
        FMaquina.BaseDecimal = false;
        DefinePlaces(4);
        SBHexa->setChecked(true);
    }
    if (MnuEditDecimal->isChecked() && !FMaquina.BaseDecimal) {
        FMaquina.BaseDecimal = true;
        DefinePlaces(5);
        SBDecimal->setChecked(true);
    }
    AtualizaTudo();
    FPainel.MudouBase();
}

void TMainForm::SBDecimalClick() {
    MnuHexDecClick(MnuEditDecimal);
}
void TMainForm::SBHexaClick() {
    MnuHexDecClick(MnuEditHexadecimal);
}

// Visualizar: the item's mark has been inverted when its handler runs.

void TMainForm::TrocaVisibilidade(QAction* item, QWidget* janela) {
    if (janela) janela->setVisible(item->isChecked());
    FPainel.ConcluiComando();
}

void TMainForm::MnuVisualizarProgramaClick() {
    TrocaVisibilidade(MnuVisualizarPrograma, FPrograma);
}
void TMainForm::MnuVisualizarDadosClick() {
    TrocaVisibilidade(MnuVisualizarDados, FDados);
}
void TMainForm::MnuVisualizarSaidaClick() {
    TrocaVisibilidade(MnuVisualizarSaida, FDisplay);
}
void TMainForm::MnuVisualizarMnemRelatClick() {
    AtualizaTudo();
}

void TMainForm::MnuHelpConjuntoClick() {
    const bool doPrograma = FPrograma && QApplication::activeWindow() == FPrograma;
    if (!FReferencia) {
        FReferencia = new TReferenciaForm(this);
        // Beside the program's windows the first time; where the user leaves it afterwards.
        const QSize preferido = FReferencia->size();
        // Shorter first: the list scrolls, while a narrower text would cut the reference's lines.
        const int w = preferido.width(), h = preferido.height();
        PosicionaCompanheira(*FReferencia, {preferido, QSize(w, h * 3 / 4), QSize(w, h / 2), QSize(w * 3 / 4, h / 2)});
    }
    if (doPrograma) {
        uint8_t bytes[6];
        LeSeisBytes(FMaquina, static_cast<uint16_t>(FPrograma->LinhaAtual() - 1), bytes);
        const InstrucaoDecodificada i = DecodificaInstrucao(bytes, FMaquina.ModoCompatibilidade);
        if (i.Linha >= 0)
            FReferencia->MostraInstrucao(QString::fromUtf8(ConjuntoInstrucoes[static_cast<size_t>(i.Linha)].Mnemonico.data(),
                                                           static_cast<qsizetype>(ConjuntoInstrucoes[static_cast<size_t>(i.Linha)].Mnemonico.size())));
    }
    FReferencia->show();
    FReferencia->raise();
    FReferencia->activateWindow();
}

void TMainForm::MnuHelpSobreClick() {
    if (!FSobre) FSobre = new TSobreForm(this);
    FSobre->exec();
}

// Closing.

bool TMainForm::FormCloseQuery() {
    return PerguntaFechamento(FMaquina, FPainel, FDialogos, FArquivos);
}

void TMainForm::closeEvent(QCloseEvent* evento) {
    if (!FormCloseQuery()) {
        evento->ignore();
        return;
    }
    evento->accept();
    emit Encerrada();
}

} // namespace kwarp16
