#include "ui/DadosForm.h"

#include "machine/Maquina.h"
#include "machine/Painel.h"

namespace kwarp16 {

struct TDadosForm::Impl {
    Maquina& M;
    PainelFrontal& Painel;
    Dialogos& Dlg;
    int Linha = 1025;
};

TDadosForm::TDadosForm(Maquina& m, PainelFrontal& painel, Dialogos& dialogos, QWidget* parent)
    : QWidget(parent, Qt::Tool), FImpl(new Impl{m, painel, dialogos}) {
    setWindowTitle(QStringLiteral("Dados"));
    resize(133, 394);
}

TDadosForm::~TDadosForm() { delete FImpl; }

int TDadosForm::LinhaAtual() const { return FImpl->Linha; }
void TDadosForm::SelecionaLinha(int linha) { FImpl->Linha = linha; }
void TDadosForm::RepintaGrade() { update(); }
void TDadosForm::AtualizaCampoDado() {}
void TDadosForm::AtualizaRotulo() {}

} // namespace kwarp16
