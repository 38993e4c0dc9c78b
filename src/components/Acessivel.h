// What a screen reader is told about the indicator controls: the name their owner gives them
// (setAccessibleName: "R0", "Flag Z"), a role, and what the control shows. A readout and a
// bit row give their number through the value interface and the text they show through a
// read-only text interface; an LED is a read-only check box, checked when lit. The text
// value (QAccessible::Value) stays what the control shows: a readout's text, "ligada" or
// "desligada" for an LED, a bit row's bits.
#pragma once

#include <QAccessible>
#include <QString>

class QWidget;

namespace kwarp16 {

// Installs the interfaces of the four controls with Qt's accessibility; done by every
// control's construction, once.
void InstalaAcessibilidadeControles();

// Tells the accessibility clients, when any listens, that the control changed from what it
// showed (anterior) to what it shows now (valor): its value and its text. The controls call
// it when their value changes, which happens when their owner refreshes them.
void AvisaValorAlterado(QWidget* controle, const QString& anterior, const QString& valor);

// Tells the accessibility clients, when any listens, that an LED went on or off.
void AvisaMarcaAlterada(QWidget* led);

// How a readout's text reads as a number: the base it is written in and the largest value
// it can show (the smallest is 0). Without it a readout reads in base 10 up to the largest
// 64-bit number.
void DefineFaixaNumerica(QWidget* leitura, int base, double maximo);

// A read-only text for the accessibility clients: no caret, no selection, each offset one
// character of Texto().
class TTextoAcessivel : public QAccessibleTextInterface {
  public:
    virtual QString Texto() const = 0;

    void selection(int, int* inicio, int* fim) const override { *inicio = *fim = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QString text(int inicio, int fim) const override;
    int characterCount() const override { return static_cast<int>(Texto().size()); }
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int deslocamento, int* inicio, int* fim) const override;
};

} // namespace kwarp16
