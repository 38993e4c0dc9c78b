#include "ui/Acessibilidade.h"

#include "components/Acessivel.h"
#include "components/DotsLcd.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QMetaObject>
#include <QPointer>
#include <QStyle>
#include <algorithm>
#include <vector>

namespace kwarp16 {
namespace {

// The display window: its cells from left to right, each character as the cell shows it
// (codes 33..126; every other code is a blank). The text is both the description (as
// before) and the window's read-only text.
class TDisplayAcessivel : public QAccessibleWidget, public TTextoAcessivel {
  public:
    explicit TDisplayAcessivel(QWidget* w) : QAccessibleWidget(w, QAccessible::Window) {}

    void* interface_cast(QAccessible::InterfaceType tipo) override {
        if (tipo == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(tipo);
    }

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Value || t == QAccessible::Description) return Texto();
        return QAccessibleWidget::text(t);
    }

    QString Texto() const override {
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

// The menu or menu bar an item is in: the one shown, when it is in more than one.
QWidget* DonoDoItem(const QAction* acao) {
    QWidget* dono = nullptr;
    for (QObject* o : acao->associatedObjects()) {
        auto* w = qobject_cast<QWidget*>(o);
        if (!w || !(qobject_cast<QMenu*>(w) || qobject_cast<QMenuBar*>(w))) continue;
        if (!dono || (w->isVisible() && !dono->isVisible())) dono = w;
    }
    return dono;
}

// A menu item as Qt presents it, with two differences: the name is the caption without its
// marks, and the press runs the command from the event loop, after the action has returned,
// so that a client that asked for it is not held while a box the command opens waits for an
// answer.
class TItemMenuAcessivel : public QAccessibleInterface, public QAccessibleActionInterface {
  public:
    explicit TItemMenuAcessivel(QAction* acao) : FAcao(acao) {}

    bool isValid() const override { return FAcao && Dono(); }
    QObject* object() const override { return FAcao; }
    QWindow* window() const override {
        const QWidget* dono = Dono();
        return dono ? dono->window()->windowHandle() : nullptr;
    }

    QAccessibleInterface* parent() const override {
        return QAccessible::queryAccessibleInterface(Dono());
    }
    int childCount() const override { return FAcao && FAcao->menu() ? 1 : 0; }
    QAccessibleInterface* child(int indice) const override {
        if (indice == 0 && FAcao && FAcao->menu())
            return QAccessible::queryAccessibleInterface(FAcao->menu());
        return nullptr;
    }
    int indexOfChild(const QAccessibleInterface* filho) const override {
        return filho && FAcao && FAcao->menu() && filho->object() == FAcao->menu() ? 0 : -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        QAccessibleInterface* filho = child(0);
        return filho && filho->rect().contains(x, y) ? filho : nullptr;
    }

    QString text(QAccessible::Text t) const override {
        if (!FAcao) return {};
        if (t == QAccessible::Name) return NomeItemMenu(FAcao->text());
        if (t == QAccessible::Accelerator) return FAcao->shortcut().toString(QKeySequence::NativeText);
        return {};
    }
    void setText(QAccessible::Text, const QString&) override {}

    QRect rect() const override {
        QWidget* dono = Dono();
        if (auto* barra = qobject_cast<QMenuBar*>(dono))
            return barra->actionGeometry(FAcao).translated(barra->mapToGlobal(QPoint(0, 0)));
        if (auto* menu = qobject_cast<QMenu*>(dono))
            return menu->actionGeometry(FAcao).translated(menu->mapToGlobal(QPoint(0, 0)));
        return {};
    }
    QAccessible::Role role() const override {
        return FAcao && FAcao->isSeparator() ? QAccessible::Separator : QAccessible::MenuItem;
    }
    QAccessible::State state() const override {
        QAccessible::State s;
        QWidget* dono = Dono();
        if (!FAcao || !dono) return s;
        s.invisible = !dono->isVisible() || !FAcao->isVisible();
        const QAction* ativa = nullptr;
        if (auto* menu = qobject_cast<QMenu*>(dono)) ativa = menu->activeAction();
        if (auto* barra = qobject_cast<QMenuBar*>(dono)) ativa = barra->activeAction();
        s.focused = ativa == FAcao;
        s.hotTracked = dono->style()->styleHint(QStyle::SH_Menu_MouseTracking) != 0;
        s.disabled = FAcao->isSeparator() || !FAcao->isEnabled();
        s.checkable = FAcao->isCheckable();
        s.checked = FAcao->isChecked();
        s.hasPopup = FAcao->menu() != nullptr;
        return s;
    }

    void* interface_cast(QAccessible::InterfaceType tipo) override {
        if (tipo == QAccessible::ActionInterface) return static_cast<QAccessibleActionInterface*>(this);
        return nullptr;
    }

    QStringList actionNames() const override {
        if (!FAcao || FAcao->isSeparator()) return {};
        return {FAcao->menu() ? showMenuAction() : pressAction()};
    }
    void doAction(const QString& nome) override {
        if (!FAcao || !FAcao->isEnabled()) return;
        if (nome == pressAction() && !FAcao->menu()) {
            QMetaObject::invokeMethod(FAcao, &QAction::trigger, Qt::QueuedConnection);
            return;
        }
        if (nome != showMenuAction() || !FAcao->menu()) return;
        if (FAcao->menu()->isVisible()) {
            FAcao->menu()->hide();
        } else if (auto* barra = qobject_cast<QMenuBar*>(Dono())) {
            barra->setActiveAction(FAcao);
        } else if (auto* menu = qobject_cast<QMenu*>(Dono())) {
            menu->setActiveAction(FAcao);
        }
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

  private:
    QWidget* Dono() const { return FAcao ? DonoDoItem(FAcao) : nullptr; }

    QPointer<QAction> FAcao;
};

QAccessibleInterface* Fabrica(const QString& classe, QObject* objeto) {
    if (classe == QLatin1String("kwarp16::TDisplayForm") && objeto->isWidgetType())
        return new TDisplayAcessivel(static_cast<QWidget*>(objeto));
    if (classe == QLatin1String("QAction")) {
        auto* acao = static_cast<QAction*>(objeto);
        if (DonoDoItem(acao)) return new TItemMenuAcessivel(acao);
    }
    return nullptr;
}

} // namespace

QString NomeItemMenu(const QString& titulo) {
    const qsizetype tab = titulo.indexOf(QLatin1Char('\t'));
    const QString legenda = tab < 0 ? titulo : titulo.left(tab);
    QString nome;
    for (qsizetype i = 0; i < legenda.size(); ++i) {
        if (legenda[i] == QLatin1Char('&')) {
            if (i + 1 < legenda.size() && legenda[i + 1] == QLatin1Char('&')) {
                nome += QLatin1Char('&');
                ++i;
            }
            continue;
        }
        nome += legenda[i];
    }
    return nome;
}

void InstalaAcessibilidadeJanelas() {
    static const bool instalada = [] {
        QAccessible::installFactory(Fabrica);
        return true;
    }();
    (void)instalada;
}

} // namespace kwarp16
