#include "ui/Companheiras.h"

#include <QApplication>
#include <QMainWindow>
#include <QScreen>
#include <QVariant>
#include <QWidget>

#include <algorithm>
#include <limits>

namespace kwarp16 {

const QWidget* PrincipalDe(const QWidget& janela) {
    if (const QWidget* pai = janela.parentWidget()) return pai->window();
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<QMainWindow*>(w) && w != &janela) return w;
    return nullptr;
}

QPoint LugarLivre(const QRect& area, const QSize& tamanho, const std::vector<QPoint>& lugares,
                  const std::vector<QRect>& janelas, bool* livre) {
    QPoint melhor = area.topLeft();
    long long menorCobertura = std::numeric_limits<long long>::max();
    for (const QPoint& lugar : lugares) {
        // Into the area: sideways and up or down, keeping the top on the screen.
        const int x = std::max(area.left(), std::min(lugar.x(), area.right() + 1 - tamanho.width()));
        const int y = std::max(area.top(), std::min(lugar.y(), area.bottom() + 1 - tamanho.height()));
        const QRect r(QPoint(x, y), tamanho);
        long long cobertura = 0;
        for (const QRect& j : janelas) {
            const QRect comum = r.intersected(j);
            if (!comum.isEmpty()) cobertura += 1LL * comum.width() * comum.height();
        }
        if (cobertura == 0) {
            if (livre) *livre = true;
            return r.topLeft();
        }
        if (cobertura < menorCobertura) {
            menorCobertura = cobertura;
            melhor = r.topLeft();
        }
    }
    if (livre) *livre = false;
    return melhor;
}

void PosicionaCompanheira(QWidget& janela, const std::vector<QSize>& tamanhos) {
    const QWidget* pai = janela.parentWidget();
    const QScreen* tela = pai ? pai->screen() : janela.screen();
    if (!tela || tamanhos.empty()) return;
    const QRect area = tela->availableGeometry();
    const std::vector<QRect> janelas = JanelasVisiveis(&janela);
    QRect todas;
    for (const QRect& j : janelas) todas = todas.united(j);
    if (todas.isEmpty()) todas = QRect(area.center(), QSize(1, 1));
    // The frame the window system adds, as far as it is known.
    const QSize moldura = janela.frameGeometry().size() - janela.size();
    for (const QSize& cliente : tamanhos) {
        const QSize t = cliente + moldura;
        const std::vector<QPoint> lugares = {
            {todas.left(), todas.bottom() + 3},
            {todas.right() + 3, todas.top()},
            {todas.left() - 2 - t.width(), todas.top()},
            {todas.left(), todas.top() - 2 - t.height()},
        };
        bool livre = false;
        const QPoint p = LugarLivre(area, t, lugares, janelas, &livre);
        if (livre || cliente == tamanhos.back()) {
            janela.resize(cliente);
            janela.move(p);
            return;
        }
    }
}

namespace {
constexpr const char* PropriedadeTamanhos = "kwarp16TamanhosCompanheira";
constexpr const char* PropriedadeMostrada = "kwarp16CompanheiraMostrada";
} // namespace

void PreparaCompanheira(QWidget& janela, const std::vector<QSize>& tamanhos) {
    QVariantList lista;
    for (const QSize& t : tamanhos) lista << t;
    janela.setProperty(PropriedadeTamanhos, lista);
}

void MostraCompanheira(QWidget& janela) {
    if (janela.isVisible()) return;
    bool posiciona = !janela.property(PropriedadeMostrada).toBool();
    if (!posiciona) {
        const QRect aqui = janela.frameGeometry();
        for (const QRect& j : JanelasVisiveis(&janela)) posiciona = posiciona || aqui.intersects(j);
    }
    if (posiciona) {
        std::vector<QSize> tamanhos;
        for (const QVariant& t : janela.property(PropriedadeTamanhos).toList()) tamanhos.push_back(t.toSize());
        if (tamanhos.empty()) tamanhos.push_back(janela.size());
        PosicionaCompanheira(janela, tamanhos);
    }
    janela.setProperty(PropriedadeMostrada, true);
    janela.show();
}

std::vector<QRect> JanelasVisiveis(const QWidget* exceto) {
    std::vector<QRect> janelas;
    for (const QWidget* w : QApplication::topLevelWidgets()) {
        // Menus and tooltips come and go.
        const Qt::WindowType tipo = w->windowType();
        if (tipo != Qt::Window && tipo != Qt::Dialog && tipo != Qt::Tool) continue;
        if (w != exceto && w->isVisible() && !w->isMinimized()) janelas.push_back(w->frameGeometry());
    }
    return janelas;
}

} // namespace kwarp16
