// What the program's front panel tells the windows: each window is given these signals and
// connects to the ones it shows in its own constructor, so the front panel needs to know
// none of them.
#pragma once

#include <QObject>

namespace kwarp16 {

class TSinaisPainel final : public QObject {
    Q_OBJECT
  signals:
    // The whole machine may have changed: every view shows it anew.
    void TudoMudou();
    // Only the PC changed (with the counters it zeroes).
    void PCMudou();
    // The display bytes changed.
    void DisplayMudou();
    // The number base changed: texts that are not views of memory are rewritten.
    void BaseMudou();
    // A watchpoint was set or removed: the rows that mark them are drawn anew.
    void VigiasMudaram();
    // A command of the main window points the program window at an address: its row is
    // selected.
    void EnderecoApontado(int endereco);
    // A command of the main window is over: the program window, when shown, takes the
    // keyboard back into its entry field.
    void ComandoConcluido();
    // Alt+B in the main window, for the program window's breakpoint field.
    void AtalhoBreakpoint();
};

} // namespace kwarp16
