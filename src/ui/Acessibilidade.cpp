#include "ui/Acessibilidade.h"

#include "components/DotsLcd.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <algorithm>
#include <vector>

namespace kwarp16 {
namespace {

// The display window: its cells from left to right, each character as the cell shows it
// (codes 33..126; every other code is a blank).
class TDisplayAcessivel : public QAccessibleWidget {
  public:
    explicit TDisplayAcessivel(QWidget* w) : QAccessibleWidget(w, QAccessible::Window) {}

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Value || t == QAccessible::Description) return Caracteres();
        return QAccessibleWidget::text(t);
    }

  private:
    QString Caracteres() const {
        std::vector<const TDotsLcd*> celulas;
        for (const TDotsLcd* c : widget()->findChildren<const TDotsLcd*>(Qt::FindDirectChildrenOnly))
            celulas.push_back(c);
        std::stable_sort(celulas.begin(), celulas.end(), [](const auto* a, const auto* b) {
            return a->x() < b->x();
        });
        QString texto;
        for (const TDotsLcd* c : celulas) {
            const QString v = c->Value();
            const char16_t u = v.isEmpty() ? u' ' : v.back().unicode();
            texto += u >= 33 && u <= 126 ? QChar(u) : QChar(u' ');
        }
        return texto;
    }
};

QAccessibleInterface* Fabrica(const QString& classe, QObject* objeto) {
    if (classe == QLatin1String("kwarp16::TDisplayForm") && objeto->isWidgetType())
        return new TDisplayAcessivel(static_cast<QWidget*>(objeto));
    return nullptr;
}

} // namespace

void InstalaAcessibilidadeJanelas() {
    static const bool instalada = [] {
        QAccessible::installFactory(Fabrica);
        return true;
    }();
    (void)instalada;
}

} // namespace kwarp16
