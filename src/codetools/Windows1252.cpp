#include "codetools/Windows1252.h"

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
    for (int i = 0; i < 32; ++i)
        if (Faixa80[i] != 0 && Faixa80[i] == c) return 0x80 + i;
    return -1;
}

bool ProximoCaractereUtf8(std::string_view s, size_t& i, char32_t& c) {
    const auto b = static_cast<unsigned char>(s[i]);
    int extra;
    char32_t minimo;
    if (b < 0x80) {
        c = b;
        ++i;
        return true;
    } else if (b >= 0xC2 && b <= 0xDF) {
        extra = 1, minimo = 0x80, c = b & 0x1F;
    } else if (b >= 0xE0 && b <= 0xEF) {
        extra = 2, minimo = 0x800, c = b & 0x0F;
    } else if (b >= 0xF0 && b <= 0xF4) {
        extra = 3, minimo = 0x10000, c = b & 0x07;
    } else {
        ++i;
        return false;
    }
    if (i + extra >= s.size()) {
        ++i;
        return false;
    }
    for (int k = 1; k <= extra; ++k) {
        const auto d = static_cast<unsigned char>(s[i + k]);
        if ((d & 0xC0) != 0x80) {
            ++i;
            return false;
        }
        c = (c << 6) | (d & 0x3F);
    }
    if (c < minimo || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
        ++i;
        return false;
    }
    i += extra + 1;
    return true;
}

} // namespace kwarp16
