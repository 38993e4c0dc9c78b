#include "codetools/Desmontador.h"

#include "codetools/Numeros.h"
#include "machine/ConjuntoInstrucoes.h"
#include "machine/Maquina.h"

namespace kwarp16 {

namespace {

uint16_t Palavra(const uint8_t* b) { return static_cast<uint16_t>((b[0] << 8) | b[1]); }

std::string LetrasFlags(uint8_t b0) {
    const int c = CondicoesB1(b0);
    std::string s;
    if (c & 8) s += 'N';
    if (c & 4) s += 'Z';
    if (c & 2) s += 'V';
    if (c & 1) s += 'C';
    return s;
}

} // namespace

std::string FormataOperando(int modo, int registrador, uint16_t palavra, bool decimal,
                            int32_t& proximoEndereco) {
    modo &= 7;
    std::string s;
    // Modes 4..7 are modes 0..3 in parentheses.
    if (modo >= 4) s += '(';
    switch (modo & 3) {
    case 0: break;
    case 1: s += '('; break;
    case 2: s += "-("; break;
    default: s += FormataNumero(palavra, decimal); s += '('; break;
    }
    s += 'R';
    s += static_cast<char>('0' + (registrador & 7));
    switch (modo & 3) {
    case 0: break;
    case 1: s += ")+"; break;
    default: s += ')'; break;
    }
    if (modo >= 4) s += ')';
    if (TemPalavra(modo, registrador)) proximoEndereco += 2;
    return s;
}

// The name from the instruction table in its four columns ("BR  ", "CLR "), then the
// operands in the form the table gives. An encoding without a mnemonic is its operands alone;
// an instruction without operands its name alone.
std::string Desmonta(const uint8_t* b, bool decimal, bool compatibilidade,
                     int32_t& proximoEndereco) {
    const uint8_t b0 = b[0], b1 = b[1];
    const Decodificacao& d = Decodifica(b0, compatibilidade);
    proximoEndereco += TemSegundoByte(d.Operandos) ? 2 : 1;
    std::string s;
    if (d.Linha >= 0) {
        s = ConjuntoInstrucoes[d.Linha].Mnemonico;
        if (d.Operandos == Operandos::Nenhum) return s;
        s.resize(4, ' ');
    }
    const auto registrador = [&s, b0] {
        s += 'R';
        s += static_cast<char>('0' + RegistradorB1(b0));
    };
    const auto operando = [&](uint8_t campo, const uint8_t* palavra) {
        s += FormataOperando(ModoCampo(campo), RegistradorCampo(campo), Palavra(palavra), decimal,
                             proximoEndereco);
    };
    switch (d.Operandos) {
    case Operandos::Nenhum: break;
    case Operandos::Condicoes: s += LetrasFlags(b0); break;
    case Operandos::Deslocamento: s += FormataNumero(b1, decimal); break;
    case Operandos::Endereco:
    case Operandos::Destino: operando(b1, b + 2); break;
    case Operandos::RegistradorDeslocamento:
        registrador();
        s += ", ";
        s += FormataNumero(b1, decimal);
        break;
    case Operandos::RegistradorEndereco:
        registrador();
        s += ", ";
        operando(b1, b + 2);
        break;
    case Operandos::Registrador: registrador(); break;
    case Operandos::FonteDestino: {
        // The destination's index word follows the source's word, if the source owns one.
        const int modoF = ModoFonte(b0), regF = RegistradorFonte(b0, b1);
        s += FormataOperando(modoF, regF, Palavra(b + 2), decimal, proximoEndereco);
        s += ", ";
        operando(b1, b + (TemPalavra(modoF, regF) ? 4 : 2));
        break;
    }
    }
    return s;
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
