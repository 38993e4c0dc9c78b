/*
 * Maps UTF-8 text to single Windows-1252 bytes, one character per call, with '?' where the text is
 * malformed or the code page has no match.
 */
#include "codetools/Windows1252.h"

#include "codetools/Utf8.h"

namespace kwarp16 {

namespace {

// The characters Windows-1252 places at 0x80..0x9F; 0 where the code page has none.
constexpr char32_t Faixa80[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, // 80..87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,      // 88..8F
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 90..97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178, // 98..9F
};

} // namespace

int CodigoWindows1252(char32_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<int>(c);
    // U+20AC is found at index 0 and gives 0x80; U+0081 matches no entry and gives -1.
    for (int i = 0; i < 32; ++i)
        if (Faixa80[i] != 0 && Faixa80[i] == c) return 0x80 + i;
    return -1;
}

uint8_t CaractereMaquina(std::string_view utf8, size_t& i) {
    char32_t c;
    // i moves on even when decoding fails, so a caller's loop over the text still advances.
    const int codigo = ProximoCaractereUtf8(utf8, i, c) ? CodigoWindows1252(c) : -1;
    return static_cast<uint8_t>(codigo < 0 ? '?' : codigo);
}

} // namespace kwarp16
