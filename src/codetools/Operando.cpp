/*
 * Turns the text of one operand into an addressing mode, a register and, where the form needs it,
 * the word that follows the instruction. The text is trimmed and upper-cased, an enclosing pair of
 * parentheses is noted as indirection, and the first characters then choose one of the forms.
 * Those give a mode from 0 to 3, or 5 for a bare number; indirection adds 4 at the end.
 */
#include "codetools/Operando.h"

#include "codetools/Caracteres.h"
#include "codetools/Numeros.h"
#include "machine/Painel.h"

#include <string>

namespace kwarp16 {

namespace {

// A to F count in the decimal base too; LeNumero then refuses them there.
bool IniciaNumero(std::string_view c) {
    return c.size() == 1 && ((c[0] >= '0' && c[0] <= '9') || (c[0] >= 'A' && c[0] <= 'F'));
}

std::string Junta(std::string_view a, std::string_view b) {
    std::string s(a);
    s.append(b);
    return s;
}

bool Valido(int32_t v) {
    return v >= 0 && v <= 65535;
}

} // namespace

Operando LeOperando(std::string_view texto, bool decimal, std::string& mensagem) {
    Operando o;
    // A fresh Operando with Falhou set; mensagem is written only here, so it is left as it was on
    // success.
    auto falha = [&](const std::string& m) {
        mensagem = m;
        Operando f;
        f.Falhou = true;
        return f;
    };

    const std::string maiusculo = Maiusculas(Apara(texto));
    std::string_view s = maiusculo;
    if (s.empty()) return falha("ERRO: Operando inválido.");

    // An indirect operand keeps its closing parenthesis: the forms below never look at it.
    const bool indireto = s.front() == '(' && s.back() == ')';
    if (indireto) s = Apara(s.substr(1));

    const auto c = Caracteres(s);
    auto em = [&c](size_t i) { return CaractereEm(c, i); };

    if (Eh(em(0), 'R')) { // Rn
        if (!EhRegistrador(em(1)))
            return falha("ERRO: Registrador inválido (R" + std::string(em(1)) + ").");
        o.Modo = 0;
        o.Registrador = em(1)[0] - '0';
    } else if (Eh(em(0), '(')) { // (Rn)+
        if (!Eh(em(1), 'R') || !EhRegistrador(em(2)))
            return falha("ERRO: Registrador inválido (" + Junta(em(1), em(2)) + ").");
        if (!Eh(em(3), ')')) return falha("ERRO: Expressão inválida.");
        if (!Eh(em(4), '+')) return falha("ERRO: Modo inválido.");
        o.Modo = 1;
        o.Registrador = em(2)[0] - '0';
    } else if (Eh(em(0), '-') && Eh(em(1), '(')) { // -(Rn)
        if (!Eh(em(2), 'R') || !EhRegistrador(em(3)))
            return falha("ERRO: Registrador inválido (" + Junta(em(2), em(3)) + ").");
        if (!Eh(em(4), ')')) return falha("ERRO: Expressão inválida.");
        o.Modo = 2;
        o.Registrador = em(3)[0] - '0';
    } else if (IniciaNumero(em(0)) || Eh(em(0), '-')) { // X(Rn) or the absolute address X
        // Example: "-2(R3)" reads -2 as 65534 and gives mode 3, register 3, word 65534.
        const size_t p = s.find('(');
        if (p == std::string_view::npos) {
            const int32_t v = LeNumero(s, decimal);
            if (!Valido(v)) return falha("ERRO: Valor inválido (" + std::string(s) + ").");
            // A bare number is ((R7)+): the word after the instruction holds the operand's
            // address.
            o.Modo = 5;
            o.Registrador = 7;
            o.Palavra = static_cast<uint16_t>(v);
        } else {
            const int32_t v = LeNumero(s.substr(0, p), decimal);
            if (!Valido(v)) return falha("ERRO: Expressão inválida.");
            const auto r = Caracteres(s.substr(p + 1));
            if (!Eh(CaractereEm(r, 0), 'R') || !EhRegistrador(CaractereEm(r, 1)))
                return falha("ERRO: Registrador inválido (" +
                             Junta(CaractereEm(r, 0), CaractereEm(r, 1)) + ").");
            if (!Eh(CaractereEm(r, 2), ')')) return falha("ERRO: Expressão inválida.");
            o.Modo = 3;
            o.Registrador = r[1][0] - '0';
            o.Palavra = static_cast<uint16_t>(v);
        }
    } else if (Eh(em(0), '#')) { // #X, the immediate value
        const std::string_view valor = s.substr(1);
        const int32_t v = LeNumero(valor, decimal);
        if (!Valido(v)) return falha("ERRO: Valor inválido (" + std::string(valor) + ").");
        // An immediate is (R7)+: the program counter points at the word itself.
        o.Modo = 1;
        o.Registrador = 7;
        o.Palavra = static_cast<uint16_t>(v);
    } else {
        return falha("ERRO: Modo inválido.");
    }

    // "(R1)" was read as "R1)", mode 0, and becomes 4; "(100)" never gets here, as LeNumero
    // refuses "100)".
    if (indireto) o.Modo += 4;
    return o;
}

Operando LeOperando(std::string_view texto, bool decimal, PainelFrontal& painel) {
    std::string mensagem;
    Operando o = LeOperando(texto, decimal, mensagem);
    if (o.Falhou) painel.MostraMensagem(mensagem);
    return o;
}

} // namespace kwarp16
