#include "ui/ProgramaForm.h"

#include "machine/Maquina.h"
#include "machine/Painel.h"

namespace kwarp16 {

struct TProgramaForm::Impl {
    Maquina& M;
    PainelFrontal& Painel;
    Dialogos& Dlg;
    int Linha = 1;
};

TProgramaForm::TProgramaForm(Maquina& m, PainelFrontal& painel, Dialogos& dialogos,
                             QWidget* parent)
    : QWidget(parent, Qt::Tool), FImpl(new Impl{m, painel, dialogos}) {
    setWindowTitle(QStringLiteral("Programa"));
    resize(345, 394);
}

TProgramaForm::~TProgramaForm() { delete FImpl; }

int TProgramaForm::Largura() const { return frameGeometry().width(); }
int TProgramaForm::LinhaAtual() const { return FImpl->Linha; }
void TProgramaForm::SelecionaLinha(int linha) { FImpl->Linha = linha; }
void TProgramaForm::AtualizaMnemonicos() {}
void TProgramaForm::GridClick() {}
void TProgramaForm::RepintaGrade() { update(); }
void TProgramaForm::AtualizaCampoBreakpoint() {}
void TProgramaForm::FocaCampoDado() {}
void TProgramaForm::AtalhoBreakpoint() {}

} // namespace kwarp16
