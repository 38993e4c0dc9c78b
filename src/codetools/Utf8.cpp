/*
 * Decodes UTF-8 in two steps: the shape of a sequence first, then the range of its value.
 */
#include "codetools/Utf8.h"

namespace kwarp16 {

size_t SequenciaUtf8(std::string_view s, size_t i, char32_t& c) {
    const auto b = static_cast<unsigned char>(s[i]);
    size_t extra;
    if (b < 0x80) {
        c = b;
        return 1;
    } else if ((b & 0xE0) == 0xC0) {
        extra = 1, c = b & 0x1F;
    } else if ((b & 0xF0) == 0xE0) {
        extra = 2, c = b & 0x0F;
    } else if ((b & 0xF8) == 0xF0) {
        extra = 3, c = b & 0x07;
    } else {
        return 0;
    }
    // A cut-off sequence stops here: for a text of just E2 82, i + extra is 2, already its size.
    if (i + extra >= s.size()) return 0;
    for (size_t k = 1; k <= extra; ++k) {
        if (!ContinuacaoUtf8(s[i + k])) return 0;
        c = (c << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    }
    return extra + 1;
}

bool ProximoCaractereUtf8(std::string_view s, size_t& i, char32_t& c) {
    // The least value each length may carry: below it, the form is overlong.
    static constexpr char32_t Minimo[] = {0, 0, 0x80, 0x800, 0x10000};
    const size_t n = SequenciaUtf8(s, i, c);
    // n is tested first, since c may be unset when it is 0. C0 80 gives n = 2 and c = 0, below
    // 0x80, so it is refused.
    if (n == 0 || c < Minimo[n] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
        ++i;
        return false;
    }
    i += n;
    return true;
}

} // namespace kwarp16
