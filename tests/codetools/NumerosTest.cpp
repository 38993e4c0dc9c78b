/*
 * Checks the conversion between numbers and their text in base 10 and base 16. FormataNumero
 * writes, LeNumero reads in the base its flag selects, and LeHexa reads hexadecimal without
 * folding small negatives into 16 bits. Each test is a plain list of inputs and results with no
 * shared state.
 */
#include "codetools/Numeros.h"

#include <gtest/gtest.h>

namespace kwarp16 {
namespace {

TEST(FormataNumero, Bases) {
    struct {
        int32_t v;
        const char *dec, *hex;
    } casos[] = {{0, "0", "0"}, {255, "255", "FF"}, {65535, "65535", "FFFF"}, {10, "10", "A"}, {4096, "4096", "1000"}};
    for (const auto& c : casos) {
        EXPECT_EQ(FormataNumero(c.v, true), c.dec);
        EXPECT_EQ(FormataNumero(c.v, false), c.hex);
    }
    // The sign is kept here, whereas LeNumero turns "-5" into 65531, so writing and reading are
    // not exact inverses.
    EXPECT_EQ(FormataNumero(-5, true), "-5");
}

// Results from -32768 to -1 come back as their unsigned 16-bit value, so "-1" gives 65535, but
// "-32769" stays negative and "65536" is returned as it is: callers must check the range
// themselves. Prefixes are accepted only in decimal, and trailing blanks only in hexadecimal.
TEST(LeNumero, Casos) {
    struct {
        const char* texto;
        bool decimal;
        int32_t esperado;
    } casos[] = {
        {"-1", true, 65535},       {"-1", false, 65535},      {"-32768", true, 32768},
        {"-8000", false, 32768},   {"-32769", true, -32769},  {"65536", true, 65536},
        {"10000", false, 65536},   {" 12", true, 12},         {"12 ", true, NumeroInvalido},
        {"+7", true, 7},           {"$1F", true, 31},         {"x1F", true, 31},
        {"X1f", true, 31},         {"0x1F", true, 31},        {"0X1F", true, 31},
        {"1F", true, NumeroInvalido}, {"", true, NumeroInvalido}, {"-", true, NumeroInvalido},
        {"0", true, 0},            {"007", true, 7},          {"0x", true, NumeroInvalido},
        {"$", true, NumeroInvalido}, {"\t12", true, NumeroInvalido}, {"+-1", true, NumeroInvalido},
        {"-0x10", true, 65520},    {"2147483647", true, 2147483647}, {"2147483648", true, NumeroInvalido},
        {"-2147483648", true, INT32_MIN}, {"99999999999999", true, NumeroInvalido},
        {"$FFFFFFFF", true, 65535}, {"$100000000", true, NumeroInvalido},
        {" 1f ", false, 31},       {"+7", false, NumeroInvalido}, {"$1F", false, NumeroInvalido},
        {"0x1F", false, NumeroInvalido}, {"-A", false, 65526},  {"- A", false, NumeroInvalido},
        {"FFFFFFFF", false, 65535}, {"FFFF8000", false, 32768}, {"000000001", false, 1},
        {"100000000", false, NumeroInvalido}, {"-FFFF", false, -65535}, {"", false, NumeroInvalido},
        {"\t\x01 ff\r\n", false, 255}, {"1 2", false, NumeroInvalido}, {"G", false, NumeroInvalido},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(LeNumero(c.texto, c.decimal), c.esperado)
            << '"' << c.texto << '"' << (c.decimal ? " decimal" : " hexadecimal");
    }
}

// "-1" stays -1 here, unlike in LeNumero. Eight digits fill all 32 bits, so "80000000" wraps to
// the lowest int32_t.
TEST(LeHexa, InvalidoEMenos65535) {
    EXPECT_EQ(LeHexa("zz"), NumeroInvalido);
    EXPECT_EQ(LeHexa(""), NumeroInvalido);
    EXPECT_EQ(LeHexa("-1"), -1);
    EXPECT_EQ(LeHexa("80000000"), INT32_MIN);
}

} // namespace
} // namespace kwarp16
