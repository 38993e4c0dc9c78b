// The companion windows stand beside the main window: the one they were given as parent,
// or else the program's main window among the top-level windows.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

#include <vector>

class QWidget;

namespace kwarp16 {

const QWidget* PrincipalDe(const QWidget& janela);

// Where a window of `tamanho` goes among the program's windows (`janelas`, outer
// rectangles): the first of the places asked for (`lugares`, in order of preference) that
// lies inside the screen's available `area` and covers none of the windows, each place first
// slid sideways into the area. When every place covers some window, the one that covers the
// least, still inside the area; `livre` then says false.
QPoint LugarLivre(const QRect& area, const QSize& tamanho, const std::vector<QPoint>& lugares,
                  const std::vector<QRect>& janelas, bool* livre = nullptr);

// Places a companion window beside the program's visible windows, covering none of them:
// below them all, else to their right, their left or above them, inside the screen's
// available area; at each size of `tamanhos` (client sizes, in order of preference) until one
// fits, the last one in any case at the place that covers least.
void PosicionaCompanheira(QWidget& janela, const std::vector<QSize>& tamanhos);

// A companion window made now and shown later: its place is chosen when it is shown
// (MostraCompanheira), among the windows visible then, at the first of `tamanhos` that fits.
void PreparaCompanheira(QWidget& janela, const std::vector<QSize>& tamanhos);
// Shows a hidden companion window where it was, unless it never was shown or its place now
// covers one of the program's visible windows: then where PosicionaCompanheira puts it.
void MostraCompanheira(QWidget& janela);

// The outer rectangles of the program's visible windows but `exceto`.
std::vector<QRect> JanelasVisiveis(const QWidget* exceto);

} // namespace kwarp16
