// Runs started from the main window: F9 to start and to stop, the marks of a run, typed
// characters reaching the keyboard registers, the timer, the readouts during and after a run,
// and the statistics box.
#include "JanelaPrincipal.h"
#include "codetools/Numeros.h"

#include <QDialog>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <set>

namespace kwarp16::teste {
namespace {

class RodarJanela : public JanelaPrincipal {
  protected:
    void SetUp() override {
        JanelaPrincipal::SetUp();
        Mostra();
    }

    // Runs f at the first pump of the run about to start.
    void NaPrimeiraBomba(std::function<void()> f) { QTimer::singleShot(0, Form.get(), f); }

    // Calls f at every pump of the run until it returns true.
    void EmCadaBomba(std::function<bool()> f) {
        auto* t = new QTimer(Form.get());
        QObject::connect(t, &QTimer::timeout, t, [t, f] {
            if (f()) t->deleteLater();
        });
        t->start(0);
    }

    void Digita(const QString& texto, int tecla = 0) {
        QKeyEvent e(QEvent::KeyPress, tecla, Qt::NoModifier, texto);
        QApplication::sendEvent(Form.get(), &e);
    }
};

TEST_F(RodarJanela, F9RodaAteOHLT) {
    Monta(0, {"MOV #7, R0", "HLT"});
    QTest::keyClick(Form.get(), Qt::Key_F9);
    EXPECT_FALSE(M->Rodando);
    EXPECT_EQ(M->Reg[7], 5);
    EXPECT_EQ(Status(), "HLT atingido. Execução terminada.");
    EXPECT_TRUE(StatusNegrito());
    EXPECT_EQ(Valor("LcdR0"), "7");
    EXPECT_EQ(Controle<QLineEdit>("EditMnem")->text(), "HLT");
    EXPECT_EQ(Acao("MnuExecRodar")->text(), "&Rodar");
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(Dlg.Informacoes.empty()) << "no statistics unless switched on";
}

TEST_F(RodarJanela, MarcasDaExecucaoEF9ComoPedidoDeParada) {
    Monta(0, {"INC R0", "BR A0"});
    std::vector<std::string> visto;
    NaPrimeiraBomba([&] {
        QAction* rodar = Acao("MnuExecRodar");
        EXPECT_EQ(rodar->text(), "Pa&rar");
        EXPECT_EQ(rodar->statusTip(), "Cancela a execução do programa");
        EXPECT_EQ(Controle<QToolButton>("SBRodar")->toolTip(), "Parar (F9)");
        EXPECT_EQ(Status(), "Rodando...");
        ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::BusyCursor);
        QTest::keyClick(Form.get(), Qt::Key_F9);
        EXPECT_FALSE(M->Rodando) << "the stop request is taken at once";
        visto.push_back(Status());
    });
    QTest::mouseClick(Controle<QToolButton>("SBRodar"), Qt::LeftButton);
    ASSERT_EQ(visto.size(), 1u) << "the run pumped events";
    EXPECT_EQ(visto[0], "Execução cancelada pelo usuário.");
    EXPECT_EQ(Status(), "Execução cancelada pelo usuário.");
    EXPECT_NE(M->Reg[0], 0);
    EXPECT_EQ(Valor("LcdR0"), FormataNumero(M->Reg[0], true)) << "the end of a run shows all";
    EXPECT_EQ(Acao("MnuExecRodar")->text(), "&Rodar");
    EXPECT_EQ(Acao("MnuExecRodar")->statusTip(), "Roda o programa");
    EXPECT_EQ(Controle<QToolButton>("SBRodar")->toolTip(), "Rodar (F9)");
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

// The keyboard while a program runs: each character typed once the previous one was taken
// reaches the program, as its code in the keyboard's code page.
TEST_F(RodarJanela, CaracteresDigitadosChegamAoPrograma) {
    Monta(0, {"MOV #65500, R1", "MOV #36, R4", "MOV 65498, R2", "AND #128, R2", "BEQ A8",
              "MOV 65499, R3", "CLR 65498", "CMP R3, #13", "BEQ A38", "MOV R3, (R1)", "INC R1",
              "SOB R4, A8", "HLT"});
    struct Tecla {
        QString Texto;
        int Codigo;
        int Esperado; // -1: nothing typed
    };
    const std::vector<Tecla> teclas = {
        {"a", Qt::Key_A, 'a'},          {"Z", Qt::Key_Z, 'Z'},
        {"\b", Qt::Key_Backspace, 8},   {"", Qt::Key_Left, -1},
        {"\x1b", Qt::Key_Escape, 27},   {QStringLiteral("ç"), 0, 0xE7},
        {QStringLiteral("€"), 0, 0x80}, {"\r", Qt::Key_Return, 13},
    };
    size_t proxima = 0;
    EmCadaBomba([&] {
        if (M->Memoria[EndStatusTeclado] & 0x80) return false; // not taken yet
        Digita(teclas[proxima].Texto, teclas[proxima].Codigo);
        return ++proxima == teclas.size();
    });
    Acao("MnuExecRodar")->trigger();
    ASSERT_EQ(proxima, teclas.size());
    EXPECT_EQ(Status(), "HLT atingido. Execução terminada.");
    int celula = EndDisplay;
    for (const Tecla& t : teclas) {
        if (t.Esperado < 0 || t.Esperado == 13) continue;
        EXPECT_EQ(M->Memoria[celula++], t.Esperado) << t.Texto.toStdString();
    }
    EXPECT_EQ(M->Memoria[celula], 0) << "the arrow key typed nothing";
    EXPECT_EQ(M->ContPedidosTeclado, 7);
}

TEST_F(RodarJanela, SegundoCaractereAntesDaLeituraEPerdido) {
    // Waits for a character, then halts without taking it.
    Monta(0, {"MOV 65498, R2", "AND #128, R2", "BEQ A0", "HLT"});
    NaPrimeiraBomba([&] {
        Digita("x", Qt::Key_X);
        Digita("y", Qt::Key_Y);
    });
    Acao("MnuExecRodar")->trigger();
    EXPECT_EQ(M->Memoria[EndDadoTeclado], 'x');
    EXPECT_EQ(M->Memoria[EndStatusTeclado], 0x80);
    EXPECT_EQ(M->ContPedidosTeclado, 1);
    // Outside a run the keyboard takes nothing.
    M->Memoria[EndStatusTeclado] = 0;
    Digita("z", Qt::Key_Z);
    EXPECT_EQ(M->Memoria[EndDadoTeclado], 'x');
    EXPECT_EQ(M->Memoria[EndStatusTeclado], 0);
}

TEST_F(RodarJanela, TimerPedeInterrupcaoDuranteORun) {
    // Waits for the timer's request bit.
    Monta(0, {"MOV 65496, R2", "AND #1, R2", "BEQ A0", "HLT"});
    Acao("MnuExecRodar")->trigger();
    EXPECT_EQ(Status(), "HLT atingido. Execução terminada.");
    EXPECT_EQ(M->ContPedidosTimer, 1);
    EXPECT_EQ(M->Memoria[EndStatusInt] & 1, 1);
}

TEST_F(RodarJanela, EstatisticasAoFimQuandoHabilitadas) {
    Monta(0, {"INC R0", "HLT"});
    Acao("MnuExecContarInterrup")->trigger();
    Acao("MnuExecRodar")->trigger();
    ASSERT_EQ(Dlg.Informacoes.size(), 1u);
    EXPECT_EQ(Dlg.Informacoes[0].rfind("Total de instruções executadas: 2\r\n", 0), 0u)
        << Dlg.Informacoes[0];
    EXPECT_EQ(Acao("MnuExecRodar")->text(), "&Rodar") << "the marks are gone before the box";
}

// "Atualizar Registradores": checked, the readouts follow the run; unchecked, they show the
// state the run started from until it ends. Either way the end shows the exact state.
TEST_F(RodarJanela, RegistradoresDuranteORun) {
    Monta(0, {"INC R0", "BR A0"});
    for (bool marcado : {true, false}) {
        if (Acao("MnuExecAtualizarRegistradores")->isChecked() != marcado)
            Acao("MnuExecAtualizarRegistradores")->trigger();
        M->ContInstrucoes = 0;
        Form->AtualizaTudo();
        std::string durante;
        QTimer::singleShot(50, Form.get(), [&] {
            durante = Valor("LcdInstrucoes");
            Acao("MnuExecRodar")->trigger(); // stop
        });
        Acao("MnuExecRodar")->trigger();
        EXPECT_EQ(durante != "0", marcado) << "checked: " << marcado << ", shown " << durante;
        EXPECT_EQ(Valor("LcdInstrucoes"), std::to_string(M->ContInstrucoes));
    }
}

// A dialog opened during a run holds it still; the readouts show where it stopped.
TEST_F(RodarJanela, DialogoModalMostraOEstadoExato) {
    Monta(0, {"INC R0", "BR A0"});
    std::string mostrado, exato;
    NaPrimeiraBomba([&] {
        QDialog dialogo(Form.get());
        QTimer::singleShot(0, &dialogo, [&] {
            mostrado = Valor("LcdInstrucoes");
            exato = std::to_string(M->ContInstrucoes);
            dialogo.reject();
        });
        dialogo.exec();
        Acao("MnuExecRodar")->trigger(); // stop
    });
    Acao("MnuExecRodar")->trigger();
    EXPECT_NE(exato, "0");
    EXPECT_EQ(mostrado, exato);
}

TEST_F(RodarJanela, BreakpointNoPCNaoExecutaNada) {
    Monta(0, {"INC R0", "HLT"});
    M->Breakpoint = 0;
    Acao("MnuExecRodar")->trigger();
    EXPECT_EQ(M->Reg[0], 0);
    EXPECT_EQ(Status(), "Breakpoint atingido. Execução terminada.");
}

// The pumps come after counts of instructions that vary, so the readouts of a run do not
// show one point of a loop only: a loop of eight instructions is seen at several (with a
// fixed count of 1024 it was always seen at the same one).
TEST_F(RodarJanela, LacoDeOitoInstrucoesVistoEmVariasFases) {
    Monta(0, {"NOP", "NOP", "NOP", "NOP", "NOP", "NOP", "NOP", "BR A0"});
    std::set<uint16_t> fases;
    int bombas = 0;
    EmCadaBomba([&] {
        fases.insert(M->Reg[7]);
        if (++bombas < 40) return false;
        Acao("MnuExecRodar")->trigger(); // stop
        return true;
    });
    Acao("MnuExecRodar")->trigger();
    EXPECT_EQ(bombas, 40);
    EXPECT_GE(fases.size(), 4u);
}

// A mend: the counters are 64-bit. Past 2^32 the statistics box shows the whole number and
// the readouts keep their five places (showing the last five digits), never a negative.
TEST_F(RodarJanela, ContadoresPassamDe2ElevadoA32) {
    Monta(0, {"INC R0", "HLT"});
    Acao("MnuExecContarInterrup")->trigger();
    M->ContTotalInstrucoes = (int64_t{1} << 32) - 1;
    M->ContInstrucoes = (int64_t{1} << 32) - 1;
    M->ContAcessos = int64_t{INT32_MAX};
    Acao("MnuExecRodar")->trigger();
    ASSERT_EQ(Dlg.Informacoes.size(), 1u);
    EXPECT_EQ(Dlg.Informacoes[0].rfind("Total de instruções executadas: 4294967297\r\n", 0), 0u)
        << Dlg.Informacoes[0];
    EXPECT_EQ(Valor("LcdInstrucoes"), "4294967297");
    EXPECT_EQ(Valor("LcdAcessos"), "2147483650");
    EXPECT_EQ(Controle<TLcd>("LcdInstrucoes")->Places(), 5);
    EXPECT_EQ(Controle<TLcd>("LcdAcessos")->Places(), 5);
}

} // namespace
} // namespace kwarp16::teste
