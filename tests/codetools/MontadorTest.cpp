/*
 * Feeds lines of text to MontaInstrucao and checks what each call leaves behind: the returned byte
 * count, the bytes in memory, the modified flag, and the messages and refreshes the panel records.
 * The table test runs its rows on one shared machine, putting it back to a known state before each
 * call, so rows can be added or reordered freely. Two smaller tests cover what the table does not
 * show: writing bytes that memory already holds, and lines far longer than any row. In the table a
 * line is taken whole or refused whole, a refusal being a count of 0 with at least one message.
 */
#include "codetools/Montador.h"
#include "machine/Maquina.h"
#include "support/Gravador.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace kwarp16 {
namespace {

using Bytes = std::vector<uint8_t>;
using Mensagens = std::vector<std::string>;

// No row expects 0xEE, so a byte that was never written cannot pass for an expected one. A row
// that did produce 0xEE would lose that check, and if all its bytes were 0xEE the modified flag
// would stay false too, since writing an equal byte does not raise it.
constexpr uint8_t Marca = 0xEE; // what memory holds before the line is assembled

struct Caso {
    const char* linha;
    // The length is also the expected return value, and being empty or not decides the expected
    // refresh count and modified flag.
    Bytes bytes;         // empty: the line is refused
    // Rows that list bytes expect no message. A refusal can give two: "SOB R9," reports the bad
    // register and then the empty second operand, while "JSR R8, R9" stops at the first.
    Mensagens mensagens; // in the order they are shown
    // The base can change what a line is, not just its numbers: "ADD" in hexadecimal is the number
    // 0x0ADD and gives two data bytes, yet "CCC" and "BCC 4" stay instructions.
    bool decimal = true;
    // Only the last RTI row sets this; there the mnemonic is refused as unknown instead of giving
    // 0x78.
    bool compat = false;
    // Relative operands are worked out from this address, so changing the default changes the
    // bytes expected of the rows that use an A target.
    uint16_t endereco = 100;
};

// Two operands pack as a 4-bit opcode, then 3 bits of mode and 3 of register for each: "MOV 5(R1),
// 1000" is 1001 011 001 101 111, or 0x966F, followed by the words 0x0005 and 0x03E8, high byte
// first. Branches count from the address after their two bytes: "BR A90" at 100 stores 90 - 102 =
// -12, or 0xF4. SOB stores the distance backwards, so A96 gives 102 - 96 = 6 and A103, which lies
// ahead, is refused. In number lists the value sets the size: 255 takes one byte, 256 takes two.
const Caso Casos[] = {
    // Worked examples, decimal base, at address 100.
    {"mov r2, r1", {0x90, 0x81}, {}},
    {"MOV #10, R0", {0x93, 0xC0, 0x00, 0x0A}, {}},
    {"MOV 5(R1), 1000", {0x96, 0x6F, 0x00, 0x05, 0x03, 0xE8}, {}},
    {"CLR (R2)+", {0x80, 0x0A}, {}},
    {"JSR R5, (R0)+", {0x65, 0x08}, {}},
    {"SOB R2, 5", {0x52, 0x05}, {}},
    {"SOB R2, A96", {0x52, 0x06}, {}},
    {"BR A90", {0x30, 0xF4}, {}},
    {"BEQ -2", {0x32, 0xFE}, {}},
    {"CCC NZ", {0x1C}, {}},
    {"RTS R7", {0x77}, {}},
    {"255 256", {0xFF, 0x01, 0x00}, {}},

    // Number lists.
    {"1 2 3", {1, 2, 3}, {}},
    {"1000", {0x03, 0xE8}, {}},
    {"-1", {0xFF, 0xFF}, {}},
    {"0001", {0x01}, {}},
    {"  7 \t  8\x01", {7, 8}, {}}, // blanks and control characters around tokens
    {"1 2 3 4 5 6 7 8 9", {1, 2, 3, 4, 5, 6, 7, 8}, {}},
    {"1 2 3 4 5 6 7 300", {1, 2, 3, 4, 5, 6, 7, 0x01, 0x2C}, {}},
    {"1 2 3 4 5 6 7 8 X", {1, 2, 3, 4, 5, 6, 7, 8}, {}}, // the ninth token is never read
    {"1 2 X", {}, {"ERRO: Instrução desconhecida (1 2 X)."}},
    {"1\t2", {}, {"ERRO: Instrução desconhecida (1\t2)."}}, // a tab does not separate
    {"65536", {}, {"ERRO: Instrução desconhecida (65536)."}},
    {"12345678", {}, {"ERRO: Instrução desconhecida (12345678)."}},
    {"CCC", {0x10}, {}, false},
    {"BCC 4", {0x37, 0x04}, {}, false},
    {"ADD", {0x0A, 0xDD}, {}, false},
    {"DEC 10", {0x0D, 0xEC, 0x10}, {}, false},
    {"ff 100", {0xFF, 0x01, 0x00}, {}, false},

    // Finding the mnemonic.
    {"OR R1,R2", {0xE0, 0x42}, {}},
    {"ORR1,R2", {0xE0, 0x42}, {}},
    {"ROR R1", {0x86, 0x01}, {}},
    {"BR5", {0x30, 0x05}, {}},
    {"OP", {0x00}, {}},
    {"C", {0x10}, {}},
    {"TI", {0x78}, {}},
    {"XYZ", {}, {"ERRO: Instrução desconhecida (XYZ)."}},
    {"", {}, {"ERRO: Instrução desconhecida ()."}},
    {" \t\r\n", {}, {"ERRO: Instrução desconhecida ()."}},
    {"\tmov\tr1,r2\r\n", {0x90, 0x42}, {}},
    {"M\xC3\xA9", {}, {"ERRO: Instrução desconhecida (M\xC3\xA9)."}},

    // No operand: whatever follows is ignored.
    {"NOP R1", {0x00}, {}},
    {"HLT 5", {0xF0}, {}},
    {"RTI", {0x78}, {}},
    {"RTI R5", {0x78}, {}},
    {"RTI", {}, {"ERRO: Instrução desconhecida (RTI)."}, true, true},

    // Condition letters.
    {"CCC N  Z", {0x1C}, {}},
    {"SCC CVZN", {0x2F}, {}},
    {"SCC", {0x20}, {}},
    {"CCC NN", {0x18}, {}},
    {"CCC NX", {}, {"ERRO: Código de condição inválido (X)."}},
    {"SCC \xC3\xA7", {}, {"ERRO: Código de condição inválido (\xC3\xA7)."}},

    // Branches.
    {"BR", {}, {"ERRO: Deslocamento requerido."}},
    {"BR XYZ", {}, {"ERRO: Valor inválido (XYZ)."}},
    {"BR 300", {0x30, 0x2C}, {}},
    {"BR 65536", {}, {"ERRO: Valor inválido (65536)."}},
    {"BLS 127", {0x3E, 0x7F}, {}},
    {"BNE -128", {0x31, 0x80}, {}},
    {"BNE A", {}, {"ERRO: Valor inválido (A)."}},
    {"BNE AX", {}, {"ERRO: Valor inválido (AX)."}},
    {"BGT A1000", {0x3B, 0x82}, {}}, // 1000 - 102 = 898: only the low byte is kept
    {"BR A0", {0x30, 0x9A}, {}, false},
    {"BR 0A0", {0x30, 0xA0}, {}, false},

    // SOB.
    {"SOB R1, 200", {}, {"ERRO: Valor inválido (200)."}},
    {"SOB R1, -5", {0x51, 0xFB}, {}},
    {"SOB R1, 127", {0x51, 0x7F}, {}},
    {"SOB R1, -128", {0x51, 0x80}, {}},
    {"SOB R1, 128", {}, {"ERRO: Valor inválido (128)."}},
    {"SOB R1, 65541", {}, {"ERRO: Valor inválido (65541)."}},
    {"SOB R1, X", {}, {"ERRO: Valor inválido (X)."}},
    {"SOB R1, A", {}, {"ERRO: Valor inválido (A)."}},
    {"SOB R2, A102", {0x52, 0x00}, {}},
    {"SOB R2, A103", {}, {"ERRO: Valor inválido (A103)."}},
    {"SOB R2, A0", {0x52, 0x66}, {}},
    {"SOB R2, A200", {}, {"ERRO: Valor inválido (A200)."}},
    {"SOB R1", {}, {"ERRO: Esperado ','."}},
    {"SOB R1,", {}, {"ERRO: Operando inválido."}},
    {"SOB R9,", {}, {"ERRO: Registrador inválido (R9).", "ERRO: Operando inválido."}},
    {"SOB R9, 5", {}, {"ERRO: Registrador inválido (R9)."}},
    {"SOB ,5", {}, {"ERRO: Operando inválido."}},
    {"SOB (R3)+, 2", {0x53, 0x02}, {}},             // only the register counts
    {"SOB 5(R3), 2", {0x53, 0x02, 0x00, 0x05}, {}}, // but the word is still written

    // JMP and JSR.
    {"JMP R3", {}, {"ERRO: Modo ilegal (0)."}},
    {"JMP", {}, {"ERRO: Operando inválido."}},
    {"JMP (R1)", {0x40, 0x21}, {}},
    {"JMP 1000", {0x40, 0x2F, 0x03, 0xE8}, {}},
    {"JMP (R1", {}, {"ERRO: Expressão inválida."}},
    {"JMP ((R1)", {}, {"ERRO: Modo inválido."}},
    {"JSR R5", {}, {"ERRO: Esperado ','."}},
    {"JSR X5, (R1)", {}, {"ERRO: Registrador inválido (X5)."}},
    {"JSR R,(R1)", {}, {"ERRO: Registrador inválido (R,)."}},
    {"JSR R8, R9", {}, {"ERRO: Registrador inválido (R8)."}},
    {"JSR R5XX, (R1)", {0x65, 0x21}, {}},
    {"JSR R5, R0", {}, {"ERRO: Modo ilegal (0)."}},
    {"JSR R5, R9", {}, {"ERRO: Registrador inválido (R9)."}},
    {"JSR R7, #5", {0x67, 0x0F, 0x00, 0x05}, {}},

    // RTS.
    {"RTS", {}, {"ERRO: Registrador requerido."}},
    {"RTS R8", {}, {"ERRO: Registrador inválido (R8)."}},
    {"RTS X", {}, {"ERRO: Registrador inválido (X)."}},
    {"RTS R3XYZ", {0x73}, {}},

    // One and two operands.
    {"CLR R0", {0x80, 0x00}, {}},
    {"SBC -(R3)", {0x8B, 0x13}, {}},
    {"TST (100(R7))", {0x85, 0x3F, 0x00, 0x64}, {}},
    {"NEG", {}, {"ERRO: Operando inválido."}},
    {"MOV R1", {}, {"ERRO: Esperado ','."}},
    {"MOV R1,Q", {}, {"ERRO: Modo inválido."}},
    {"MOV Q,R9", {}, {"ERRO: Modo inválido."}},
    {"MOV ,R1", {}, {"ERRO: Operando inválido."}},
    {"MOV R1,", {}, {"ERRO: Operando inválido."}},
    {"MOV R1,R2,R3", {0x90, 0x42}, {}},
    {"ADD R5, R3", {0xA1, 0x43}, {}},
    {"SUB (R4)+, -(R7)", {0xB3, 0x17}, {}},
    {"CMP (-(R6)), ((R5)+)", {0xCD, 0xAD}, {}},
    {"MOV 5(R1), 10(R2)", {0x96, 0x5A, 0x00, 0x05, 0x00, 0x0A}, {}},
    {"AND #-1, (20(R7))", {0xD3, 0xFF, 0xFF, 0xFF, 0x00, 0x14}, {}},
    {"MOV (R7)+, R0", {0x93, 0xC0}, {}}, // the immediate word in memory stays as it is
    {"MOV #5, R0", {0x93, 0xC0, 0x00, 0x05}, {}},
    {"MOV A(R1), R0", {0x96, 0x40, 0x00, 0x0A}, {}, false},

    // Lone signs and prefixes, long numbers, unbalanced parentheses.
    {"-", {}, {"ERRO: Instrução desconhecida (-)."}},
    {"BR -", {}, {"ERRO: Valor inválido (-)."}},
    {"BR $", {}, {"ERRO: Valor inválido ($)."}},
    {"BR 0x", {}, {"ERRO: Valor inválido (0X)."}},
    {"MOV #+, R0", {}, {"ERRO: Valor inválido (+)."}},
    {"FFFFFFFF", {0xFF, 0xFF}, {}, false},
    {"123456789", {}, {"ERRO: Instrução desconhecida (123456789)."}, false},
    {"MOV ((R1)+, R0", {}, {"ERRO: Registrador inválido ((R)."}},
    {"CLR 5(R1", {}, {"ERRO: Expressão inválida."}},
    {"CLR (R1))", {0x80, 0x21}, {}}, // the indirect "R1))": what follows R1 is not looked at

    // The end of memory: a line that does not fit is refused whole.
    {"MOV #5, R0", {0x93, 0xC0, 0x00, 0x05}, {}, true, false, 65532},
    // The message counts the bytes past the end, not the line's.
    {"MOV #5, R0", {}, {"ERRO: 1 byte passa do fim da memória."}, true, false, 65533},
    {"MOV #5, 5(R1)", {}, {"ERRO: 5 bytes passam do fim da memória."}, true, false, 65535},
    {"1", {1}, {}, true, false, 65535},
    {"1 2", {}, {"ERRO: 1 byte passa do fim da memória."}, true, false, 65535},
    {"1 2 3", {}, {"ERRO: 2 bytes passam do fim da memória."}, true, false, 65535},
    {"RTS", {}, {"ERRO: Registrador requerido."}, true, false, 65535},
};

// Turns bytes into text such as "90 81 " so that a mismatch prints as readable hexadecimal. The
// trailing space does no harm because both sides of the comparison go through here.
std::string Hexa(const Bytes& b) {
    std::string s;
    for (uint8_t x : b) {
        static constexpr char D[] = "0123456789ABCDEF";
        // High digit first: 0x2C gives 2, then 12, which is 'C'.
        s += D[x >> 4];
        s += D[x & 15];
        s += ' ';
    }
    return s;
}

TEST(MontaInstrucao, Tabela) {
    // One machine serves all the rows, so any state a row depends on has to be set again at the
    // top of the loop.
    auto m = std::make_unique<Maquina>();
    for (const Caso& c : Casos) {
        // The rows share the same EXPECT lines, so a failure can only be tied to its row through
        // this label. Base, mode and address are part of it because the same text appears in rows
        // that differ only in those.
        SCOPED_TRACE(std::string("\"") + c.linha + "\" at " + std::to_string(c.endereco) +
                     (c.decimal ? " decimal" : " hexadecimal") + (c.compat ? " compat" : ""));
        m->Memoria.fill(Marca);
        // A refused line leaves the flag as it finds it, so without this reset one accepted row
        // would make every later refusal look as if it had changed memory.
        m->MemoriaModificada = false;
        m->BaseDecimal = c.decimal;
        DefineModoCompatibilidade(*m, c.compat);
        // A new panel for each row, because its messages and refresh count add up over calls.
        teste::PainelGravador painel;

        const int n = MontaInstrucao(*m, painel, c.linha, c.endereco);

        EXPECT_EQ(n, static_cast<int>(c.bytes.size()));
        EXPECT_EQ(painel.Mensagens, c.mensagens);
        // One refresh for the whole line, however many bytes it writes, and none for a refusal.
        EXPECT_EQ(painel.ContAtualizaTudo, c.bytes.empty() ? 0 : 1);
        EXPECT_EQ(m->MemoriaModificada, !c.bytes.empty());
        // Rows at the end of memory stop exactly at its end: 65532 plus 4 bytes is 65536, one past
        // the last address. A refused row makes an empty range, so address 65535 is fine there
        // too.
        Bytes escritos(m->Memoria.begin() + c.endereco,
                       m->Memoria.begin() + c.endereco + c.bytes.size());
        EXPECT_EQ(Hexa(escritos), Hexa(c.bytes));
        // Nothing else changed, the start of memory included.
        int outros = 0;
        // The index and the sums are int, not uint16_t: 65532 + 4 has to stay 65536, where 16 bits
        // would wrap to 0 and count the row's own bytes as strays. The scan covers all of memory
        // so that a write wrapping round to address 0 is caught.
        for (int a = 0; a < TamanhoMemoria; ++a)
            if ((a < c.endereco || a >= c.endereco + static_cast<int>(c.bytes.size())) &&
                m->Memoria[a] != Marca)
                ++outros;
        EXPECT_EQ(outros, 0);
    }
}

// The flag follows the content of memory, not the act of writing, while the byte count and the
// refresh follow the act.
TEST(MontaInstrucao, SoBytesDiferentesMarcamAMemoriaModificada) {
    auto m = std::make_unique<Maquina>();
    teste::PainelGravador painel;
    // These four bytes are the encoding of "MOV #10, R0". The base is not set in this test, so it
    // relies on a new machine reading numbers as decimal; in hexadecimal the last byte would be
    // 0x10 and the flag would be raised.
    m->Memoria[10] = 0x93;
    m->Memoria[11] = 0xC0;
    m->Memoria[12] = 0x00;
    m->Memoria[13] = 0x0A;

    // The same instruction again: nothing changes, but the count and the refresh still come.
    EXPECT_EQ(MontaInstrucao(*m, painel, "MOV #10, R0", 10), 4);
    EXPECT_FALSE(m->MemoriaModificada);
    EXPECT_EQ(painel.ContAtualizaTudo, 1);

    // One byte differs.
    EXPECT_EQ(MontaInstrucao(*m, painel, "MOV #11, R0", 10), 4);
    EXPECT_TRUE(m->MemoriaModificada);
    EXPECT_EQ(m->Memoria[13], 0x0B);
    // The same panel is used throughout the test, so this is the total of both calls.
    EXPECT_EQ(painel.ContAtualizaTudo, 2);

    // An error leaves the flag as it was.
    m->MemoriaModificada = false;
    // The first operand is good and only the comma is missing, so the refusal comes after part of
    // the line has been read.
    EXPECT_EQ(MontaInstrucao(*m, painel, "MOV #12", 10), 0);
    EXPECT_FALSE(m->MemoriaModificada);
    // 0x0C here would mean that the operand had reached memory before the line was refused.
    EXPECT_EQ(m->Memoria[13], 0x0B);
}

// Length alone must not break a line: numbers too big for any integer type are refused with a
// message that quotes them in full, and text that a short line would have ignored is still
// ignored.
TEST(MontaInstrucao, LinhasLongasENumerosGrandes) {
    auto m = std::make_unique<Maquina>();
    const std::string longa(100000, '9');
    // 20000 tokens of one byte each, of which only the first eight are used, hence the count of 8
    // below.
    const std::string muitos = [] {
        std::string s;
        for (int i = 0; i < 20000; ++i)
            s += "12 ";
        return s;
    }();
    // An empty mensagem means that the line is accepted without a message. The count for "CCC"
    // stays at 1 because repeated letters set the same bit again.
    const struct {
        std::string linha;
        int bytes;
        std::string mensagem;
    } casos[] = {
        {longa, 0, "ERRO: Instrução desconhecida (" + longa + ")."},
        {muitos, 8, ""},
        {"MOV #" + longa + ", R0", 0, "ERRO: Valor inválido (" + longa + ")."},
        {"BR " + longa, 0, "ERRO: Valor inválido (" + longa + ")."},
        {"CLR " + longa + "(R1)", 0, "ERRO: Expressão inválida."},
        {"MOV R1, R2" + std::string(50000, ' ') + "XYZ", 2, ""},
        {"CCC " + std::string(5000, 'N'), 1, ""},
        {"MOV #99999999999999999999, R0", 0, "ERRO: Valor inválido (99999999999999999999)."},
    };
    for (const auto& c : casos) {
        // Keeps the label of a failure short; some of these lines have 100000 characters.
        SCOPED_TRACE(c.linha.substr(0, 40));
        teste::PainelGravador painel;
        // Memory is not cleared between these rows, so only the count and the messages can be
        // checked here.
        EXPECT_EQ(MontaInstrucao(*m, painel, c.linha, 0), c.bytes);
        EXPECT_EQ(painel.Mensagens, c.mensagem.empty() ? Mensagens{} : Mensagens{c.mensagem});
    }
}

} // namespace
} // namespace kwarp16
