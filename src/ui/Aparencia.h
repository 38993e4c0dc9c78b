// The fonts the windows name, with their stand-ins where the host lacks them, and the
// program's own pictures: its icon and the glyphs of the run and step buttons.
#pragma once

#include <QFont>
#include <QIcon>
#include <QPixmap>

namespace kwarp16 {

// "MS Sans Serif" at a pixel size (Liberation Sans where it is missing).
QFont FonteJanela(int pixels, bool negrito);
// "Arial" at a pixel size (Liberation Sans where it is missing).
QFont FonteArial(int pixels, bool negrito = false, bool italico = false);

// The program's icon: a chip with the processor's name on it, drawn (not scaled) at lado
// pixels square for a screen of the given pixel ratio, so that it stays sharp at any scale.
QPixmap IconePrograma(int lado = 32, qreal escala = 1.0);

// The icon at the sizes a desktop asks for, 16 to 256 pixels, for every window.
QIcon IconeProgramaEmTodosOsTamanhos();

// The run and step buttons' glyphs, each with its normal and its disabled picture.
QIcon GlifoRodar();
QIcon GlifoPasso();

} // namespace kwarp16

namespace kwarp16 {

// The mouse pointer over every window of the program: Qt::ArrowCursor gives the normal
// pointers back; any other shape replaces them until then.
void DefineCursorTela(Qt::CursorShape forma);

} // namespace kwarp16
