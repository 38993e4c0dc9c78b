#include "components/Acessivel.h"

#include "components/Bits.h"
#include "components/DotsLcd.h"
#include "components/Lcd.h"
#include "components/Led.h"

#include <QAccessibleWidget>
#include <QMetaObject>
#include <QVariant>
#include <limits>

namespace kwarp16 {
namespace {

constexpr char PropriedadeBase[] = "kwarp16BaseAcessivel";
constexpr char PropriedadeMaximo[] = "kwarp16MaximoAcessivel";

QString TextoLcd(const QString& valor) {
    return valor.trimmed();
}

// A control with a command behind its double click (a register's readout opens its
// "Alterar" box) offers it as its press action, so that it is reached without the mouse.
// The command runs from the event loop, after the action has returned: a client that asked
// for it is not held while the box the command opens waits for an answer.
class TControleAcessivel : public QAccessibleWidget,
                           public QAccessibleValueInterface,
                           public TTextoAcessivel {
  public:
    TControleAcessivel(QWidget* w, QAccessible::Role papel) : QAccessibleWidget(w, papel) {}

    void* interface_cast(QAccessible::InterfaceType tipo) override {
        const QWidget* w = widget();
        const bool numero = qobject_cast<const TLcd*>(w) || qobject_cast<const TBits*>(w);
        if (tipo == QAccessible::ValueInterface && numero)
            return static_cast<QAccessibleValueInterface*>(this);
        if (tipo == QAccessible::TextInterface && !qobject_cast<const TLed*>(w))
            return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(tipo);
    }

    QStringList actionNames() const override {
        QStringList nomes = QAccessibleWidget::actionNames();
        if (Controle()->TemDuploClique()) nomes.prepend(pressAction());
        return nomes;
    }

    void doAction(const QString& acao) override {
        if (acao == pressAction() && Controle()->TemDuploClique()) {
            QMetaObject::invokeMethod(
                Controle(), [c = Controle()] { emit c->DuploClique(); }, Qt::QueuedConnection);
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
        if (const auto* led = qobject_cast<const TLed*>(widget())) {
            s.checkable = true;
            s.checked = led->Lit();
        }
        return s;
    }

    // The number: a readout's text read in its base, a bit row's bits.
    QVariant currentValue() const override {
        const QWidget* w = widget();
        if (const auto* lcd = qobject_cast<const TLcd*>(w)) {
            bool ok = false;
            const qlonglong n = TextoLcd(lcd->Value()).toLongLong(&ok, Base());
            return ok ? QVariant(n) : QVariant();
        }
        if (const auto* bits = qobject_cast<const TBits*>(w))
            return static_cast<qlonglong>(static_cast<unsigned>(bits->Value()) & Mascara(*bits));
        return {};
    }
    void setCurrentValue(const QVariant&) override {}
    QVariant maximumValue() const override {
        if (const auto* bits = qobject_cast<const TBits*>(widget()))
            return static_cast<qlonglong>(Mascara(*bits));
        const QVariant m = widget()->property(PropriedadeMaximo);
        return m.isValid() ? m : QVariant(static_cast<double>(std::numeric_limits<qint64>::max()));
    }
    QVariant minimumValue() const override { return 0; }
    QVariant minimumStepSize() const override { return 1; }

    QString Texto() const override { return Valor(); }

  private:
    TControleGrafico* Controle() const { return static_cast<TControleGrafico*>(widget()); }

    int Base() const {
        const QVariant b = widget()->property(PropriedadeBase);
        return b.isValid() ? b.toInt() : 10;
    }

    static unsigned Mascara(const TBits& bits) {
        return bits.Leds() >= 32 ? ~0u : (1u << bits.Leds()) - 1u;
    }

    QString Valor() const {
        const QWidget* w = widget();
        if (const auto* lcd = qobject_cast<const TLcd*>(w)) return TextoLcd(lcd->Value());
        if (const auto* dots = qobject_cast<const TDotsLcd*>(w)) {
            // The characters as the cell draws them: codes 33..126, any other a blank.
            QString s = dots->Value();
            for (QChar& c : s)
                if (c.unicode() < 33 || c.unicode() > 126) c = QLatin1Char(' ');
            return s;
        }
        if (const auto* led = qobject_cast<const TLed*>(w))
            return led->Lit() ? QStringLiteral("ligada") : QStringLiteral("desligada");
        if (const auto* bits = qobject_cast<const TBits*>(w)) return bits->Texto();
        return {};
    }
};

QAccessibleInterface* Fabrica(const QString& classe, QObject* objeto) {
    auto* w = qobject_cast<QWidget*>(objeto);
    if (!w) return nullptr;
    if (classe == QLatin1String("kwarp16::TLcd") || classe == QLatin1String("kwarp16::TDotsLcd") ||
        classe == QLatin1String("kwarp16::TBits"))
        return new TControleAcessivel(w, QAccessible::StaticText);
    // A check box is what the clients know of a two-state indicator: they say whether it is
    // checked, and the state is read-only.
    if (classe == QLatin1String("kwarp16::TLed"))
        return new TControleAcessivel(w, QAccessible::CheckBox);
    return nullptr;
}

} // namespace

QString TTextoAcessivel::text(int inicio, int fim) const {
    const QString t = Texto();
    if (fim < 0 || fim > t.size()) fim = static_cast<int>(t.size());
    if (inicio < 0) inicio = 0;
    if (inicio >= fim) return {};
    return t.mid(inicio, fim - inicio);
}

QString TTextoAcessivel::attributes(int deslocamento, int* inicio, int* fim) const {
    // One run without attributes over the whole text.
    const int n = characterCount();
    if (deslocamento < 0 || deslocamento > n) {
        *inicio = *fim = -1;
        return {};
    }
    *inicio = 0;
    *fim = n;
    return {};
}

void InstalaAcessibilidadeControles() {
    static const bool instalada = [] {
        QAccessible::installFactory(Fabrica);
        return true;
    }();
    (void)instalada;
}

void AvisaValorAlterado(QWidget* controle, const QString& anterior, const QString& valor) {
    if (!QAccessible::isActive()) return;
    QAccessibleInterface* i = QAccessible::queryAccessibleInterface(controle);
    if (!i) return;
    if (i->valueInterface()) {
        QAccessibleValueChangeEvent evento(controle, valor);
        QAccessible::updateAccessibility(&evento);
    }
    if (!i->textInterface()) return;
    // The display's cells hold any code: a control code goes out as the blank they show.
    const auto legivel = [](QString t) {
        for (QChar& c : t)
            if (c.unicode() < 32) c = QLatin1Char(' ');
        return t;
    };
    QAccessibleTextUpdateEvent texto(controle, 0, legivel(anterior), legivel(valor));
    QAccessible::updateAccessibility(&texto);
}

void AvisaMarcaAlterada(QWidget* led) {
    if (!QAccessible::isActive()) return;
    QAccessible::State mudou;
    mudou.checked = true;
    QAccessibleStateChangeEvent evento(led, mudou);
    QAccessible::updateAccessibility(&evento);
}

void DefineFaixaNumerica(QWidget* leitura, int base, double maximo) {
    leitura->setProperty(PropriedadeBase, base);
    leitura->setProperty(PropriedadeMaximo, maximo);
}

} // namespace kwarp16
