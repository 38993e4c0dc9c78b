// The main window's controls, placed as the window is drawn: register groups, picture,
// IS and flags, counters, base and run buttons, the current instruction and the status line.
#include "components/Acessivel.h"
#include "components/Bits.h"
#include "components/Lcd.h"
#include "components/Led.h"
#include "ui/Aparencia.h"
#include "ui/Grupo.h"
#include "ui/MainForm.h"

#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <cstdint>
#include <limits>

namespace kwarp16 {

namespace {

// The register groups in the client area; the picture takes the place between R6 and R7.
struct PosicaoGrupo {
    const char* Titulo;
    int X, Y;
};
constexpr PosicaoGrupo GruposRegistradores[8] = {
    {"R0:", 8, 4},    {"R1:", 104, 4},  {"R2:", 200, 4},      {"R3:", 8, 58},
    {"R4:", 104, 58}, {"R5:", 200, 58}, {"R6: (SP)", 8, 114}, {"R7: (PC)", 200, 114},
};

struct PosicaoFlag {
    const char* Titulo;
    int X;
};
constexpr PosicaoFlag GruposFlags[4] = {{"N", 168}, {"Z", 200}, {"V", 233}, {"C", 265}};

QFrame* NovoPainel(QWidget* dono, int x, int y, int largura, int altura, QFrame::Shadow sombra) {
    auto* painel = new QFrame(dono);
    painel->setFrameStyle(QFrame::Panel | sombra);
    painel->setLineWidth(1);
    painel->setGeometry(x, y, largura, altura);
    return painel;
}

QLabel* NovoRotulo(QWidget* dono, const QString& texto, int x, int y) {
    auto* rotulo = new QLabel(texto, dono);
    rotulo->move(x, y);
    rotulo->adjustSize();
    QPalette paleta = rotulo->palette();
    paleta.setColor(QPalette::WindowText, Qt::black);
    rotulo->setPalette(paleta);
    return rotulo;
}

QLineEdit* NovoCampo(QWidget* dono, const QString& nome, int x, int y) {
    auto* campo = new QLineEdit(dono);
    campo->setObjectName(nome);
    campo->setGeometry(x, y, 225, 21);
    campo->setReadOnly(true);
    campo->setFocusPolicy(Qt::NoFocus);
    QPalette paleta = campo->palette();
    paleta.setColor(QPalette::Base, paleta.color(QPalette::Button));
    campo->setPalette(paleta);
    return campo;
}

QToolButton* NovoBotao(QWidget* dono, const QString& nome, int x, int largura,
                       const QString& dica) {
    auto* botao = new QToolButton(dono);
    botao->setObjectName(nome);
    botao->setGeometry(x, 220, largura, 25);
    botao->setFocusPolicy(Qt::NoFocus);
    botao->setToolTip(dica);
    return botao;
}

} // namespace

QGroupBox* TMainForm::NovoGrupo(const QString& nome, const QString& titulo, int x, int y,
                                int largura, int altura) {
    auto* grupo = new TGrupo(titulo, centralWidget());
    grupo->setObjectName(nome);
    grupo->setGeometry(x, y, largura, altura);
    return grupo;
}

TLcd* TMainForm::NovoLcd(QWidget* dono, const QString& nome, int x, int y, int largura,
                         int altura) {
    // A lowered panel filled by the readout.
    QFrame* painel = NovoPainel(dono, x, y, largura, altura, QFrame::Sunken);
    auto* lcd = new TLcd(painel);
    lcd->setObjectName(nome);
    lcd->setGeometry(1, 1, largura - 2, altura - 2);
    lcd->SetAlignment(TAlinhamento::Direita);
    lcd->SetColor(Qt::black);
    lcd->SetLcdBackColor(QColor(0, 96, 0));
    lcd->SetOffsetX(1);
    lcd->SetOffsetY(3);
    lcd->SetSpacing(2);
    lcd->SetPlaces(5);
    lcd->SetValue(QStringLiteral("0"));
    return lcd;
}

TLed* TMainForm::NovoLed(QWidget* dono, const QString& nome, int x, int y) {
    auto* led = new TLed(dono);
    led->setObjectName(nome);
    led->move(x, y);
    led->SetLit(false);
    return led;
}

void TMainForm::ConstroiControles() {
    auto* cliente = new QWidget(this);
    cliente->setObjectName(QStringLiteral("Cliente"));
    cliente->setFixedSize(298, 350);
    // Keys typed during a run come here when nothing else of the window has the focus.
    cliente->setFocusPolicy(Qt::StrongFocus);
    setCentralWidget(cliente);
    NovoPainel(cliente, 0, 0, 298, 331, QFrame::Raised); // the bevel above the status bar

    for (int i = 0; i < 8; ++i) {
        const auto& g = GruposRegistradores[i];
        const QString n = QString::number(i);
        GrpR[i] =
            NovoGrupo(QStringLiteral("GrpR") + n, QString::fromUtf8(g.Titulo), g.X, g.Y, 90, 53);
        LcdR[i] = NovoLcd(GrpR[i], QStringLiteral("LcdR") + n, 8, 16, 75, 25);
        LcdR[i]->setProperty("tag", i);
        BitsR[i] = new TBits(GrpR[i]);
        BitsR[i]->setObjectName(QStringLiteral("BitsR") + n);
        BitsR[i]->setGeometry(5, 43, 97, 5);
        BitsR[i]->SetLeds(16);
        BitsR[i]->SetOffset(0);
        BitsR[i]->SetSize(5);
        LcdR[i]->setAccessibleName(QStringLiteral("R") + n);
        DefineFaixaNumerica(LcdR[i], 10, 65535);
        BitsR[i]->setAccessibleName(QStringLiteral("Bits R") + n);
        if (i < 7) {
            connect(LcdR[i], &TLcd::DuploClique, this, [this, i] { AlterarRegsClick(i); });
        } else {
            connect(LcdR[i], &TLcd::DuploClique, this, &TMainForm::MnuExecAlterarPCClick);
        }
    }
    AtualizaCorR7(false);

    // The picture: a raised frame around a panel holding the icon, clipped.
    Central1 = NovoPainel(cliente, 104, 118, 58, 50, QFrame::Raised);
    Central1->setObjectName(QStringLiteral("Central1"));
    Panel5 = new QFrame(cliente);
    Panel5->setObjectName(QStringLiteral("Panel5"));
    Panel5->setGeometry(105, 119, 57, 48);
    IconeKwarp = new QLabel(Panel5);
    IconeKwarp->setObjectName(QStringLiteral("IconeKwarp"));
    IconeKwarp->setGeometry(11, 8, 30, 64);
    IconeKwarp->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    IconeKwarp->setPixmap(IconePrograma(32, IconeKwarp->devicePixelRatioF()));

    GrpI = NovoGrupo(QStringLiteral("GrpI"), QStringLiteral("IS"), 168, 114, 25, 53);
    LedI = NovoLed(GrpI, QStringLiteral("LedI"), 5, 22);
    LedI->setAccessibleName(QStringLiteral("IS"));
    TLed** leds[4] = {&LedN, &LedZ, &LedV, &LedC};
    for (int i = 0; i < 4; ++i) {
        const QString titulo = QString::fromUtf8(GruposFlags[i].Titulo);
        QGroupBox* grupo =
            NovoGrupo(QStringLiteral("Grp") + titulo, titulo, GruposFlags[i].X, 172, 25, 35);
        *leds[i] = NovoLed(grupo, QStringLiteral("Led") + titulo, 5, 14);
        (*leds[i])->setAccessibleName(QStringLiteral("Flag ") + titulo);
    }

    QGroupBox* execucao =
        NovoGrupo(QStringLiteral("GrpExecucao"), QStringLiteral("Execução:"), 8, 172, 153, 73);
    NovoRotulo(execucao, QStringLiteral("Acessos:"), 8, 24);
    NovoRotulo(execucao, QStringLiteral("Instr.:"), 8, 48);
    LcdAcessos = NovoLcd(execucao, QStringLiteral("LcdAcessos"), 68, 16, 76, 25);
    LcdInstrucoes = NovoLcd(execucao, QStringLiteral("LcdInstrucoes"), 68, 42, 76, 25);
    LcdAcessos->setAccessibleName(QStringLiteral("Acessos"));
    LcdInstrucoes->setAccessibleName(QStringLiteral("Instr."));
    for (TLcd* contador : {LcdAcessos, LcdInstrucoes})
        DefineFaixaNumerica(contador, 10, static_cast<double>(std::numeric_limits<int64_t>::max()));

    SBDecimal = NovoBotao(cliente, QStringLiteral("SBDecimal"), 168, 33,
                          QStringLiteral("Decimal (Ctrl-D)"));
    SBHexa = NovoBotao(cliente, QStringLiteral("SBHexa"), 201, 33,
                       QStringLiteral("Hexadecimal (Ctrl-H)"));
    for (QToolButton* b : {SBDecimal, SBHexa}) {
        b->setFont(FonteArial(11));
        b->setCheckable(true);
        b->setAutoExclusive(true);
    }
    SBDecimal->setText(QStringLiteral("0..9"));
    SBHexa->setText(QStringLiteral("0..F"));
    connect(SBDecimal, &QToolButton::clicked, this, &TMainForm::SBDecimalClick);
    connect(SBHexa, &QToolButton::clicked, this, &TMainForm::SBHexaClick);
    SBRodar = NovoBotao(cliente, QStringLiteral("SBRodar"), 240, 25, QStringLiteral("Rodar (F9)"));
    SBRodar->setIcon(GlifoRodar());
    SBPasso = NovoBotao(cliente, QStringLiteral("SBPasso"), 265, 25,
                        QStringLiteral("Passo-a-passo (F8)"));
    SBPasso->setIcon(GlifoPasso());
    // The two show only a picture: a screen reader says the command's name.
    SBRodar->setAccessibleName(QStringLiteral("Rodar"));
    SBPasso->setAccessibleName(QStringLiteral("Passo"));
    connect(SBRodar, &QToolButton::clicked, this, &TMainForm::MnuExecRodarClick);
    connect(SBPasso, &QToolButton::clicked, this, &TMainForm::MnuExecPassoClick);

    QGroupBox* instrucao =
        NovoGrupo(QStringLiteral("GrpInstrucao"), QStringLiteral("Instrução:"), 8, 248, 282, 73);
    NovoRotulo(instrucao, QStringLiteral("RI:"), 8, 24);
    NovoRotulo(instrucao, QStringLiteral("Mnem:"), 8, 48);
    EditRI = NovoCampo(instrucao, QStringLiteral("EditRI"), 48, 20);
    EditMnem = NovoCampo(instrucao, QStringLiteral("EditMnem"), 48, 44);
    EditRI->setAccessibleName(QStringLiteral("RI"));
    EditMnem->setAccessibleName(QStringLiteral("Mnem"));

    // The status bar: one panel stretching to the bar's right edge, without bevel or size
    // grip.
    auto* barra = new QWidget(cliente);
    barra->setGeometry(0, 331, 298, 19);
    StatusBar = new QLabel(QStringLiteral("Kwarp 16"), barra);
    StatusBar->setObjectName(QStringLiteral("StatusBar"));
    StatusBar->setGeometry(2, 0, 296, 19);
    StatusBar->setFont(FonteJanela(11, false));
}

void TMainForm::AtualizaCorR7(bool linhaDoPC) {
    const QColor cor = linhaDoPC ? QColor(0, 255, 0) : QColor(0, 128, 0);
    QPalette paleta = GrpR[7]->palette();
    if (paleta.color(QPalette::WindowText) == cor) return;
    paleta.setColor(QPalette::WindowText, cor);
    paleta.setColor(QPalette::Text, cor);
    GrpR[7]->setPalette(paleta);
}

} // namespace kwarp16
