// The characters of a UTF-8 text, for the messages that quote single characters of what the
// user typed: a quoted character is always whole, never a stray byte of one.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kwarp16 {

// One view per character. A byte that does not start a valid sequence is a character of
// its own.
std::vector<std::string_view> Caracteres(std::string_view texto);

// A text from the user as a message shows it, so that it never reaches a terminal as a
// control: control characters (NUL, ESC, DEL, the C1 controls) as \n, \r, \t or \xHH, each
// byte of an invalid UTF-8 sequence as \xHH; every other character as it is.
std::string TextoVisivelUtf8(std::string_view texto);

// The character at a position, or the empty text past the end: a position beyond the end
// matches nothing and adds nothing to a message.
inline std::string_view CaractereEm(const std::vector<std::string_view>& c, size_t i) {
    return i < c.size() ? c[i] : std::string_view{};
}

// A character that is exactly the ASCII character x.
inline bool Eh(std::string_view c, char x) {
    return c.size() == 1 && c[0] == x;
}

// A register digit, 0..7.
inline bool EhRegistrador(std::string_view c) {
    return c.size() == 1 && c[0] >= '0' && c[0] <= '7';
}

} // namespace kwarp16
