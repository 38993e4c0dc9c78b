#include "codetools/Desmontador.h"

#include "codetools/Numeros.h"
#include "machine/Maquina.h"

#include <cstring>

namespace kwarp16 {

namespace {

constexpr const char* NomesDesvio[15] = {"BR  ", "BNE ", "BEQ ", "BPL ", "BMI ",
                                         "BVC ", "BVS ", "BCC ", "BCS ", "BGE ",
                                         "BLT ", "BGT ", "BLE ", "BHI ", "BLS "};
constexpr const char* NomesUmOperando[12] = {"CLR ", "NOT ", "INC ", "DEC ", "NEG ", "TST ",
                                             "ROR ", "ROL ", "ASR ", "ASL ", "ADC ", "SBC "};
constexpr const char* NomesDoisOperandos[6] = {"MOV ", "ADD ", "SUB ", "CMP ", "AND ", "OR  "};

uint16_t Palavra(const uint8_t* b) { return static_cast<uint16_t>((b[0] << 8) | b[1]); }

std::string LetrasFlags(uint8_t b0) {
    std::string s;
    if (b0 & 8) s += 'N';
    if (b0 & 4) s += 'Z';
    if (b0 & 2) s += 'V';
    if (b0 & 1) s += 'C';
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
    const bool palavraPropria = (modo & 3) == 3 || ((modo & 3) == 1 && registrador == 7);
    if (palavraPropria) proximoEndereco += 2;
    return s;
}

std::string Desmonta(const uint8_t* b, bool decimal, bool compatibilidade,
                     int32_t& proximoEndereco) {
    const uint8_t b0 = b[0];
    const int baixo = b0 & 15;
    const char regB0 = static_cast<char>('0' + (b0 & 7));
    proximoEndereco += 1;
    switch (b0 >> 4) {
    case 0x0: return "NOP";
    case 0x1: return "CCC " + LetrasFlags(b0);
    case 0x2: return "SCC " + LetrasFlags(b0);
    case 0x3:
        proximoEndereco += 1;
        return (baixo < 15 ? NomesDesvio[baixo] : "") + FormataNumero(b[1], decimal);
    case 0x4:
    case 0x6: {
        proximoEndereco += 1;
        std::string s = (b0 >> 4) == 4 ? "JMP " : std::string("JSR R") + regB0 + ", ";
        const int modo = (b[1] >> 3) & 7, reg = b[1] & 7;
        if (modo == 0) return s + "R" + static_cast<char>('0' + reg);
        return s + FormataOperando(modo, reg, Palavra(b + 2), decimal, proximoEndereco);
    }
    case 0x5:
        proximoEndereco += 1;
        return std::string("SOB R") + regB0 + ", " + FormataNumero(b[1], decimal);
    case 0x7:
        if (baixo >= 8 && !compatibilidade) return "RTI";
        return std::string("RTS R") + regB0;
    case 0x8: {
        proximoEndereco += 1;
        std::string s = baixo < 12 ? NomesUmOperando[baixo] : "";
        return s + FormataOperando((b[1] >> 3) & 7, b[1] & 7, Palavra(b + 2), decimal,
                                   proximoEndereco);
    }
    case 0xF: return "HLT";
    default: {
        proximoEndereco += 1;
        const int modoF = (b0 >> 1) & 7;
        const int regF = ((b0 & 1) << 2) | (b[1] >> 6);
        const int modoD = (b[1] >> 3) & 7, regD = b[1] & 7;
        const bool fontePalavra = modoF == 3 || modoF == 7 || (regF == 7 && (modoF == 1 || modoF == 5));
        std::string s = NomesDoisOperandos[(b0 >> 4) - 9];
        s += FormataOperando(modoF, regF, Palavra(b + 2), decimal, proximoEndereco);
        s += ", ";
        s += FormataOperando(modoD, regD, Palavra(b + (fontePalavra ? 4 : 2)), decimal,
                             proximoEndereco);
        return s;
    }
    }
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
