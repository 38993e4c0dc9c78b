#include "ui/TamanhoJanela.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <cstdlib>

namespace kwarp16 {

int AjustaAltura(int atual, int pedida) {
    int h = std::abs(pedida - atual) < AlturaLinhaGrade ? atual : pedida;
    // Integer division truncates towards zero, so a height below the initial one comes back
    // to it.
    return (h - AlturaInicialJanela) / PassoLinhaGrade * PassoLinhaGrade + AlturaInicialJanela;
}

int Decoracao(const QWidget& janela) {
    return std::max(0, janela.frameGeometry().height() - janela.height());
}

TAlturaJanela::TAlturaJanela(QWidget& janela)
    : FJanela(janela), FTopo(janela.frameGeometry().top()) {}

bool TAlturaJanela::AoRedimensionar(int cliente) {
    const int d = Decoracao(FJanela);
    // The window system may still report the client height asked for before the frame was
    // known (the same outer height under the old frame): not a drag, the height stands.
    if (d != FDecoracaoAnterior && cliente + FDecoracaoAnterior == FAltura) {
        FJanela.resize(FJanela.width(), FAltura - d);
        return false;
    }
    const int h = AjustaAltura(FAltura, cliente + d);
    if (h != cliente + d) {
        FJanela.resize(FJanela.width(), h - d);
        return false;
    }
    FAltura = h;
    return true;
}

bool TAlturaJanela::VerificaMoldura() {
    const int d = Decoracao(FJanela);
    if (d == FDecoracao) return false;
    FDecoracaoAnterior = FDecoracao;
    FDecoracao = d;
    AplicaLimites();
    FJanela.resize(FJanela.width(), FAltura - d);
    return true;
}

void TAlturaJanela::Reinicia() {
    FAltura = AlturaInicialJanela;
    AplicaLimites();
    FJanela.resize(FJanela.width(), FAltura - FDecoracao);
}

void TAlturaJanela::DefineTopo(int topo) {
    if (topo == FTopo) return;
    FTopo = topo;
    AplicaLimites();
    if (FAltura > AlturaMaxima()) {
        FAltura = AlturaMaxima();
        FJanela.resize(FJanela.width(), FAltura - FDecoracao);
    }
}

int TAlturaJanela::AlturaMaxima() const {
    const QScreen* tela = FJanela.screen();
    if (!tela) tela = QGuiApplication::primaryScreen();
    if (!tela) return AlturaInicialJanela;
    const QRect area = tela->availableGeometry();
    const int espaco = area.bottom() + 1 - std::max(FTopo, area.top());
    // Never below the initial height: a window whose top is that low keeps its size.
    if (espaco <= AlturaInicialJanela) return AlturaInicialJanela;
    return AjustaAltura(AlturaInicialJanela, espaco);
}

void TAlturaJanela::AplicaLimites() {
    // Minimum: the initial height; maximum: down to the bottom of the screen's available area.
    FJanela.setMinimumHeight(AlturaInicialJanela - FDecoracao);
    FJanela.setMaximumHeight(AlturaMaxima() - FDecoracao);
}

} // namespace kwarp16
