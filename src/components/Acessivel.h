// What a screen reader is told about the indicator controls: the name their owner gives them
// (setAccessibleName: "R0", "Flag Z"), a role, and as value what the control shows: a
// readout's text, "ligada" or "desligada" for an LED, a bit row's bits.
#pragma once

#include <QString>

class QWidget;

namespace kwarp16 {

// Installs the interfaces of the four controls with Qt's accessibility; done by every
// control's construction, once.
void InstalaAcessibilidadeControles();

// Tells the accessibility clients, when any listens, that the control now shows valor.
void AvisaValorAlterado(QWidget* controle, const QString& valor);

} // namespace kwarp16
