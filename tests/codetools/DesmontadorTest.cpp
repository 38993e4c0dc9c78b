/*
 * Checks the text and the length that Desmonta gives for instruction bytes. Two tests pass a
 * six-byte buffer with number base and mode as flags: one compares exact texts from a table, the
 * other runs through each first byte with looser limits. The last test reads from a machine's
 * memory, where an instruction can run over the end.
 */
#include "codetools/Desmontador.h"
#include "machine/Maquina.h"

#include <gtest/gtest.h>

#include <vector>

namespace kwarp16 {
namespace {

// tamanho is the instruction's own length, which can exceed the bytes a row gives: {0x40, 0x0F}
// lists two, but its length is 4.
struct Caso {
    std::vector<uint8_t> bytes;
    const char* texto;
    int tamanho;
    bool decimal = true;
    bool compat = false;
};

// Bytes that a row leaves out read as zero. A row may hold at most six, since the copy loop has no
// bound of its own.
std::string Texto(const Caso& c, int32_t& prox) {
    uint8_t b[6] = {};
    for (size_t i = 0; i < c.bytes.size(); ++i) b[i] = c.bytes[i];
    return Desmonta(b, c.decimal, c.compat, prox);
}

TEST(Desmonta, Tabela) {
    const Caso casos[] = {
        {{0x00}, "NOP", 1},
        {{0x0F}, "NOP", 1},
        {{0x1F}, "CCC NZVC", 1},
        {{0x10}, "CCC ", 1},
        {{0x2A}, "SCC NV", 1},
        {{0x25}, "SCC ZC", 1},
        {{0x30, 0xFE}, "BR  254", 2},
        {{0x30, 0xFE}, "BR  FE", 2, false},
        {{0x3E, 0x01}, "BLS 1", 2},
        {{0x3F, 0x05}, "5", 2},
        {{0x52, 0x05}, "SOB R2, 5", 2},
        {{0x5A, 0x80}, "SOB R2, 128", 2},
        {{0x40, 0x1F, 0x00, 0x04}, "JMP 4(R7)", 4},
        {{0x40, 0x1F, 0x01, 0x00}, "JMP 256(R7)", 4},
        {{0x40, 0x1F, 0x01, 0x00}, "JMP 100(R7)", 4, false},
        {{0x40, 0x00}, "JMP R0", 2},
        {{0x40, 0x0F}, "JMP (R7)+", 4},
        {{0x65, 0x08}, "JSR R5, (R0)+", 2},
        {{0x6D, 0x05}, "JSR R5, R5", 2},
        {{0x67, 0x3F, 0xFF, 0xFE}, "JSR R7, (65534(R7))", 4},
        {{0x73}, "RTS R3", 1},
        {{0x78}, "RTI", 1},
        {{0x78}, "RTS R0", 1, true, true},
        {{0x7F}, "RTI", 1},
        {{0x7F}, "RTS R7", 1, true, true},
        {{0x80, 0x0A}, "CLR (R2)+", 2},
        {{0x8C, 0x01}, "R1", 2},
        {{0x8F, 0x1F, 0, 9}, "9(R7)", 4},
        {{0x8B, 0x30}, "SBC (-(R0))", 2},
        {{0x85, 0x2F, 0x12, 0x34}, "TST ((R7)+)", 4},
        {{0x90, 0x81}, "MOV R2, R1", 2},
        {{0x93, 0xC0, 0x00, 0x0A}, "MOV (R7)+, R0", 4},
        {{0x96, 0x6F, 0x00, 0x05, 0x00, 0x64}, "MOV 5(R1), ((R7)+)", 6},
        {{0x96, 0x6F, 0x00, 0x05, 0x00, 0x64}, "MOV 5(R1), ((R7)+)", 6, false},
        {{0xAA, 0x0B}, "ADD ((R0)+), (R3)+", 2},
        // a source (R1)+ owns no word: the destination index comes from bytes 2 and 3
        {{0xB2, 0x59, 0x00, 0x07}, "SUB (R1)+, 7(R1)", 4},
        {{0xCF, 0xFF, 0x00, 0x01, 0x00, 0x02}, "CMP (1(R7)), (2(R7))", 6},
        {{0xE0, 0x01}, "OR  R0, R1", 2},
        {{0xD0, 0x1C, 0, 4}, "AND R0, 4(R4)", 4},
        {{0xF3}, "HLT", 1},
        {{0xFF}, "HLT", 1},
    };
    for (const Caso& c : casos) {
        // Starting at 1000 instead of 0 shows that the length is added to prox: a four-byte JMP
        // must leave 1004.
        int32_t prox = 1000;
        EXPECT_EQ(Texto(c, prox), c.texto) << c.texto;
        EXPECT_EQ(prox, 1000 + c.tamanho) << c.texto;
    }
}

TEST(Desmonta, TodoPrimeiroByteDaUmTextoEUmTamanhoCoerente) {
    for (int b0 = 0; b0 < 256; ++b0) {
        for (int b1 : {0x00, 0x17, 0x1F, 0x2F, 0x3F, 0xC7, 0xFF}) {
            uint8_t b[6] = {static_cast<uint8_t>(b0), static_cast<uint8_t>(b1), 1, 2, 3, 4};
            int32_t prox = 0;
            const std::string t = Desmonta(b, true, false, prox);
            // 0x3F has no mnemonic, so it alone may give an empty text.
            EXPECT_FALSE(t.empty() && b0 != 0x3F) << b0;
            EXPECT_TRUE(prox >= 1 && prox <= 6) << b0;
        }
    }
}

// The JMP occupies 65534, 65535, 0 and 1, so its index word is 0x0010, or 16. prox is not wrapped:
// 65534 + 4 stays 65538.
TEST(Desmonta, NoFimDaMemoriaOsBytesVemDoInicio) {
    Maquina m;
    m.Memoria[65534] = 0x40;
    m.Memoria[65535] = 0x1F;
    m.Memoria[0] = 0x00;
    m.Memoria[1] = 0x10;
    int32_t prox = 65534;
    EXPECT_EQ(Desmonta(m, 65534, prox), "JMP 16(R7)");
    EXPECT_EQ(prox, 65538);
}

} // namespace
} // namespace kwarp16
