// What a screen reader is told about the windows beyond Qt's own widgets: the output display
// reads as one text, its 36 characters; a menu item is named by its caption as the menu
// shows it, without the underline marks and the key.
#pragma once

class QString;

namespace kwarp16 {

// Installs the interfaces with Qt's accessibility; the program does it once at start-up.
void InstalaAcessibilidadeJanelas();

// The name a screen reader says for a menu caption: "&Alterar &PC..." is "Alterar PC...";
// a doubled && is one &, and a key after a tab is left out.
QString NomeItemMenu(const QString& titulo);

} // namespace kwarp16
