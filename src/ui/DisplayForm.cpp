#include "ui/DisplayForm.h"

#include "machine/Maquina.h"

namespace kwarp16 {

struct TDisplayForm::Impl {
    const Maquina& M;
};

TDisplayForm::TDisplayForm(const Maquina& m, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint), FImpl(new Impl{m}) {
    setFixedSize(764, 42);
}

TDisplayForm::~TDisplayForm() { delete FImpl; }

void TDisplayForm::AtualizaDisplay() {}

} // namespace kwarp16
