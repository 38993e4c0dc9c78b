/*
 * Checks the conversion from UTF-8 to Windows-1252 and the line ending added for text files.
 * Expected values are spelled as bytes, since the result is no longer UTF-8.
 */
#include "files/Texto1252.h"

#include <gtest/gtest.h>

namespace kwarp16 {
namespace {

TEST(ParaWindows1252, ConverteOQueCabeEMarcaOResto) {
    struct Caso {
        std::string Nome, Utf8, Esperado;
    } casos[] = {
        {"ASCII", "Fim do processamento", "Fim do processamento"},
        {"Latin-1 letters", "Endereço inválido, não é, versão",
         "Endere\xE7o inv\xE1lido, n\xE3o \xE9, vers\xE3o"},
        {"top of Latin-1", "\xC3\xBF", "\xFF"},
        {"the 0x80 block", "€ “x” — Œ Ÿ", "\x80 \x93x\x94 \x97 \x8C \x9F"},
        {"outside the code page", "Ω ≠ 😀", "? ? ?"},
        {"a C1 control has no place", "\xC2\x81", "?"},
        {"invalid bytes",
         "a\xFF"
         "b\xC3",
         "a?b?"},
        {"overlong and surrogate forms", "\xC0\xAF\xED\xA0\x80", "?????"},
        {"a broken sequence keeps what follows",
         "\xE2\x82"
         "A",
         "??A"},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(ParaWindows1252(c.Utf8), c.Esperado) << c.Nome;
}

TEST(LinhaArquivoTexto, TerminaComCRLF) {
    EXPECT_EQ(LinhaArquivoTexto("não"), "n\xE3o\r\n");
    EXPECT_EQ(LinhaArquivoTexto(""), "\r\n");
}

} // namespace
} // namespace kwarp16
