// What a screen reader is told about the windows beyond Qt's own widgets: the output display
// reads as one text, its 36 characters.
#pragma once

namespace kwarp16 {

// Installs the interfaces with Qt's accessibility; the program does it once at start-up.
void InstalaAcessibilidadeJanelas();

} // namespace kwarp16
