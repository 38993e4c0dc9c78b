#include "codetools/Utf8.h"
#include "codetools/Caracteres.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kwarp16 {
namespace {

// The same bytes read two ways: a message quotes whatever has the shape of a sequence as one
// character, while a conversion takes only valid characters and gives up one byte at a time.
TEST(Utf8, AFormaBastaParaCitarOValorDecideParaConverter) {
    struct Caso {
        const char* Nome;
        std::string Bytes;
        std::vector<size_t> Citados; // the length of each character a message quotes
        bool Valido;                 // the first character converts
        char32_t Codigo;             // its value, when it does
        size_t Consumidos;           // the bytes the conversion moves past
    } casos[] = {
        {"ASCII", "A", {1}, true, 'A', 1},
        {"two bytes", "\xC3\xA9", {2}, true, 0xE9, 2},
        {"four bytes", "\xF0\x9F\x98\x80", {4}, true, 0x1F600, 4},
        {"overlong", "\xC0\xAF", {2}, false, 0, 1},
        {"surrogate", "\xED\xA0\x80", {3}, false, 0, 1},
        {"past U+10FFFF", "\xF4\x90\x80\x80", {4}, false, 0, 1},
        {"truncated", "\xE2\x82", {1, 1}, false, 0, 1},
        {"a stray continuation", "\x80", {1}, false, 0, 1},
        {"no such lead byte", "\xF8\x88", {1, 1}, false, 0, 1},
    };
    for (const Caso& c : casos) {
        std::vector<size_t> citados;
        for (const std::string_view x : Caracteres(c.Bytes))
            citados.push_back(x.size());
        EXPECT_EQ(citados, c.Citados) << c.Nome;
        size_t i = 0;
        char32_t codigo = 0;
        EXPECT_EQ(ProximoCaractereUtf8(c.Bytes, i, codigo), c.Valido) << c.Nome;
        if (c.Valido) {
            EXPECT_EQ(codigo, c.Codigo) << c.Nome;
        }
        EXPECT_EQ(i, c.Consumidos) << c.Nome;
    }
}

} // namespace
} // namespace kwarp16
