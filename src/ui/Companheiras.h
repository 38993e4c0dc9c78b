// The companion windows stand beside the main window: the one they were given as parent,
// or else the program's main window among the top-level windows.
#pragma once

class QWidget;

namespace kwarp16 {

const QWidget* PrincipalDe(const QWidget& janela);

} // namespace kwarp16
