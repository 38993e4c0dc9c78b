#include "components/Acessivel.h"

#include "components/Bits.h"
#include "components/DotsLcd.h"
#include "components/Lcd.h"
#include "components/Led.h"

#include <QAccessible>
#include <QAccessibleWidget>

namespace kwarp16 {
namespace {

QString TextoLcd(const QString& valor) {
    return valor.trimmed();
}

// A control with a command behind its double click (a register's readout opens its
// "Alterar" box) offers it as its press action, so that it is reached without the mouse.
class TControleAcessivel : public QAccessibleWidget {
  public:
    TControleAcessivel(QWidget* w, QAccessible::Role papel) : QAccessibleWidget(w, papel) {}

    QStringList actionNames() const override {
        QStringList nomes = QAccessibleWidget::actionNames();
        if (Controle()->TemDuploClique()) nomes.prepend(pressAction());
        return nomes;
    }

    void doAction(const QString& acao) override {
        if (acao == pressAction() && Controle()->TemDuploClique()) {
            emit Controle()->DuploClique();
            return;
        }
        QAccessibleWidget::doAction(acao);
    }

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Value) return Valor();
        if (t == QAccessible::Name) {
            const QString nome = widget()->accessibleName();
            return nome.isEmpty() ? QAccessibleWidget::text(t) : nome;
        }
        return QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.readOnly = true;
        if (const auto* led = qobject_cast<const TLed*>(widget())) s.checked = led->Lit();
        return s;
    }

  private:
    TControleGrafico* Controle() const { return static_cast<TControleGrafico*>(widget()); }

    QString Valor() const {
        const QWidget* w = widget();
        if (const auto* lcd = qobject_cast<const TLcd*>(w)) return TextoLcd(lcd->Value());
        if (const auto* dots = qobject_cast<const TDotsLcd*>(w)) return dots->Value();
        if (const auto* led = qobject_cast<const TLed*>(w))
            return led->Lit() ? QStringLiteral("ligada") : QStringLiteral("desligada");
        if (const auto* bits = qobject_cast<const TBits*>(w)) {
            // Most significant first, as the row shows them.
            QString s;
            for (int b = bits->Leds() - 1; b >= 0; --b)
                s += (static_cast<unsigned>(bits->Value()) >> b) & 1u ? QLatin1Char('1') : QLatin1Char('0');
            return s;
        }
        return {};
    }
};

QAccessibleInterface* Fabrica(const QString& classe, QObject* objeto) {
    auto* w = qobject_cast<QWidget*>(objeto);
    if (!w) return nullptr;
    if (classe == QLatin1String("kwarp16::TLcd") || classe == QLatin1String("kwarp16::TDotsLcd") ||
        classe == QLatin1String("kwarp16::TBits"))
        return new TControleAcessivel(w, QAccessible::StaticText);
    if (classe == QLatin1String("kwarp16::TLed"))
        return new TControleAcessivel(w, QAccessible::Indicator);
    return nullptr;
}

} // namespace

void InstalaAcessibilidadeControles() {
    static const bool instalada = [] {
        QAccessible::installFactory(Fabrica);
        return true;
    }();
    (void)instalada;
}

void AvisaValorAlterado(QWidget* controle, const QString& valor) {
    if (!QAccessible::isActive()) return;
    QAccessibleValueChangeEvent evento(controle, valor);
    QAccessible::updateAccessibility(&evento);
}

} // namespace kwarp16
