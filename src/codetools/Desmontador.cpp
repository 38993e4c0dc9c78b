/*
 * Turns machine bytes into assembler text in layers: the overloads for a machine address read six
 * bytes, the byte overload decodes them and advances the caller's address, and the formatting
 * functions write the name and operands. The writing of general operands is passed in as a
 * function, so another caller can reuse the operand layout with its own operand text.
 */
#include "codetools/Desmontador.h"

#include "codetools/Numeros.h"
#include "machine/InstrucaoDecodificada.h"
#include "machine/Maquina.h"

namespace kwarp16 {

namespace {

std::string LetrasFlags(int condicoes) {
    std::string s;
    // Goes from bit 3 (N) down to bit 0 (C): condicoes 5, binary 0101, gives "ZC".
    for (int bit = 3; bit >= 0; --bit)
        if (condicoes & (1 << bit)) s += "NZVC"[3 - bit];
    return s;
}

std::string TextoRegistrador(int r) {
    return {'R', static_cast<char>('0' + (r & 7))};
}

} // namespace

// The low two bits of the mode choose the form and bit 2 adds the outer parentheses. Mode 2 on R3
// gives "-(R3)" and mode 6 "(-(R3))"; mode 7 with a word written n gives "(n(R3))".
std::string FormataOperando(const OperandoInstrucao& o, bool decimal) {
    const int modo = o.Modo & 7;
    std::string s;
    // Modes 4..7 are modes 0..3 in parentheses.
    if (modo >= 4) s += '(';
    switch (modo & 3) {
    case 0: break;
    case 1: s += '('; break;
    case 2: s += "-("; break;
    default:
        s += FormataNumero(o.Palavra.value_or(0), decimal);
        s += '(';
        break;
    }
    s += TextoRegistrador(o.Registrador);
    switch (modo & 3) {
    case 0: break;
    case 1: s += ")+"; break;
    default: s += ')'; break;
    }
    if (modo >= 4) s += ')';
    return s;
}

std::string FormataOperandos(const InstrucaoDecodificada& i, bool decimal,
                             const EscritaOperando& operando) {
    switch (i.Operandos) {
    case Operandos::Nenhum: return {};
    case Operandos::Condicoes: return LetrasFlags(i.Condicoes);
    case Operandos::Deslocamento: return FormataNumero(i.Deslocamento, decimal);
    case Operandos::Endereco:
    case Operandos::Destino: return operando(i.Destino);
    case Operandos::RegistradorDeslocamento:
        return TextoRegistrador(i.Registrador) + ", " + FormataNumero(i.Deslocamento, decimal);
    case Operandos::RegistradorEndereco:
        return TextoRegistrador(i.Registrador) + ", " + operando(i.Destino);
    case Operandos::Registrador: return TextoRegistrador(i.Registrador);
    case Operandos::FonteDestino: return operando(i.Fonte) + ", " + operando(i.Destino);
    }
    return {};
}

std::string FormataInstrucao(const InstrucaoDecodificada& i, bool decimal) {
    std::string s;
    if (i.Linha >= 0) {
        s = ConjuntoInstrucoes[static_cast<size_t>(i.Linha)].Mnemonico;
        if (i.Operandos == Operandos::Nenhum) return s;
        // Resizing also cuts: a name of four letters or more would lose the space before its
        // operands, or its own end.
        s.resize(4, ' ');
    }
    return s + FormataOperandos(i, decimal, [decimal](const OperandoInstrucao& o) {
               return FormataOperando(o, decimal);
           });
}

std::string Desmonta(const uint8_t* b, bool decimal, bool compatibilidade,
                     int32_t& proximoEndereco) {
    const InstrucaoDecodificada i = DecodificaInstrucao(b, compatibilidade);
    // Adds instead of assigning, so the caller must have set the variable beforehand.
    proximoEndereco += TamanhoInstrucao(i);
    return FormataInstrucao(i, decimal);
}

std::string Desmonta(const Maquina& m, uint16_t endereco, int32_t& proximoEndereco) {
    uint8_t b[6];
    LeSeisBytes(m, endereco, b);
    return Desmonta(b, m.BaseDecimal, m.ModoCompatibilidade, proximoEndereco);
}

std::string Desmonta(const Maquina& m, uint16_t endereco) {
    int32_t ignorado = 0;
    return Desmonta(m, endereco, ignorado);
}

} // namespace kwarp16
