// The row of character cells shared by the seven-segment readout and the dot-matrix cell:
// which characters it shows and where it starts.
#pragma once

#include "components/ControleGrafico.h"

#include <QString>

namespace kwarp16 {

// The reserve of spaces in front of the value, then as many characters dropped from the
// front as exceed `casas`: the last `casas` characters of the value, padded on the left
// with spaces, but never more than reserve + value.
QString TextoDaFileira(const QString& valor, int casas, int reserva);

// The x of the row's first cell for a row `larguraFileira` wide in a control
// `larguraControle` wide; it may be negative, and what falls outside is clipped.
int InicioDaFileira(TAlinhamento alinhamento, int larguraControle, int larguraFileira);

} // namespace kwarp16
