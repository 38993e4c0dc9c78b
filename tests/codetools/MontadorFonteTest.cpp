// The source assembler: statements and the bytes they give, one error of each kind with its
// place, and the round trip through the source disassembler.
#include "codetools/MontadorFonte.h"
#include "codetools/CodificadorFonte.h"
#include "codetools/Desmontador.h"
#include "codetools/DesmontadorFonte.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace kwarp16 {
namespace {

using Bytes = std::vector<uint8_t>;

// Joins the formatted errors, one per line, as the text shown when an assertion fails. "f.s" is
// only a placeholder name, since the sources here are strings.
std::string Erros(const MontagemFonte& m) {
    std::string s;
    for (const ErroFonte& e : m.Erros)
        s += FormataErroFonte("f.s", e) + "\n";
    return s;
}

// One source and the single run of bytes it must produce. When a source writes several pieces,
// they have to be adjacent for the row to describe them, as with .org 100 followed by .org 99,
// which together fill 99 and 100.
struct CasoBytes {
    const char* fonte;
    int32_t endereco; // where the bytes must be
    Bytes bytes;      // and nothing else is written
};

// Branch bytes count from the end of the two-byte instruction. BR A 10 at address 0 gives 10 - 2 =
// 8, and BR A10 at address 2 gives 10 - 4 = 6; a bare number, as in BR 255, is the displacement
// itself. SOB subtracts its byte, so the signs turn round: a loop to itself stores 2, and a target
// 128 bytes ahead stores -128, or 0x80. At 65534 the next address wraps to 0, so a target of 10
// stores 0x0A.
const CasoBytes CasosBytes[] = {
    // The one-line syntax, as it is.
    {"mov r2, r1", 0, {0x90, 0x81}},
    {"MOV #10, R0", 0, {0x93, 0xC0, 0x00, 0x0A}},
    {"MOV 5(R1), 1000", 0, {0x96, 0x6F, 0x00, 0x05, 0x03, 0xE8}},
    {"CLR (R2)+", 0, {0x80, 0x0A}},
    {"JSR R5, (R0)+", 0, {0x65, 0x08}},
    {"RTS R7", 0, {0x77}},
    {"BEQ -2", 0, {0x32, 0xFE}},
    {"BR 255", 0, {0x30, 0xFF}},
    {"SOB R1, -5", 0, {0x51, 0xFB}},
    {"CCC NZ", 0, {0x1C}},
    {"NOP\nHLT\nRTI", 0, {0x00, 0xF0, 0x78}},
    {"INC -(R3)\nDEC ((R4)+)\nNEG (-(R5))\nTST (R6)",
     0,
     {0x82, 0x13, 0x83, 0x2C, 0x84, 0x35, 0x85, 0x26}},
    // SP and PC name R6 and R7; numbers never depend on the program's base.
    {"MOV #$FF, SP", 0, {0x93, 0xC6, 0x00, 0xFF}},
    {"MOV 0x10(PC), R0", 0, {0x97, 0xC0, 0x00, 0x10}},
    {"MOV -2(SP), R0", 0, {0x97, 0x80, 0xFF, 0xFE}},
    {"MOV #'A', R0\nMOV #'\\n', R1\nMOV #'é', R2",
     0,
     {0x93, 0xC0, 0x00, 0x41, 0x93, 0xC1, 0x00, 0x0A, 0x93, 0xC2, 0x00, 0xE9}},
    // Expressions: precedence, parentheses, "." and labels in every place a number goes.
    {"MOV #2*(3+4)-10/3, R0", 0, {0x93, 0xC0, 0x00, 0x0B}},
    {"MOV #-1, R0", 0, {0x93, 0xC0, 0xFF, 0xFF}},
    {".org 6\nt: MOV t+2(R1), (t-1(R2))", 6, {0x96, 0x7A, 0x00, 0x08, 0x00, 0x05}},
    {".org 256\nMOV #., R0", 256, {0x93, 0xC0, 0x01, 0x00}},
    {"CCC 15\nSCC n z\nccc", 0, {0x1F, 0x2C, 0x10}},
    {"x = 9\nSCC x", 0, {0x29}},
    // Branches: a bare label, "A X", "." and a forward reference all name the target.
    {"BR fim\nNOP\nfim: HLT", 0, {0x30, 0x01, 0x00, 0xF0}},
    {"laco: NOP\nBNE laco", 0, {0x00, 0x31, 0xFD}},
    {"BR .", 0, {0x30, 0xFE}},
    {"BR A 10\nBR A10\nBMI A(2+8)", 0, {0x30, 0x08, 0x30, 0x06, 0x34, 0x04}},
    {"volta: SOB R2, volta", 0, {0x52, 0x02}},
    {"SOB R3, frente\n.org 130\nfrente:", 0, {0x53, 0x80}}, // 128 bytes forwards
    {".org 65534\nBR 2", 65534, {0x30, 0x02}},
    {".org 65534\nBR 4", 65534, {0x30, 0x04}},
    {".org 65534\nBR dez\ndez = 10", 65534, {0x30, 0x0A}}, // the PC wraps past 65535
    // JMP and JSR take a label as their absolute target.
    {"JMP rotina\nrotina: RTS PC", 0, {0x40, 0x2F, 0x00, 0x04, 0x77}},
    {"JSR PC, rotina\nrotina: RTS PC", 0, {0x67, 0x2F, 0x00, 0x04, 0x77}},
    // Directives.
    {".byte 1, 255, -1, 'x', -128", 0, {0x01, 0xFF, 0xFF, 0x78, 0x80}},
    {".word 1000, -2, fim\nfim:", 0, {0x03, 0xE8, 0xFF, 0xFE, 0x00, 0x06}},
    {".ascii \"Olá\\n\", \"\\\"\\\\\"", 0, {0x4F, 0x6C, 0xE1, 0x0A, 0x22, 0x5C}},
    {".asciz \"a€\"", 0, {0x61, 0x80, 0x00}},
    {".space 3, $AA\n.space 2\n.byte 7", 0, {0xAA, 0xAA, 0xAA, 0x00, 0x00, 0x07}},
    {".space 2, fim\nfim:", 0, {0x02, 0x02}},
    {".org 100\n.byte 6\n.org 99\n.byte 5", 99, {0x05, 0x06}}, // .org moves backwards too
    {"y = w + 1\n.equ w, 2\n.byte y, w", 0, {0x03, 0x02}},
    {"dois = 2\n.org dois * 8\n.space dois\nHLT", 16, {0x00, 0x00, 0xF0}},
    {"  ; only a comment\n\nRTS R0 ; and one after\n", 0, {0x70}},
};

// The comparison of the slice finds wrong bytes at the expected place, and the count of written
// bytes finds extra ones elsewhere. Both are needed: a stray zero would look the same as memory
// that was never written.
TEST(MontadorFonte, CadaComandoDaOsSeusBytes) {
    for (const CasoBytes& c : CasosBytes) {
        SCOPED_TRACE(c.fonte);
        const MontagemFonte m = MontaFonte(c.fonte, false);
        ASSERT_TRUE(m.Ok()) << Erros(m);
        // The slice must end within the 65536 bytes of the image. The rows at 65534 write two
        // bytes, so they end exactly there.
        const Bytes escritos(m.Imagem.begin() + c.endereco,
                             m.Imagem.begin() + c.endereco + static_cast<long>(c.bytes.size()));
        EXPECT_EQ(escritos, c.bytes);
        EXPECT_EQ(m.BytesEscritos, static_cast<int32_t>(c.bytes.size()));
    }
}

// The addresses follow from the lengths: MOV #Dados takes 300 to 303 and HLT takes 304, so Dados
// is 305. With its one byte that makes six written. Tam writes nothing and is marked as no label,
// because it was defined with "=".
TEST(MontadorFonte, RotulosEPrimeiroEnderecoEscrito) {
    const MontagemFonte m =
        MontaFonte(".org 300\nInicio: MOV #Dados, R0\n  HLT\nDados: .byte 1\nTam = 5\n", false);
    ASSERT_TRUE(m.Ok()) << Erros(m);
    EXPECT_EQ(m.PrimeiroEndereco, 300);
    EXPECT_EQ(m.BytesEscritos, 6);
    // By name, as written, with the line of their definition.
    const SimboloFonte esperados[] = {
        {"Dados", 305, 4, true},
        {"Inicio", 300, 2, true},
        {"Tam", 5, 5, false},
    };
    // The size is asserted, not just expected, because the loop below indexes Simbolos by the rows
    // of the expected table.
    ASSERT_EQ(m.Simbolos.size(), std::size(esperados));
    for (size_t i = 0; i < std::size(esperados); ++i) {
        const SimboloFonte& e = esperados[i];
        SCOPED_TRACE(e.Nome);
        EXPECT_EQ(m.Simbolos[i].Nome, e.Nome);
        EXPECT_EQ(m.Simbolos[i].Valor, e.Valor);
        EXPECT_EQ(m.Simbolos[i].Linha, e.Linha);
        EXPECT_EQ(m.Simbolos[i].Rotulo, e.Rotulo);
    }
    // Labels are one name in any letter case.
    EXPECT_TRUE(MontaFonte("laco: BR LACO", false).Ok());
}

// Writing to an immediate destination assembles (it is what the machine does) but is warned
// about once, at the operand: it changes the program's own word, not a variable.
TEST(MontadorFonte, AvisaDestinoImediato) {
    struct Caso {
        const char* fonte;
        int coluna; // 0: no warning
    };
    const Caso casos[] = {
        {"MOV R0, #5", 9},       {"  ADD #1, #2", 11},     {"INC #5", 5},
        {"MOV lab, #5\nlab: HLT", 10}, // settled in the second pass: still once
        {"CMP R0, #5", 0},       {"TST #5", 0},            {"MOV #5, R0", 0},
        {"MOV R0, 1000", 0},     {"JMP (R1)", 0},          {"CLR (R7)+", 5},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.fonte);
        const MontagemFonte m = MontaFonte(c.fonte, false);
        // A warning must leave the assembly successful; only entries in Erros make it fail.
        EXPECT_TRUE(m.Ok());
        ASSERT_EQ(m.Avisos.size(), c.coluna ? 1u : 0u);
        if (!c.coluna) continue;
        EXPECT_EQ(m.Avisos[0].Linha, 1);
        EXPECT_EQ(m.Avisos[0].Coluna, c.coluna);
        // rfind with position 0 can match only at the start, so this tests the prefix without
        // searching the rest of the message.
        EXPECT_EQ(m.Avisos[0].Mensagem.rfind("Destino imediato: ", 0), 0u);
    }
    const MontagemFonte m = MontaFonte("MOV R0, #5", false);
    EXPECT_EQ(FormataAvisoFonte("p.s", m.Avisos[0]),
              "p.s:1:9: aviso: Destino imediato: MOV escreve na palavra que segue a própria "
              "instrução, não numa variável. Para escrever num endereço, tire o '#' (MOV fonte, rotulo).");
    // The image is the one the machine runs: the warning changes no byte.
    EXPECT_EQ(m.Imagem[0], 0x90);
    // 0x0F is the destination field with mode 1 and register 7, that is (R7)+, which is how the
    // immediate is encoded. The two high bits are zero because the source is R0.
    EXPECT_EQ(m.Imagem[1], 0x0F);
}

// In compatibility mode the first bytes 78 to 7F decode as RTS, so RTI has no encoding left and
// its name becomes an unknown instruction. The column is 3 because of the two leading spaces.
TEST(MontadorFonte, RtiSoExisteForaDoModoDeCompatibilidade) {
    EXPECT_TRUE(MontaFonte("RTI", false).Ok());
    const MontagemFonte m = MontaFonte("  RTI", true);
    ASSERT_EQ(m.Erros.size(), 1u);
    EXPECT_EQ(FormataErroFonte("p.s", m.Erros[0]), "p.s:1:3: erro: Instrução desconhecida (RTI).");
}

// tipo only labels the row in a failure trace. linha and coluna count from 1, and a column may lie
// just past the last character when something is absent: JSR alone is reported at column 4.
struct CasoErro {
    const char* tipo;
    const char* fonte;
    int linha, coluna;
    const char* mensagem; // the message, or its beginning when it ends with "..."
};

// Each source must give exactly one error, so a row also shows that one mistake does not set off
// others. In the range rows, BR x ends at 2 and x is at 202, a distance of 200; BEQ at 127 ends at
// 129, so x at 0 is -129 away. SOB reaches -127 to 128 because its byte is subtracted. Errors of a
// calculation are placed at the operator: the "/" of .byte 1/0 is at column 8.
const CasoErro CasosErro[] = {
    {"instrução desconhecida", "  FOO R1", 1, 3, "Instrução desconhecida (FOO)."},
    {"rótulo sem ':'", "laco MOV R1, R2", 1, 1,
     "Instrução desconhecida (laco). Falta ':' depois do rótulo?"},
    {"diretiva desconhecida", "NOP\n .bogus 1", 2, 2,
     "Diretiva desconhecida (.bogus): esperado .org, .byte, .word, .ascii, .asciz, .space ou "
     ".equ."},
    {"dados sem diretiva", "x: 5", 1, 4,
     "Esperado um rótulo, uma instrução ou uma diretiva, e não '5'..."},
    {"operando inválido", "MOV R1+2, R0", 1, 5,
     "Operando inválido (R1+2): esperado Rn, (Rn)+, -(Rn), X(Rn), (Rn), ((Rn)+), (-(Rn)), (X(Rn)), "
     "#X ou X."},
    {"endereço indireto", "CLR (100)", 1, 5,
     "Modo inválido ((100)): não há endereço absoluto indireto..."},
    // A student's usual slips, each answered with the form to write.
    {"JMP a um registrador", "NOP\nJMP   R3", 2, 7,
     "Modo ilegal (0): JMP vai a um endereço, e um registrador não é um (escreva um rótulo, um "
     "endereço ou (Rn) para o endereço em Rn)."},
    {"JSR a um registrador", "JSR R7, R1", 1, 9, "Modo ilegal (0): JSR vai a um endereço..."},
    {"vírgula", "MOV R1", 1, 5, "Esperado ','. MOV leva dois operandos: MOV fonte, destino."},
    {"só um operando", "ADD R0", 1, 5, "Esperado ','. ADD leva dois operandos: ADD fonte, destino."},
    {"vírgula esquecida", "MOV #5 R0", 1, 5, "Esperado ','. MOV leva dois operandos..."},
    {"vírgula de SOB", "SOB R1", 1, 5, "Esperado ','. SOB leva o registrador e o alvo: SOB Rn, alvo."},
    {"SOB sem registrador", "SOB laco\nlaco: HLT", 1, 5, "Esperado ','. SOB leva o registrador e o alvo..."},
    {"JSR sem registrador de ligação", "JSR rotina\nrotina: RTS R7", 1, 5,
     "Esperado ','. JSR leva o registrador de ligação e o destino: JSR Rn, destino (a chamada comum "
     "é JSR R7, rotina, que volta com RTS R7)."},
    {"JSR sem operandos", "JSR", 1, 4, "Esperado ','. JSR leva o registrador de ligação..."},
    {"RTS sem registrador", "  RTS", 1, 3,
     "Registrador requerido: RTS Rn, com o registrador da chamada (RTS R7 volta de JSR R7, "
     "rotina)."},
    {"JSR sem destino", "JSR R5,", 1, 8,
     "Operando ausente: esperado Rn, (Rn)+, -(Rn), X(Rn), (Rn), ((Rn)+), (-(Rn)), (X(Rn)), #X ou "
     "X."},
    {"operandos demais", "CLR R1, R2", 1, 7, "Operandos demais: CLR leva um operando."},
    {"operandos demais de SOB", "SOB R1, x, y", 1, 10, "Operandos demais: SOB leva dois operandos."},
    {"operando sobrando", "HLT R1", 1, 5, "HLT não leva operando."},
    {"registrador", "RTS R9", 1, 5, "Registrador inválido (R9): esperado R0..R7, SP ou PC."},
    {"registrador de JSR", "JSR 5, (R0)+", 1, 5,
     "Registrador inválido (5): esperado R0..R7, SP ou PC."},
    {"registrador em expressão", "MOV #R1+1, R0", 1, 6,
     "Um registrador não pode estar numa expressão (R1)."},
    {"expressão", "MOV #(1+2, R0", 1, 10, "Esperado ')' para fechar o '(' da coluna 6."},
    {"divisão por zero", ".byte 1/0", 1, 8, "Divisão por zero."},
    {"conta grande demais", ".word $FFFFFFFF * $FFFFFFFF", 1, 17, "Valor grande demais na expressão."},
    {"número", ".word 12ab", 1, 7, "Número inválido (12ab)."},
    {"caractere", "MOV #@, R0", 1, 6, "Caractere inesperado (@)."},
    {"escape", ".ascii \"a\\q\"", 1, 10, "Escape inválido (\\q)..."},
    {"texto sem fim", ".ascii \"abc", 1, 8, "Texto sem aspas de fechamento."},
    {"fora do Windows-1252", ".ascii \"ok → não\"", 1, 12,
     "Caractere sem código no Windows-1252 (→)."},
    {"rótulo indefinido", "BR nada", 1, 4, "Rótulo indefinido (nada)."},
    {"rótulo duplicado", "a: NOP\n\nA: NOP", 3, 1, "Rótulo duplicado (A): já definido na linha 1."},
    {"nome de registrador", "SP: NOP", 1, 1,
     "Nome reservado para registrador (SP): escolha outro nome."},
    {"nome de instrução", "x = 1\nmov = 2", 2, 1,
     "Nome reservado para instrução (mov): escolha outro nome."},
    {"nome de condições", "NZ: NOP", 1, 1,
     "Nome reservado para as condições de CCC e SCC (NZ): escolha outro nome."},
    {"definição circular", "x = 1 + x", 1, 9,
     "Definição circular: o valor de x depende dele mesmo."},
    {"equ de rótulo indefinido", "a = b\nb = c", 2, 5, "Rótulo indefinido (c)."},
    {"byte acima de 255", ".byte 1, 256", 1, 10,
     "Valor fora do intervalo (256): um byte vai de -128 a 255."},
    {"palavra", "MOV #70000, R0", 1, 6,
     "Valor fora do intervalo (70000): um valor de 16 bits vai de -32768 a 65535."},
    {"condições", "CCC 16", 1, 5, "Valor fora do intervalo (16): o operando de CCC vai de 0 a 15."},
    {"desvio fora do alcance", "BR x\n.space 200\nx: HLT", 1, 4,
     "Desvio fora do alcance: o alvo está a 200 bytes do fim da instrução, e BR alcança de -128 a "
     "127."},
    {"desvio para trás", "x: .space 127\nBEQ x", 2, 5,
     "Desvio fora do alcance: o alvo está a -129 bytes do fim da instrução, e BEQ alcança de -128 "
     "a 127."},
    {"SOB para a frente", "SOB R1, x\n.space 129\nx:", 1, 9,
     "Desvio fora do alcance: o alvo está a 129 bytes do fim da instrução, e SOB alcança de -127 a "
     "128."},
    {"deslocamento", "BR 256", 1, 4,
     "Deslocamento fora do intervalo (256): um desvio leva de -128 a 255."},
    {"mesmo endereço", "NOP\nNOP\nNOP\n.org 1\n  .word 5", 5, 3,
     "O endereço 1 ($0001) já foi escrito pela linha 2."},
    {"fim da memória", ".org 65535\nHLT\n.word 1", 3, 1,
     "Os bytes passam do fim da memória: 2 bytes a partir do endereço 65536 vão além de 65535."},
    {"instrução no fim", ".org 65534\nMOV #1, R0", 2, 1,
     "Os bytes passam do fim da memória: 4 bytes a partir do endereço 65534 vão além de 65535."},
    {".org adiante", ".org fim\nfim: NOP", 1, 6,
     "O endereço de .org precisa ser conhecido nesta linha, mas fim ainda não foi definido."},
    {".space adiante", ".space k\nk = 2", 1, 8,
     "O tamanho de .space precisa ser conhecido nesta linha, mas k ainda não foi definido."},
    {".org fora", ".org 65536", 1, 6, "Endereço fora da memória (65536): esperado de 0 a 65535."},
};

TEST(MontadorFonte, CadaErroComLinhaEColuna) {
    for (const CasoErro& c : CasosErro) {
        SCOPED_TRACE(c.tipo);
        const MontagemFonte m = MontaFonte(c.fonte, false);
        // This must stop the test on a mismatch, since Erros[0] is read below and would not exist
        // if the source had assembled.
        ASSERT_EQ(m.Erros.size(), 1u) << Erros(m);
        EXPECT_FALSE(m.Ok());
        const ErroFonte& e = m.Erros[0];
        EXPECT_EQ(e.Linha, c.linha);
        EXPECT_EQ(e.Coluna, c.coluna);
        std::string esperada = c.mensagem;
        // Three dots at the end of the expected text are a marker, not part of the message. They
        // are cut off, and the message is then compared over the remaining length only, so its
        // ending stays free.
        if (esperada.ends_with("...")) {
            esperada.resize(esperada.size() - 3);
            EXPECT_EQ(e.Mensagem.substr(0, esperada.size()), esperada) << e.Mensagem;
        } else {
            EXPECT_EQ(e.Mensagem, esperada);
        }
    }
}

// Builds the very long inputs from a short piece. A count of zero gives an empty string.
std::string Repete(const std::string& s, int n) {
    std::string r;
    for (int i = 0; i < n; ++i)
        r += s;
    return r;
}

// Inputs no one writes by hand: nesting, texts and lines far longer than a program needs.
// Each is refused with an error at its place, or assembled, never a crash.
TEST(MontadorFonte, EntradasExtremasTemLimitesComColuna) {
    // The limit covers parentheses and signs together. With "-(" repeated, the 257th level is the
    // 129th minus sign, at the same column as the 257th sign in a row of signs alone.
    const std::string fundo =
        "Expressão aninhada demais: mais de 256 níveis de parênteses e sinais.";
    // The limit counts encoded bytes, not the bytes of the source text. That is why 65536 "é" are
    // accepted, although they take twice as many bytes in UTF-8, and one more character of any
    // kind is refused.
    const std::string longo = "Texto longo demais: passa de 65536 bytes.";
    // The expected columns come from the prefix plus the first character over the limit. "X = "
    // has 4 characters, so the 257th parenthesis is at 261; ".word " has 6, which gives 263. For
    // text, the opening quote is at column 8, so 40000 characters fill 9 to 40008, the closing
    // quote is at 40009, and the "@" after a space is at 40011. The long sum shows that only
    // nesting is limited: 300000 additions in a row still assemble. The 30001 forward words need
    // 60002 bytes, which fit in memory.
    struct Caso {
        const char* tipo;
        std::string fonte;
        int coluna; // 0: assembles
        std::string mensagem;
    } casos[] = {
        {"256 parênteses", "X = " + Repete("(", 256) + "1" + Repete(")", 256), 0, ""},
        {"257 parênteses", "X = " + Repete("(", 257) + "1" + Repete(")", 257), 261, fundo},
        {"50000 parênteses", "X = " + Repete("(", 50000) + "1" + Repete(")", 50000), 261, fundo},
        {"sinais", ".word " + Repete("-", 60000) + "1", 263, fundo},
        {"sinais e parênteses", ".word " + Repete("-(", 60000) + "1" + Repete(")", 60000), 263,
         fundo},
        {"imediato", "MOV #" + Repete("(", 100000) + "1" + Repete(")", 100000) + ", R1", 262,
         fundo},
        {"índice", "MOV " + Repete("+", 300) + "1(R1), R2", 261, fundo},
        {"texto no limite", ".ascii \"" + Repete("é", 65536) + "\"", 0, ""},
        {"texto além", ".ascii \"" + Repete("a", 65537) + "\"", 8, longo},
        {"texto muito além", ".ascii \"" + Repete("\\n", 400000), 8, longo},
        // The column is carried past a long text of two-byte characters.
        {"coluna depois do texto", ".ascii \"" + Repete("é", 40000) + "\" @", 40011,
         "Caractere inesperado (@)."},
        {"erro dentro do texto", ".ascii \"" + Repete("ã", 30000) + "\\q\"", 30009,
         "Escape inválido (\\q); use \\n \\r \\t \\0 \\\\ \\\" ou \\'."},
        {"valores demais", ".byte " + Repete("1,", 65536) + "1", 1,
         "Operandos errados em .byte: esperado .byte valor, valor...."},
        {"expressão longa", ".byte 0" + Repete("+0", 300000), 0, ""},
        {"valores adiante", ".word " + Repete("fim, ", 30000) + "fim\nfim:", 0, ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.tipo);
        const MontagemFonte m = MontaFonte(c.fonte, false);
        if (c.coluna == 0) {
            // The error text is cut to 300 characters because messages here could come with very
            // large inputs, and only the beginning is needed to see what went wrong.
            EXPECT_TRUE(m.Ok()) << Erros(m).substr(0, 300);
            continue;
        }
        ASSERT_EQ(m.Erros.size(), 1u) << Erros(m).substr(0, 300);
        EXPECT_EQ(m.Erros[0].Linha, 1);
        EXPECT_EQ(m.Erros[0].Coluna, c.coluna);
        EXPECT_EQ(m.Erros[0].Mensagem, c.mensagem);
    }
    // The forward references of the long line were all resolved.
    const MontagemFonte adiante = MontaFonte(".word " + Repete("fim, ", 3) + "fim\nfim:", false);
    // Four words take 8 bytes, so fim is 8. Words are stored high byte first, which puts the low
    // byte of the first word at 1 and that of the last at 7.
    EXPECT_EQ(adiante.Imagem[1], 8);
    EXPECT_EQ(adiante.Imagem[7], 8);
}

// What a message quotes of the source never reaches a terminal as a control: NUL, ESC, DEL,
// C1 controls and the bytes of invalid UTF-8 are written out; other characters stay.
TEST(MontadorFonte, MensagensMostramControlesEBytesInvalidosEscapados) {
    // The first row gives its length, 11, because a string built from the literal alone would stop
    // at the NUL it is meant to contain. In the row with FF FE only the first invalid byte is
    // quoted. C2 9B is valid UTF-8, but for a control character, so both of its bytes are written
    // out, while "ç" and "~" are kept as they are.
    const std::pair<std::string, std::string> casos[] = {
        {std::string("MOV #1, R0\0", 11), "Caractere inesperado (\\x00)."},
        {"\x1b[2J", "Caractere inesperado (\\x1B)."},
        {".byte 1 \x7f", "Caractere inesperado (\\x7F)."},
        {"NOP \xff\xfe", "Caractere inesperado (\\xFF)."},
        {"NOP \xc2\x9b", "Caractere inesperado (\\xC2\\x9B)."},
        {".ascii \"a\\\x1b\"", "Escape inválido (\\\\x1B); use \\n \\r \\t \\0 \\\\ \\\" ou \\'."},
        {"MOV \"\x1b\x07\", R0",
         "Esperado um valor: um número, um caractere, um rótulo, '.' ou '(', e não "
         "'\"\\x1B\\x07\"'."},
        {"NOP ~", "Caractere inesperado (~)."},
        {"NOP ç", "Caractere inesperado (ç)."},
    };
    for (const auto& [fonte, mensagem] : casos) {
        SCOPED_TRACE(mensagem);
        const MontagemFonte m = MontaFonte(fonte, false);
        ASSERT_EQ(m.Erros.size(), 1u);
        if (mensagem.ends_with("...")) {
            const std::string inicio = mensagem.substr(0, mensagem.size() - 3);
            EXPECT_EQ(m.Erros[0].Mensagem.substr(0, inicio.size()), inicio);
        } else {
            EXPECT_EQ(m.Erros[0].Mensagem, mensagem);
        }
        // The cast matters: where char is signed, the UTF-8 bytes of accented letters are negative
        // and would fail the comparison with 0x20.
        for (const char c : m.Erros[0].Mensagem)
            EXPECT_TRUE(static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) << m.Erros[0].Mensagem;
    }
}

TEST(MontadorFonte, TodosOsErrosDeUmaVezAte50) {
    const MontagemFonte tres = MontaFonte("FOO\nBR longe\nNOP\n.byte 300\n", false);
    ASSERT_EQ(tres.Erros.size(), 3u);
    EXPECT_EQ(tres.Erros[0].Linha, 1);
    EXPECT_EQ(tres.Erros[1].Linha, 2); // found in pass 2, listed in line order
    EXPECT_EQ(tres.Erros[2].Linha, 4);
    EXPECT_FALSE(tres.Interrompida);

    // Sixty lines in error: the first fifty are listed and the assembly stops, whichever pass
    // finds them.
    const std::pair<const char*, const char*> sessenta[] = {
        {"primeiro passo", "XYZ\n"},
        {"segundo passo", "BR nada\n"},
    };
    for (const auto& [passo, linha] : sessenta) {
        SCOPED_TRACE(passo);
        std::string fonte;
        for (int i = 0; i < 60; ++i)
            fonte += linha;
        const MontagemFonte m = MontaFonte(fonte, false);
        ASSERT_EQ(m.Erros.size(), 50u);
        // Interrompida tells a list cut off at the limit from a complete one; with three errors
        // above it stayed false.
        EXPECT_TRUE(m.Interrompida);
        EXPECT_EQ(m.Erros.back().Linha, 50);
    }
}

// The tab counts as one column, so .byte starts at 2 and 300 at 8. The accented letters on earlier
// lines and the CR before each line feed must not shift the position or cause errors of their own.
TEST(MontadorFonte, ColunasContamCaracteresEFimDeLinhaCrLf) {
    const MontagemFonte m = MontaFonte("; ção\r\n.ascii \"ãé\" ; ok\r\n\t.byte 300\r\n", false);
    ASSERT_EQ(m.Erros.size(), 1u);
    EXPECT_EQ(m.Erros[0].Linha, 3);
    EXPECT_EQ(m.Erros[0].Coluna, 8);
    EXPECT_EQ(m.Imagem[0], 0xE3);
}

// The mnemonics the source layer knows are exactly those the disassembler writes.
TEST(MontadorFonte, MnemonicosSaoOsDoDesmontador) {
    // Collects the first word of the text of each first byte. Both modes are needed because 78 to
    // 7F read as RTI in one and RTS in the other, though RTS also has codes of its own.
    std::set<std::string> doDesmontador;
    for (int b0 = 0; b0 < 256; ++b0) {
        for (bool compat : {false, true}) {
            const uint8_t b[6] = {static_cast<uint8_t>(b0), 0x0A, 0, 0, 0, 0};
            int32_t proximo = 0;
            // The base must be decimal. The second byte is 0x0A, and in hexadecimal a code without
            // a mnemonic could show it as "A", which the capital-letters filter below would take
            // for a mnemonic.
            const std::string texto = Desmonta(b, true, compat, proximo);
            const std::string palavra = texto.substr(0, texto.find(' '));
            // Codes without a mnemonic show only their operand, such as "10" or "(R2)+", and the
            // digits and signs keep those out of the set.
            if (std::all_of(palavra.begin(), palavra.end(),
                            [](char c) { return c >= 'A' && c <= 'Z'; }))
                doDesmontador.insert(palavra);
        }
    }
    std::set<std::string> daFonte;
    for (std::string_view nome : MnemonicosFonte())
        daFonte.emplace(nome);
    // Set equality fails in both directions: for a name only the assembler knows and for one only
    // the disassembler writes.
    EXPECT_EQ(daFonte, doDesmontador);
}

// A listing line shows at most six bytes and then how many remain: the text "Kwarp 16" has eight,
// hence "+2". Lines that write nothing have no address. The symbols are sorted without regard to
// letter case, which places Tam between inicio and texto; in plain byte order it would come first.
TEST(MontadorFonte, ListagemESimbolos) {
    const std::string fonte =
        "; soma\ninicio: MOV #texto, R0\n        HLT\ntexto:  .ascii \"Kwarp 16\"\nTam = 3\n";
    const MontagemFonte m = MontaFonte(fonte, false);
    ASSERT_TRUE(m.Ok()) << Erros(m);
    EXPECT_EQ(ListagemFonte(fonte, m),
              "Linha Ender. Bytes                  Fonte\n"
              "    1                               ; soma\n"
              "    2 0000   93 C0 00 05            inicio: MOV #texto, R0\n"
              "    3 0004   F0                             HLT\n"
              "    4 0005   4B 77 61 72 70 20 +2   texto:  .ascii \"Kwarp 16\"\n"
              "    5                               Tam = 3\n"
              "\n"
              "Símbolos (3)\n"
              "  inicio                   $0000  0      linha 2\n"
              "  Tam                      $0003  3      linha 5 (.equ)\n"
              "  texto                    $0005  5      linha 4\n");
    // The decimal value follows a ";", so the assembler reads it as a comment. This is what lets
    // the table be used as a source below.
    EXPECT_EQ(TabelaSimbolosFonte(m), "inicio = $0000 ; 0\nTam = $0003 ; 3\ntexto = $0005 ; 5\n");
    // The table reads back as a source that defines the same names.
    const MontagemFonte relida = MontaFonte(TabelaSimbolosFonte(m), false);
    ASSERT_TRUE(relida.Ok()) << Erros(relida);
    // Only the number of names is compared. The labels come back as constants defined with "=", so
    // their kind and line differ from the first assembly.
    EXPECT_EQ(relida.Simbolos.size(), 3u);
}

// Random images: blocks of random bytes between runs of zeros, so that left-out runs, .org,
// labels and .byte all occur.
std::vector<uint8_t> ImagemAleatoria(std::mt19937& gerador) {
    // The image starts as zeros, so a gap is made just by moving past it. The distributions use
    // int because the standard library does not provide for uint8_t there; the results are
    // narrowed when stored.
    std::vector<uint8_t> imagem(65536, 0);
    std::uniform_int_distribution<int> byte(0, 255), bloco(1, 600), zeros(0, 40);
    for (size_t a = 0; a < imagem.size();) {
        // The last block is cut to what is left of the image. The subtraction cannot go below
        // zero, because the loop condition keeps a inside the image at this point.
        const size_t n = std::min<size_t>(static_cast<size_t>(bloco(gerador)), imagem.size() - a);
        for (size_t i = 0; i < n; ++i)
            imagem[a + i] = static_cast<uint8_t>(byte(gerador));
        // This may carry a past the end, which simply ends the loop.
        a += n + static_cast<size_t>(zeros(gerador));
    }
    return imagem;
}

// Runs four rounds in each of the two modes. The generator is seeded once and passed on by
// reference, so each image differs, yet a run can be repeated with the same library. The first
// round has no planned runs of zeros; the others have them, and so also need .org.
TEST(DesmontadorFonte, IdaEVoltaEmImagensAleatorias) {
    std::mt19937 gerador(1615);
    for (int rodada = 0; rodada < 4; ++rodada) {
        for (bool compat : {false, true}) {
            SCOPED_TRACE("rodada " + std::to_string(rodada) + (compat ? " compat" : " normal"));
            std::vector<uint8_t> imagem(65536);
            if (rodada == 0) {
                std::uniform_int_distribution<int> byte(0, 255);
                for (uint8_t& b : imagem)
                    b = static_cast<uint8_t>(byte(gerador)); // every byte random
            } else {
                imagem = ImagemAleatoria(gerador);
            }
            // The end address is inclusive, so 65535 covers the whole memory. The text must be
            // assembled in the same mode it was made in, because 78 to 7F change meaning between
            // the modes.
            const std::string fonte = DesmontaFonte(imagem.data(), 0, 65535, compat);
            const MontagemFonte m = MontaFonte(fonte, compat);
            // Up to 50 errors can be listed, each with its message, so the output is cut at 2000
            // characters.
            ASSERT_TRUE(m.Ok()) << Erros(m).substr(0, 2000);
            // Every byte must come back, including instruction bits that decoding ignores. Where
            // the plain encoding of an instruction would differ from the image, the text has to
            // give data directives instead. Comparing inside ASSERT_TRUE keeps the contents of two
            // full images out of a failure report.
            ASSERT_TRUE(m.Imagem == imagem);
            // Labels were made wherever a target starts a line.
            EXPECT_NE(fonte.find("\nL"), std::string::npos);
        }
    }
}

// A random range can begin or end in the middle of an instruction, and the text must still give
// back just the bytes of that range, without taking in the neighbours.
TEST(DesmontadorFonte, IdaEVoltaDeUmaFaixa) {
    std::mt19937 gerador(42);
    std::uniform_int_distribution<int> endereco(0, 65535);
    const std::vector<uint8_t> imagem = ImagemAleatoria(gerador);
    for (int i = 0; i < 20; ++i) {
        int32_t de = endereco(gerador), ate = endereco(gerador);
        // The two draws come in any order, while the disassembler is given the lower address
        // first.
        if (de > ate) std::swap(de, ate);
        if (i == 0) de = ate = 65535; // the last byte alone
        SCOPED_TRACE(std::to_string(de) + ".." + std::to_string(ate));
        const MontagemFonte m = MontaFonte(DesmontaFonte(imagem.data(), de, ate, false), false);
        ASSERT_TRUE(m.Ok()) << Erros(m).substr(0, 2000);
        // Everything outside the range is expected to be zero, so a single byte written before de
        // or after ate makes the comparison fail.
        std::vector<uint8_t> esperada(65536, 0);
        // ate belongs to the range, while the end of a copy does not, hence the + 1.
        std::copy(imagem.begin() + de, imagem.begin() + ate + 1, esperada.begin() + de);
        ASSERT_TRUE(m.Imagem == esperada);
    }
}

// Labels are named by address in hexadecimal: MOV fills 0100 to 0103, so the JSR is L0104, and the
// RTS after JSR, SOB and BR is L010C. fora is 320, beyond the last address asked for, 300, so the
// branch names it as A320 and not by a label. The byte 7F decodes as RTI, but RTI assembles to 78,
// so it is written as .byte 127. Zeros before 0100 and after the last OR are left out of the text.
TEST(DesmontadorFonte, RotulosParaOsAlvos) {
    std::vector<uint8_t> imagem(65536, 0);
    const MontagemFonte programa = MontaFonte(".org 256\n"
                                              "inicio: MOV #10, R1\n"
                                              "laco:   JSR PC, rotina\n"
                                              "        SOB R1, laco\n"
                                              "        BR fora\n"
                                              "rotina: RTS PC\n"
                                              "        .byte $7F\n"
                                              "        OR #5, 1000(R2)\n"
                                              "        OR 2000, R1\n"
                                              "fora = $140\n",
                                              false);
    ASSERT_TRUE(programa.Ok()) << Erros(programa);
    EXPECT_EQ(DesmontaFonte(programa.Imagem.data(), 0, 300, false), "        .org $0100\n"
                                                                    "        MOV #10, R1\n"
                                                                    "L0104:  JSR R7, L010C\n"
                                                                    "        SOB R1, L0104\n"
                                                                    "        BR A320\n"
                                                                    "L010C:  RTS R7\n"
                                                                    "        .byte 127\n"
                                                                    "        OR #5, 1000(R2)\n"
                                                                    "        OR 2000, R1\n");
}

} // namespace
} // namespace kwarp16
