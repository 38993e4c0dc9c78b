// What the program's front panel tells the windows: each window connects to the signals it
// shows in its own constructor, so the front panel needs to know none of them.
#pragma once

#include <QObject>

namespace kwarp16 {

class PainelFrontal;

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
};

// The signals of the program's front panel; nullptr for any other panel (the tests'
// recording one), whose windows are refreshed by whoever drives them.
TSinaisPainel* SinaisDe(PainelFrontal& painel);

} // namespace kwarp16
