// The Executar commands outside a run: Passo, Alterar PC and the register edits with their
// input boxes, Zerar PC, the interrupt counters and the compatibility switch.
#include "JanelaPrincipal.h"
#include "codetools/Numeros.h"
#include "files/ArquivoMemoria.h"

#include <QFrame>
#include <QGroupBox>
#include <QLineEdit>
#include <QToolButton>
#include <array>
#include <filesystem>

namespace kwarp16::teste {
namespace {

using ComandosExecucao = JanelaPrincipal;

// Double-clicking a register's readout asks for its value in an input box; Cancel hands the
// initial text back, which then counts as the answer.
TEST_F(ComandosExecucao, AlterarRegistradorEPC) {
    struct Caso {
        const char* Nome;
        int Reg;
        bool Hexa;
        std::optional<std::string> Resposta; // nullopt: Cancel
        int Esperado;                        // the register afterwards
        uint8_t N, Z;                        // the flags afterwards
        const char* Mensagem;                // "" for none
        bool ZeraContadores;
    };
    // Before each case: R[i] = 5, N = Z = 1, V = C = 1, counters at 77.
    const Caso casos[] = {
        {"zero liga Z", 0, false, "0", 0, 0, 1, "", false},
        {"32768 liga N", 1, false, "32768", 32768, 1, 0, "", false},
        {"-1 dá 65535", 3, false, "-1", 65535, 1, 0, "", false},
        {"65536 inválido", 2, false, "65536", 5, 1, 1, "ERRO: Valor inválido (65536).", false},
        {"hexa em maiúsculas no erro", 4, true, "zz", 5, 1, 1, "ERRO: Valor inválido (ZZ).", false},
        {"hexa", 4, true, "ff", 255, 0, 0, "", false},
        {"cancelar: N e Z do valor", 1, false, std::nullopt, 5, 0, 0, "", false},
        {"em branco: nada", 5, false, "   ", 5, 1, 1, "", false},
        {"SP", 6, false, "4096", 4096, 0, 0, "", false},
        {"PC: flags ficam, contadores zerados", 7, false, "100", 100, 1, 1, "", true},
        {"PC cancelado zera contadores", 7, false, std::nullopt, 5, 1, 1, "", true},
        {"PC inválido", 7, false, "abc", 5, 1, 1, "ERRO: Valor inválido (ABC).", false},
    };
    // The cases share one machine and one form, so each pass first puts back the state that its
    // expectations start from.
    for (const Caso& c : casos) {
        // The base governs both how the answer is read and how the readout is written: with Hexa,
        // "ff" is stored as 255.
        M->BaseDecimal = !c.Hexa;
        M->Reg.fill(0);
        M->Reg[c.Reg] = 5;
        // No single value is both negative and zero, so N = Z = 1 afterwards proves the flags were
        // left alone. In the cancel case for R1 they become 0 and 0, which shows that the initial
        // 5 went through as an answer.
        M->FlagN = M->FlagZ = M->FlagV = M->FlagC = 1;
        M->ContAcessos = M->ContInstrucoes = 77;
        // The registers and counters were written straight into the machine, so the readouts have
        // to be brought in line before the click.
        Form->AtualizaTudo();
        // Clears the status text, so that an error from the case before can't be taken for this
        // one's.
        Form->MostraHint(QString());
        // The recorder keeps adding questions, so without this the size check and index 0 below
        // would refer to earlier cases.
        Dlg.Perguntas.clear();
        // The answer has to be waiting before the double-click, because the input box is asked and
        // answered while the click is being handled.
        Dlg.RespostasTexto.push_back(c.Resposta);
        const std::string lcd = "LcdR" + std::to_string(c.Reg);
        QTest::mouseDClick(Controle<TLcd>(lcd.c_str()), Qt::LeftButton);

        // An ASSERT, since the next line indexes the list and an empty one must stop the test
        // here.
        ASSERT_EQ(Dlg.Perguntas.size(), 1u) << c.Nome;
        const auto& p = Dlg.Perguntas[0];
        EXPECT_EQ(p.Tipo, "box") << c.Nome;
        EXPECT_EQ(p.Titulo, c.Reg == 7 ? "Alterar PC" : "Alterar Registrador") << c.Nome;
        EXPECT_EQ(p.Texto, c.Reg == 7 ? std::string("Digite o novo valor do PC:")
                                      : "Digite o novo valor do R" + std::to_string(c.Reg) + ":")
            << c.Nome;
        // The digit 5 reads the same in both bases, so one expected text serves all the cases.
        EXPECT_EQ(p.Inicial, "5") << c.Nome;
        // A refused answer leaves the register at 5. The accepted range reaches below zero: -1
        // wraps to 65535, while 65536 is one too many and is refused.
        EXPECT_EQ(M->Reg[c.Reg], c.Esperado) << c.Nome;
        EXPECT_EQ(Valor(lcd.c_str()), FormataNumero(c.Esperado, !c.Hexa)) << c.Nome;
        EXPECT_EQ(M->FlagN, c.N) << c.Nome;
        EXPECT_EQ(M->FlagZ, c.Z) << c.Nome;
        EXPECT_EQ(M->FlagV + M->FlagC, 2) << c.Nome << ": V and C stay";
        // The message quotes the refused text in capitals in either base: "zz" gives ZZ and, in
        // decimal, "abc" gives ABC.
        EXPECT_EQ(Status(), c.Mensagem) << c.Nome;
        // Setting the PC clears both counters even when the box is cancelled, as the old value is
        // then set again. An invalid PC sets nothing, so they stay at 77.
        EXPECT_EQ(M->ContAcessos, c.ZeraContadores ? 0 : 77) << c.Nome;
        EXPECT_EQ(M->ContInstrucoes, c.ZeraContadores ? 0 : 77) << c.Nome;
        EXPECT_EQ(Valor("LcdInstrucoes"), c.ZeraContadores ? "0" : "77") << c.Nome;
    }
}

// Register 7 is the PC, so the menu command must change the same register and readout as a
// double-click on LcdR7.
TEST_F(ComandosExecucao, AlterarPCPeloMenu) {
    M->Reg[7] = 10;
    Dlg.RespostasTexto.push_back("20");
    Acao("MnuExecAlterarPC")->trigger();
    EXPECT_EQ(M->Reg[7], 20);
    EXPECT_EQ(Valor("LcdR7"), "20");
}

// R1 holds 9 as a control: the command may clear the PC and the counters but no other register.
TEST_F(ComandosExecucao, ZerarPC) {
    M->Reg[7] = 300;
    M->Reg[1] = 9;
    M->ContAcessos = M->ContInstrucoes = 12;
    // Puts 300 and 12 on the readouts first, so that the zeros checked below must come from the
    // command's own refresh.
    Form->AtualizaTudo();
    Acao("MnuExecZerarPC")->trigger();
    EXPECT_EQ(M->Reg[7], 0);
    EXPECT_EQ(M->Reg[1], 9);
    EXPECT_EQ(M->ContAcessos, 0);
    EXPECT_EQ(Valor("LcdR7"), "0");
    EXPECT_EQ(Valor("LcdAcessos"), "0");
    EXPECT_EQ(Valor("LcdInstrucoes"), "0");
}

TEST_F(ComandosExecucao, PassoExecutaUmaInstrucaoEAtualizaTudo) {
    Mostra(); // the machine in its reset state
    Monta(0, {"MOV #1234, R0", "HLT"});
    M->Breakpoint = 0; // a single step ignores the breakpoint
    QTest::mouseClick(Controle<QToolButton>("SBPasso"), Qt::LeftButton);
    EXPECT_EQ(M->Reg[0], 1234);
    // The MOV takes 4 bytes, two of them for the constant 1234, so the PC now points at the HLT.
    EXPECT_EQ(M->Reg[7], 4);
    EXPECT_EQ(Valor("LcdR0"), "1234");
    EXPECT_EQ(Valor("LcdInstrucoes"), "1");
    // The constant is read through the PC itself, as the bytes after the opcode, so the
    // disassembly shows (R7)+ and not #1234.
    EXPECT_EQ(Controle<QLineEdit>("EditMnem")->text(), "MOV (R7)+, R0");
    // On a HLT the PC only moves on by one.
    Acao("MnuExecPasso")->trigger();
    EXPECT_EQ(M->Reg[7], 5);
    EXPECT_EQ(Status(), "Kwarp 16") << "a step ends no run: no message";
    EXPECT_EQ(Controle<QLineEdit>("EditMnem")->text(), "HLT");
}

TEST_F(ComandosExecucao, ContadoresDeInterrupcaoZerados) {
    // Fills the counters again before each command, because the command before left them at 0 and
    // the next check would pass without any work done.
    auto conta = [this] {
        M->ContTotalInstrucoes = M->ContAtendimentos = M->ContIPSTimerDesligado = 3;
        M->TratandoInterrupcao = true;
    };
    // Leaves out TratandoInterrupcao, which conta() also sets, so that the last line of the test
    // can check it apart.
    auto zerados = [this] {
        return M->ContTotalInstrucoes == 0 && M->ContAtendimentos == 0 &&
               M->ContIPSTimerDesligado == 0;
    };
    conta();
    Acao("MnuExecContarInterrup")->trigger();
    EXPECT_TRUE(Acao("MnuExecContarInterrup")->isChecked());
    EXPECT_TRUE(zerados()) << "switching on";
    conta();
    Acao("MnuExecContarInterrup")->trigger();
    EXPECT_FALSE(Acao("MnuExecContarInterrup")->isChecked());
    EXPECT_TRUE(zerados()) << "switching off";
    conta();
    Acao("MnuExecZerarInterrup")->trigger();
    EXPECT_TRUE(zerados());
    EXPECT_TRUE(M->TratandoInterrupcao) << "not touched by the counter commands";
}

// Adds an image file on disk and two checks that tell the mode from the window's look. Each check
// needs all its parts to match, so a window that has switched halfway satisfies neither.
class Compatibilidade : public JanelaPrincipal {
  protected:
    // Must stay above Pasta: members are initialised in the order of declaration, and Pasta takes
    // its path from this one.
    TPastaTemporaria Temporaria;
    const std::filesystem::path Pasta = Temporaria.Caminho();
    std::string Imagem;

    void SetUp() override {
        JanelaPrincipal::SetUp();
        Mostra();
        Imagem = (Pasta / "prog.mem").string();
        // All zeros except address 0, whose 0xAB is the mark by which a test knows that the image
        // was loaded.
        std::array<uint8_t, 65536> memoria{};
        memoria[0] = 0xAB;
        ASSERT_EQ(GravaImagem(Imagem, memoria.data()), "");
    }

    bool Modo16i() {
        // isVisibleTo asks whether the group would show along with the form, so the answer doesn't
        // depend on the form itself being on screen.
        return Form->windowTitle() == "Kwarp 16i" &&
               Controle<QGroupBox>("GrpI")->isVisibleTo(Form.get()) &&
               Controle<QFrame>("Panel5")->width() == 57 &&
               Controle<QLabel>("IconeKwarp")->x() == 11 &&
               Controle<QFrame>("Central1")->size() == QSize(58, 48);
    }
    bool Modo16() {
        return Form->windowTitle() == "Kwarp 16" &&
               !Controle<QGroupBox>("GrpI")->isVisibleTo(Form.get()) &&
               Controle<QFrame>("Panel5")->width() == 87 &&
               Controle<QLabel>("IconeKwarp")->x() == 29 &&
               Controle<QFrame>("Central1")->size() == QSize(89, 50);
    }
};

TEST_F(Compatibilidade, LigaEDesligaSemPerguntarComMemoriaIntacta) {
    QAction* contar = Acao("MnuExecContarInterrup");
    QAction* zerar = Acao("MnuExecZerarInterrup");
    // Counting is switched on first, so that the unchecked state below is the work of the mode
    // change.
    contar->trigger();
    ASSERT_TRUE(contar->isChecked());
    M->Reg[2] = 77;

    Acao("MnuExecHabilitarCompat")->trigger();
    EXPECT_TRUE(M->ModoCompatibilidade);
    // From here to the end of the 65536 bytes there are 38 addresses, against 64 from the 65472 of
    // the normal mode.
    EXPECT_EQ(M->InicioES, 65498);
    EXPECT_TRUE(Modo16());
    EXPECT_FALSE(contar->isChecked());
    EXPECT_FALSE(contar->isEnabled());
    EXPECT_FALSE(zerar->isEnabled());
    // The question depends on MemoriaModificada and ArquivoCarregado, either of which is enough in
    // the next test. This test sets neither.
    EXPECT_TRUE(Dlg.Perguntas.empty());
    EXPECT_EQ(M->Reg[2], 77) << "the machine is not reset";

    Acao("MnuExecHabilitarCompat")->trigger();
    EXPECT_FALSE(M->ModoCompatibilidade);
    EXPECT_EQ(M->InicioES, 65472);
    EXPECT_TRUE(Modo16i());
    EXPECT_TRUE(contar->isEnabled());
    // Leaving the mode enables the command again but doesn't bring back the check mark it had
    // before.
    EXPECT_FALSE(contar->isChecked());
    EXPECT_TRUE(zerar->isEnabled());
}

TEST_F(Compatibilidade, PerguntaSeRecarregaAMemoria) {
    struct Caso {
        const char* Nome;
        bool Modificada, Carregado;
        Resposta Pergunta;
        std::optional<std::string> Arquivo; // nullopt: the dialog cancelled
        bool Carrega;                       // the file's bytes are in memory afterwards
        bool Atualiza;                      // the views follow the mode
        bool Erro;
    };
    // Nothing creates this file, so choosing it makes the load fail.
    const std::string inexistente = (Pasta / "nao-existe.mem").string();
    const Caso casos[] = {
        {"não", true, false, Resposta::Nao, {}, false, true, false},
        {"sim, carregado antes", false, true, Resposta::Sim, "", true, true, false},
        {"sim e cancela", true, false, Resposta::Sim, std::nullopt, false, true, false},
        {"sim e arquivo ausente", true, true, Resposta::Sim, inexistente, false, false, true},
    };
    for (const Caso& c : casos) {
        // Removes the 0xAB that an earlier case may have loaded, so that finding it again means
        // this case read the file.
        M->Memoria[0] = 0;
        M->MemoriaModificada = c.Modificada;
        M->ArquivoCarregado = c.Carregado;
        // Set by hand, with no run going on, just to see whether the command clears it.
        M->Rodando = true;
        Dlg.Perguntas.clear();
        Dlg.Erros.clear();
        Dlg.DialogosArquivo.clear();
        Dlg.RespostasConfirma.push_back(c.Pergunta);
        // A file answer is queued only where the file dialog will open; an unused one would be
        // left for a later case. An empty Arquivo in the table is replaced by the path of the
        // image from SetUp.
        if (c.Pergunta == Resposta::Sim)
            Dlg.RespostasArquivo.push_back(c.Arquivo && c.Arquivo->empty() ? Imagem : c.Arquivo);
        Acao("MnuExecHabilitarCompat")->trigger();

        ASSERT_EQ(Dlg.Perguntas.size(), 1u) << c.Nome;
        EXPECT_EQ(Dlg.Perguntas[0].Tipo, "simnao");
        EXPECT_EQ(Dlg.Perguntas[0].Texto, "Configuração da Arquitetura foi modificada. É "
                                          "aconselhável recarregar a memória. Deseja recarregar ?");
        if (c.Pergunta == Resposta::Sim) {
            ASSERT_EQ(Dlg.DialogosArquivo.size(), 1u) << c.Nome;
            EXPECT_EQ(Dlg.DialogosArquivo[0].Titulo, "Abrir arquivo de memória");
        }
        EXPECT_EQ(M->Memoria[0], c.Carrega ? 0xAB : 0) << c.Nome;
        // A load clears the mark, while declining, cancelling or failing keeps whatever the case
        // set.
        EXPECT_EQ(M->MemoriaModificada, c.Carrega ? false : c.Modificada) << c.Nome;
        EXPECT_EQ(M->ArquivoCarregado, c.Carrega || c.Carregado) << c.Nome;
        EXPECT_EQ(M->Rodando, !c.Carrega) << c.Nome << ": a reload ends the run";
        EXPECT_EQ(Dlg.Erros.size(), c.Erro ? 1u : 0u) << c.Nome;
        // The mode changes whatever becomes of the reload, even if the file can't be read.
        EXPECT_TRUE(M->ModoCompatibilidade) << c.Nome;
        // With the absent file the mode is on while the window still has its 16i look.
        EXPECT_TRUE(c.Atualiza ? Modo16() : Modo16i()) << c.Nome;

        // Back to the normal mode for the next case, without questions.
        M->MemoriaModificada = M->ArquivoCarregado = false;
        M->Rodando = false;
        // The command is a toggle, so each case must end by switching back. Both flags are cleared
        // before this, as a question here would find no answer queued.
        Acao("MnuExecHabilitarCompat")->trigger();
    }
}

} // namespace
} // namespace kwarp16::teste
