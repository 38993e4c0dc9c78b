/*
 * Checks how LeOperando turns the text of one operand into a mode, a register and an optional
 * extra word, or into a failure with one message. Each row is read with a new recording panel, and
 * the outcome is compared with either the expected fields or the expected message, never both.
 */
#include "codetools/Operando.h"
#include "support/Gravador.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace kwarp16 {
namespace {

// The unnamed namespace keeps this type apart from the Caso of the assembler tests, which has
// other fields.
struct Caso {
    const char* texto;
    int modo; // -1: the reading fails
    // Not compared when the reading fails; those rows hold 0 as a filler.
    int registrador;
    // Having no word differs from having the word 0: "#10" and "(R7)+" share mode 1 and register
    // 7, and only this field tells them apart. Negative values are given in 16 bits, so -2 is
    // 65534.
    std::optional<uint16_t> palavra; // the extra word, when the form carries one
    const char* mensagem = "";       // the message of a failure
    bool decimal = true;
};

// Lies outside the real modes, which run from 0 to 7.
constexpr int Falha = -1;

TEST(LeOperando, FormasEMensagens) {
    // Modes 0 to 3 are R, (R)+, -(R) and n(R). Outer parentheses add 4 to the mode of the text
    // inside, so "(10(R1))" is 3 + 4 = 7 with the word 10. Only one such level is allowed, which
    // is why "((R1))" is refused. "#10" and "1000" are modes 1 and 5 on register 7, each with its
    // number as the extra word.
    const Caso casos[] = {
        // Every form.
        {"r3", 0, 3, {}},
        {" R7 ", 0, 7, {}},
        {"(R1)+", 1, 1, {}},
        {"-(R7)", 2, 7, {}},
        {"5(R1)", 3, 1, 5},
        {"-2(R6)", 3, 6, 65534},
        {"(R1)", 4, 1, {}},
        {"((R1)+)", 5, 1, {}},
        {"(-(R1))", 6, 1, {}},
        {"(10(R1))", 7, 1, 10},
        {"#10", 1, 7, 10},
        {"#-1", 1, 7, 65535},
        {"1000", 5, 7, 1000},
        {"-5", 5, 7, 65531},
        {"(R7)+", 1, 7, {}},   // typed in full: no word
        {"((R7)+)", 5, 7, {}}, // typed in full: no word
        {"( R2)", 4, 2, {}},   // the indirect text is trimmed again
        {"(\t-(R3))", 6, 3, {}},
        // Characters after a recognised form are not looked at.
        {"R1XYZ", 0, 1, {}},
        {"-(R2)+", 2, 2, {}},
        {"(R1)+XYZ", 1, 1, {}},
        {"5(R1)Q", 3, 1, 5},
        {"(R1)(R2)", 4, 1, {}}, // read as the indirect "R1)(R2"
        // The base decides what a number is.
        {"A(R1)", Falha, 0, {}, "ERRO: Expressão inválida."},
        {"A", Falha, 0, {}, "ERRO: Valor inválido (A)."},
        {"A(R1)", 3, 1, 10, "", false},
        {"a", 5, 7, 10, "", false},
        {"-A", 5, 7, 65526, "", false},
        {"#ff", 1, 7, 255, "", false},
        {"#$FF", Falha, 0, {}, "ERRO: Valor inválido ($FF).", false},
        {"#$FF", 1, 7, 255},
        // Failures, each with its message.
        {"", Falha, 0, {}, "ERRO: Operando inválido."},
        {" \t ", Falha, 0, {}, "ERRO: Operando inválido."},
        {"R9", Falha, 0, {}, "ERRO: Registrador inválido (R9)."},
        {"R", Falha, 0, {}, "ERRO: Registrador inválido (R)."},
        {"rx", Falha, 0, {}, "ERRO: Registrador inválido (RX)."},
        {"R\xC3\xA7", Falha, 0, {}, "ERRO: Registrador inválido (R\xC3\xA7)."}, // a whole character
        {"((R1))", Falha, 0, {}, "ERRO: Modo inválido."},
        {"(R1", Falha, 0, {}, "ERRO: Expressão inválida."},
        {"(R1)-", Falha, 0, {}, "ERRO: Modo inválido."},
        {"(R1)", 4, 1, {}},
        {"(X1)+", Falha, 0, {}, "ERRO: Registrador inválido (X1)."},
        {"(R8)+", Falha, 0, {}, "ERRO: Registrador inválido (R8)."},
        {"(", Falha, 0, {}, "ERRO: Registrador inválido ()."},
        {"(R", Falha, 0, {}, "ERRO: Registrador inválido (R)."},
        {"-(", Falha, 0, {}, "ERRO: Registrador inválido ()."},
        {"-(Q5)", Falha, 0, {}, "ERRO: Registrador inválido (Q5)."},
        {"-(R3", Falha, 0, {}, "ERRO: Expressão inválida."},
        {"-(R3]", Falha, 0, {}, "ERRO: Expressão inválida."},
        {"5(R9)", Falha, 0, {}, "ERRO: Registrador inválido (R9)."},
        {"5(", Falha, 0, {}, "ERRO: Registrador inválido ()."},
        {"5(R1", Falha, 0, {}, "ERRO: Expressão inválida."},
        {"5X(R1)", Falha, 0, {}, "ERRO: Expressão inválida."},
        {"65536(R1)", Falha, 0, {}, "ERRO: Expressão inválida."},
        {"$10", Falha, 0, {}, "ERRO: Modo inválido."},
        {"+5", Falha, 0, {}, "ERRO: Modo inválido."},
        {"()", Falha, 0, {}, "ERRO: Modo inválido."},
        {"@R1", Falha, 0, {}, "ERRO: Modo inválido."},
        {"-", Falha, 0, {}, "ERRO: Valor inválido (-)."},
        {"12345678", Falha, 0, {}, "ERRO: Valor inválido (12345678)."},
        {"#", Falha, 0, {}, "ERRO: Valor inválido ()."},
        {"#65536", Falha, 0, {}, "ERRO: Valor inválido (65536)."},
        {"#x", Falha, 0, {}, "ERRO: Valor inválido (X)."},
        // Indirect absolute and immediate operands cannot be written: ")" stays in the value.
        {"(5)", Falha, 0, {}, "ERRO: Valor inválido (5))."},
        {"(#5)", Falha, 0, {}, "ERRO: Valor inválido (5))."},
    };
    for (const Caso& c : casos) {
        // A new panel for each row, so that the events checked below come from this reading alone.
        teste::PainelGravador painel;
        const Operando o = LeOperando(c.texto, c.decimal, painel);
        SCOPED_TRACE(std::string("\"") + c.texto + (c.decimal ? "\" decimal" : "\" hexadecimal"));
        if (c.modo == Falha) {
            EXPECT_TRUE(o.Falhou);
            // The whole event list is compared, so a second message or any other recorded panel
            // call fails the row as well.
            EXPECT_EQ(painel.Eventos, std::vector<std::string>{std::string("msg:") + c.mensagem});
        } else {
            EXPECT_FALSE(o.Falhou);
            EXPECT_EQ(o.Modo, c.modo);
            EXPECT_EQ(o.Registrador, c.registrador);
            // Comparing the optionals checks presence and value together: two empty ones are
            // equal, and an empty one never equals a word, not even 0.
            EXPECT_EQ(o.Palavra, c.palavra);
            // A successful reading must leave no trace on the panel.
            EXPECT_TRUE(painel.Eventos.empty());
        }
    }
}

} // namespace
} // namespace kwarp16
