// What the main window's tests share: a machine, the recording dialogs and the window over
// them; controls and menu items found by their names; programs typed in with the assembler.
#pragma once

#include "codetools/Montador.h"
#include "components/Lcd.h"
#include "machine/Maquina.h"
#include "support/Gravador.h"
#include "support/PastaTemporaria.h"
#include "ui/DadosForm.h"
#include "ui/DisplayForm.h"
#include "ui/MainForm.h"
#include "ui/ProgramaForm.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>
#include <initializer_list>
#include <memory>
#include <stdexcept>
#include <string>

namespace kwarp16::teste {

class JanelaPrincipal : public ::testing::Test {
  protected:
    std::unique_ptr<Maquina> M = std::make_unique<Maquina>();
    DialogosGravador Dlg;
    std::unique_ptr<TMainForm> Form;

    void SetUp() override { Form = std::make_unique<TMainForm>(*M, Dlg); }

    // Shows the window (which resets the machine) and waits until it is active, so that its
    // shortcuts work.
    void Mostra() {
        Form->show();
        Form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(Form.get()));
    }

    template <class T> T* Controle(const char* nome) {
        T* c = Form->findChild<T*>(QString::fromLatin1(nome));
        if (!c) throw std::logic_error(std::string("no control ") + nome);
        return c;
    }
    QAction* Acao(const char* nome) { return Controle<QAction>(nome); }
    std::string Valor(const char* lcd) { return Controle<TLcd>(lcd)->Value().toStdString(); }
    std::string Status() { return Controle<QLabel>("StatusBar")->text().toStdString(); }
    bool StatusNegrito() { return Controle<QLabel>("StatusBar")->font().bold(); }

    // Assembles the lines one after the other from an address.
    void Monta(uint16_t endereco, std::initializer_list<const char*> linhas) {
        PainelGravador painel;
        for (const char* linha : linhas) {
            const int n = MontaInstrucao(*M, painel, linha, endereco);
            ASSERT_GT(n, 0) << linha;
            endereco = static_cast<uint16_t>(endereco + n);
        }
    }
};

// The main window with its three companions, as the program creates them.
class JanelasCompanheiras : public JanelaPrincipal {
  protected:
    std::unique_ptr<TDadosForm> Dados;
    std::unique_ptr<TProgramaForm> Programa;
    std::unique_ptr<TDisplayForm> Display;

    void SetUp() override {
        JanelaPrincipal::SetUp();
        Dados = std::make_unique<TDadosForm>(*M, Form->Painel(), Dlg);
        Programa = std::make_unique<TProgramaForm>(*M, Form->Painel(), Dlg);
        Display = std::make_unique<TDisplayForm>(*M, Form->Painel());
        Form->DefineJanelas(Programa.get(), Dados.get(), Display.get());
    }
    void TearDown() override { Form.reset(); }
};

} // namespace kwarp16::teste
