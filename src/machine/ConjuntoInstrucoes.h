// The Kwarp 16i instruction set, described once: each mnemonic with its family,
// its first byte, the bits of that byte that select it, the form of its operands and its
// operation. Everything that knows the encoding reads it: the executor at compile time,
// inside its per-first-byte template (nucleo/Despacho.h), the disassembler for its names and
// the instruction lengths, the one-line assembler for its slots and the text it searches.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace kwarp16 {

// What an instruction does: the executor's dispatch.
enum class Familia : uint8_t {
    Nop,
    Ccc,
    Scc,
    Desvio,
    Jmp,
    Sob,
    Jsr,
    Rts,
    Rti,
    UmOperando,
    DoisOperandos,
    Hlt,
};

// How its operands are encoded, with an example of how each is written.
enum class Operandos : uint8_t {
    Nenhum,                  // NOP: one byte
    Condicoes,               // CCC NZVC: the flag letters in B1 bits 3..0
    Deslocamento,            // BR 5: B2 a signed byte added to the PC
    Endereco,                // JMP X: B2 an operand field; a register is no address
    RegistradorDeslocamento, // SOB R2, 5: the register in B1 bits 2..0, B2 subtracted
    RegistradorEndereco,     // JSR R5, X: the register in B1 bits 2..0, B2 as for JMP
    Registrador,             // RTS R3: the register in B1 bits 2..0
    Destino,                 // CLR X: B2 an operand field, any mode
    FonteDestino,            // MOV X, Y: the source in B1 bits 3..0 and B2 bits 7..6
};

// The branch conditions and the operations of the one- and two-operand groups. Nenhuma for
// the other families, and for the encodings without a mnemonic (branch condition 15, which
// never branches; one-operand operations 12 to 15, which write their operand back as read).
enum class Operacao : uint8_t {
    Nenhuma,
    // branches, taken when
    Sempre,        // BR
    NaoZero,       // BNE: Z = 0
    Zero,          // BEQ: Z = 1
    NaoNegativo,   // BPL: N = 0
    Negativo,      // BMI: N = 1
    SemEstouro,    // BVC: V = 0
    Estouro,       // BVS: V = 1
    SemVaiUm,      // BCC: C = 0
    VaiUm,         // BCS: C = 1
    MaiorOuIgual,  // BGE: N = V
    Menor,         // BLT: N != V
    Maior,         // BGT: N = V and Z = 0
    MenorOuIgual,  // BLE: N != V or Z = 1
    Acima,         // BHI: C = 0 and Z = 0
    AbaixoOuIgual, // BLS: C = 1 or Z = 1
    // one operand
    Clr,
    Not,
    Inc,
    Dec,
    Neg,
    Tst,
    Ror,
    Rol,
    Asr,
    Asl,
    Adc,
    Sbc,
    // two operands
    Mov,
    Add,
    Sub,
    Cmp,
    And,
    Or,
};

struct Instrucao {
    std::string_view Mnemonico;
    kwarp16::Familia Familia;
    uint8_t Byte0; // the first byte with every field zero
    uint8_t Fixos; // the bits of the first byte that select the instruction
    kwarp16::Operandos Operandos;
    kwarp16::Operacao Operacao = kwarp16::Operacao::Nenhuma;
    bool SoModoNormal = false; // compatibility mode reads its bytes as another instruction
};

// In the order of the assembler's slots: a row's index is its slot.
// clang-format off
inline constexpr std::array<Instrucao, 42> ConjuntoInstrucoes = {{
    // mnemonic  family                    B1    fixed  operands                             operation
    {"NOP",      Familia::Nop,             0x00, 0xF0,  Operandos::Nenhum},
    {"CCC",      Familia::Ccc,             0x10, 0xF0,  Operandos::Condicoes},
    {"SCC",      Familia::Scc,             0x20, 0xF0,  Operandos::Condicoes},
    {"BR",       Familia::Desvio,          0x30, 0xFF,  Operandos::Deslocamento,             Operacao::Sempre},
    {"BNE",      Familia::Desvio,          0x31, 0xFF,  Operandos::Deslocamento,             Operacao::NaoZero},
    {"BEQ",      Familia::Desvio,          0x32, 0xFF,  Operandos::Deslocamento,             Operacao::Zero},
    {"BPL",      Familia::Desvio,          0x33, 0xFF,  Operandos::Deslocamento,             Operacao::NaoNegativo},
    {"BMI",      Familia::Desvio,          0x34, 0xFF,  Operandos::Deslocamento,             Operacao::Negativo},
    {"BVC",      Familia::Desvio,          0x35, 0xFF,  Operandos::Deslocamento,             Operacao::SemEstouro},
    {"BVS",      Familia::Desvio,          0x36, 0xFF,  Operandos::Deslocamento,             Operacao::Estouro},
    {"BCC",      Familia::Desvio,          0x37, 0xFF,  Operandos::Deslocamento,             Operacao::SemVaiUm},
    {"BCS",      Familia::Desvio,          0x38, 0xFF,  Operandos::Deslocamento,             Operacao::VaiUm},
    {"BGE",      Familia::Desvio,          0x39, 0xFF,  Operandos::Deslocamento,             Operacao::MaiorOuIgual},
    {"BLT",      Familia::Desvio,          0x3A, 0xFF,  Operandos::Deslocamento,             Operacao::Menor},
    {"BGT",      Familia::Desvio,          0x3B, 0xFF,  Operandos::Deslocamento,             Operacao::Maior},
    {"BLE",      Familia::Desvio,          0x3C, 0xFF,  Operandos::Deslocamento,             Operacao::MenorOuIgual},
    {"BHI",      Familia::Desvio,          0x3D, 0xFF,  Operandos::Deslocamento,             Operacao::Acima},
    {"BLS",      Familia::Desvio,          0x3E, 0xFF,  Operandos::Deslocamento,             Operacao::AbaixoOuIgual},
    {"JMP",      Familia::Jmp,             0x40, 0xF0,  Operandos::Endereco},
    {"SOB",      Familia::Sob,             0x50, 0xF0,  Operandos::RegistradorDeslocamento},
    {"JSR",      Familia::Jsr,             0x60, 0xF0,  Operandos::RegistradorEndereco},
    {"RTS",      Familia::Rts,             0x70, 0xF0,  Operandos::Registrador},
    {"CLR",      Familia::UmOperando,      0x80, 0xFF,  Operandos::Destino,                  Operacao::Clr},
    {"NOT",      Familia::UmOperando,      0x81, 0xFF,  Operandos::Destino,                  Operacao::Not},
    {"INC",      Familia::UmOperando,      0x82, 0xFF,  Operandos::Destino,                  Operacao::Inc},
    {"DEC",      Familia::UmOperando,      0x83, 0xFF,  Operandos::Destino,                  Operacao::Dec},
    {"NEG",      Familia::UmOperando,      0x84, 0xFF,  Operandos::Destino,                  Operacao::Neg},
    {"TST",      Familia::UmOperando,      0x85, 0xFF,  Operandos::Destino,                  Operacao::Tst},
    {"ROR",      Familia::UmOperando,      0x86, 0xFF,  Operandos::Destino,                  Operacao::Ror},
    {"ROL",      Familia::UmOperando,      0x87, 0xFF,  Operandos::Destino,                  Operacao::Rol},
    {"ASR",      Familia::UmOperando,      0x88, 0xFF,  Operandos::Destino,                  Operacao::Asr},
    {"ASL",      Familia::UmOperando,      0x89, 0xFF,  Operandos::Destino,                  Operacao::Asl},
    {"ADC",      Familia::UmOperando,      0x8A, 0xFF,  Operandos::Destino,                  Operacao::Adc},
    {"SBC",      Familia::UmOperando,      0x8B, 0xFF,  Operandos::Destino,                  Operacao::Sbc},
    {"MOV",      Familia::DoisOperandos,   0x90, 0xF0,  Operandos::FonteDestino,             Operacao::Mov},
    {"ADD",      Familia::DoisOperandos,   0xA0, 0xF0,  Operandos::FonteDestino,             Operacao::Add},
    {"SUB",      Familia::DoisOperandos,   0xB0, 0xF0,  Operandos::FonteDestino,             Operacao::Sub},
    {"CMP",      Familia::DoisOperandos,   0xC0, 0xF0,  Operandos::FonteDestino,             Operacao::Cmp},
    {"AND",      Familia::DoisOperandos,   0xD0, 0xF0,  Operandos::FonteDestino,             Operacao::And},
    {"OR",       Familia::DoisOperandos,   0xE0, 0xF0,  Operandos::FonteDestino,             Operacao::Or},
    {"HLT",      Familia::Hlt,             0xF0, 0xF0,  Operandos::Nenhum},
    // 78..7F: RTI, or RTS in compatibility mode (RTS's row, less specific, then takes them)
    {"RTI",      Familia::Rti,             0x78, 0xF8,  Operandos::Nenhum,                   Operacao::Nenhuma, true},
}};
// clang-format on

// The fields of an instruction, each described once with both directions. B1 and B2, its
// first two bytes, are read as the opcode word B1:B2 (B1 in bits 15..8), where every field is
// a run of bits: the source register, bit 0 of B1 and bits 7..6 of B2, is bits 8..6. An
// operand field (B2 of JMP, JSR and the one-operand group, the destination of two operands)
// is a mode in bits 5..3 and a register in bits 2..0.
struct Campo {
    int Inicio;  // its lowest bit in the opcode word
    int Largura; // its number of bits

    constexpr uint16_t Mascara() const {
        return static_cast<uint16_t>(((1u << Largura) - 1) << Inicio);
    }
    constexpr int Le(uint16_t opcode) const { return (opcode >> Inicio) & ((1 << Largura) - 1); }
    constexpr uint16_t Escreve(uint16_t opcode, int valor) const {
        return static_cast<uint16_t>((opcode & ~Mascara()) |
                                     ((static_cast<unsigned>(valor) << Inicio) & Mascara()));
    }
    // Of the first byte alone.
    constexpr int LeB1(uint8_t b1) const { return Le(static_cast<uint16_t>(b1 << 8)); }
};

inline constexpr Campo CampoCondicoes{8, 4};           // N Z V C of CCC and SCC
inline constexpr Campo CampoRegistrador{8, 3};         // SOB, JSR, RTS
inline constexpr Campo CampoDeslocamento{0, 8};        // branches and SOB
inline constexpr Campo CampoModoFonte{9, 3};           // two operands
inline constexpr Campo CampoRegistradorFonte{6, 3};    // two operands
inline constexpr Campo CampoModo{3, 3};                // an operand field: JMP, JSR, one operand,
inline constexpr Campo CampoRegistradorOperando{0, 3}; // the destination of two operands

namespace detalhe {
// Writing a value then reading it gives the value back, for every value, whatever the other
// bits hold, and writing touches no other bit.
constexpr bool CampoReversivel(Campo c) {
    if (c.Inicio < 0 || c.Largura < 1 || c.Inicio + c.Largura > 16) return false;
    for (uint16_t fundo : {uint16_t{0}, uint16_t{0xFFFF}, uint16_t{0x5AA5}})
        for (int v = 0; v < (1 << c.Largura); ++v) {
            const uint16_t w = c.Escreve(fundo, v);
            if (c.Le(w) != v || (w & ~c.Mascara()) != (fundo & ~c.Mascara())) return false;
        }
    return true;
}
static_assert(CampoReversivel(CampoCondicoes) && CampoReversivel(CampoRegistrador) &&
              CampoReversivel(CampoDeslocamento) && CampoReversivel(CampoModoFonte) &&
              CampoReversivel(CampoRegistradorFonte) && CampoReversivel(CampoModo) &&
              CampoReversivel(CampoRegistradorOperando));
} // namespace detalhe

constexpr uint16_t PalavraOpcode(uint8_t b1, uint8_t b2) {
    return static_cast<uint16_t>((b1 << 8) | b2);
}

// The executor's reads of the fields, in the forms it runs fastest (B1 is known at compile
// time there), each checked below against the field it reads.
// clang-format off
constexpr int RegistradorB1(uint8_t b1)                { return b1 & 7; }  // SOB, JSR, RTS
constexpr int CondicoesB1(uint8_t b1)                  { return b1 & 15; } // N Z V C: bits 3..0
constexpr int ModoCampo(uint8_t campo)                 { return (campo >> 3) & 7; }
constexpr int RegistradorCampo(uint8_t campo)          { return campo & 7; }
constexpr int ModoFonte(uint8_t b1)                    { return (b1 >> 1) & 7; }
constexpr int RegistradorFonte(uint8_t b1, uint8_t b2) { return ((b1 & 1) << 2) | (b2 >> 6); }
// clang-format on

namespace detalhe {
// Every first byte with the second all zeros and all ones, and the other way round: each
// bit reaches a field on its own.
constexpr bool LeiturasDoExecutor() {
    for (int v = 0; v < 256; ++v)
        for (int fundo : {0, 255}) {
            for (auto [u1, u2] :
                 {std::array<uint8_t, 2>{static_cast<uint8_t>(v), static_cast<uint8_t>(fundo)},
                  std::array<uint8_t, 2>{static_cast<uint8_t>(fundo), static_cast<uint8_t>(v)}}) {
                const uint16_t w = PalavraOpcode(u1, u2);
                if (RegistradorB1(u1) != CampoRegistrador.Le(w) ||
                    CondicoesB1(u1) != CampoCondicoes.Le(w) || ModoCampo(u2) != CampoModo.Le(w) ||
                    RegistradorCampo(u2) != CampoRegistradorOperando.Le(w) ||
                    ModoFonte(u1) != CampoModoFonte.Le(w) ||
                    RegistradorFonte(u1, u2) != CampoRegistradorFonte.Le(w))
                    return false;
            }
        }
    return true;
}
static_assert(LeiturasDoExecutor());
} // namespace detalhe

// The bits of the opcode word that each form of operands keeps in its fields.
constexpr uint16_t CamposDaForma(Operandos o) {
    switch (o) {
    case Operandos::Nenhum: return 0;
    case Operandos::Condicoes: return CampoCondicoes.Mascara();
    case Operandos::Deslocamento: return CampoDeslocamento.Mascara();
    case Operandos::Endereco:
    case Operandos::Destino: return CampoModo.Mascara() | CampoRegistradorOperando.Mascara();
    case Operandos::RegistradorDeslocamento:
        return CampoRegistrador.Mascara() | CampoDeslocamento.Mascara();
    case Operandos::RegistradorEndereco:
        return CampoRegistrador.Mascara() | CampoModo.Mascara() |
               CampoRegistradorOperando.Mascara();
    case Operandos::Registrador: return CampoRegistrador.Mascara();
    case Operandos::FonteDestino:
        return CampoModoFonte.Mascara() | CampoRegistradorFonte.Mascara() | CampoModo.Mascara() |
               CampoRegistradorOperando.Mascara();
    }
    return 0;
}

// An operand owns the word that follows the opcode in modes 3 and 7 (the index), and as an
// immediate ((R7)+) or absolute (((R7)+)) value.
constexpr bool TemPalavra(int modo, int registrador) {
    return (modo & 3) == 3 || ((modo & 3) == 1 && registrador == 7);
}

// The opcode is one byte, or two when B2 holds a displacement or operand fields.
constexpr bool TemSegundoByte(Operandos o) {
    return o != Operandos::Nenhum && o != Operandos::Condicoes && o != Operandos::Registrador;
}

// A form's fields lie outside the bits that select its rows, and its second byte exists
// exactly when some field lives there.
constexpr bool CamposCoerentes() {
    for (const Instrucao& l : ConjuntoInstrucoes) {
        if ((PalavraOpcode(l.Fixos, 0) & CamposDaForma(l.Operandos)) != 0) return false;
        if (TemSegundoByte(l.Operandos) != ((CamposDaForma(l.Operandos) & 0xFF) != 0)) return false;
    }
    return true;
}
static_assert(CamposCoerentes());

// What a first byte is, in one of the two modes.
struct Decodificacao {
    int Linha = -1; // the row of ConjuntoInstrucoes; -1 for an encoding without a mnemonic
    kwarp16::Familia Familia = kwarp16::Familia::Nop;
    kwarp16::Operandos Operandos = kwarp16::Operandos::Nenhum;
    kwarp16::Operacao Operacao = kwarp16::Operacao::Nenhuma;
};

namespace detalhe {

constexpr int BitsFixos(uint8_t fixos) {
    int n = 0;
    for (; fixos; fixos &= static_cast<uint8_t>(fixos - 1))
        ++n;
    return n;
}

// The most specific row that matches (RTI before RTS); an encoding that no row matches
// belongs to the family of the rows of its high nibble, with no operation.
constexpr Decodificacao Decodifica(uint8_t b1, bool compatibilidade) {
    int melhor = -1;
    for (int i = 0; i < static_cast<int>(ConjuntoInstrucoes.size()); ++i) {
        const Instrucao& l = ConjuntoInstrucoes[i];
        if ((l.SoModoNormal && compatibilidade) || (b1 & l.Fixos) != l.Byte0) continue;
        if (melhor < 0 || BitsFixos(l.Fixos) > BitsFixos(ConjuntoInstrucoes[melhor].Fixos))
            melhor = i;
    }
    if (melhor >= 0) {
        const Instrucao& l = ConjuntoInstrucoes[melhor];
        return {melhor, l.Familia, l.Operandos, l.Operacao};
    }
    for (const Instrucao& l : ConjuntoInstrucoes)
        if ((l.Byte0 >> 4) == (b1 >> 4)) return {-1, l.Familia, l.Operandos, Operacao::Nenhuma};
    return {};
}

constexpr std::array<Decodificacao, 256> TabelaDecodificacao(bool compatibilidade) {
    std::array<Decodificacao, 256> t{};
    for (int b = 0; b < 256; ++b)
        t[b] = Decodifica(static_cast<uint8_t>(b), compatibilidade);
    return t;
}

// Every row is reached by its own first byte, no two rows tie on a byte, and every byte
// without a mnemonic falls in a group of one family.
constexpr bool TabelaCoerente() {
    for (bool compat : {false, true}) {
        for (int b = 0; b < 256; ++b) {
            int empatados = 0, melhor = -1;
            for (const Instrucao& l : ConjuntoInstrucoes) {
                if ((l.SoModoNormal && compat) || (b & l.Fixos) != l.Byte0) continue;
                const int bits = BitsFixos(l.Fixos);
                if (bits == melhor) {
                    ++empatados;
                } else if (bits > melhor) {
                    melhor = bits;
                    empatados = 1;
                }
            }
            if (empatados > 1) return false;
            if (melhor < 0) {
                bool achou = false;
                for (const Instrucao& l : ConjuntoInstrucoes) {
                    if ((l.Byte0 >> 4) != (b >> 4)) continue;
                    const Decodificacao d = Decodifica(static_cast<uint8_t>(b), compat);
                    if (l.Familia != d.Familia) return false;
                    achou = true;
                }
                if (!achou) return false;
            }
        }
    }
    for (int i = 0; i < static_cast<int>(ConjuntoInstrucoes.size()); ++i)
        if (Decodifica(ConjuntoInstrucoes[i].Byte0, false).Linha != i) return false;
    return true;
}
static_assert(TabelaCoerente());

} // namespace detalhe

inline constexpr std::array<Decodificacao, 256> DecodificacaoNormal =
    detalhe::TabelaDecodificacao(false);
inline constexpr std::array<Decodificacao, 256> DecodificacaoCompatibilidade =
    detalhe::TabelaDecodificacao(true);

// The first byte decoded in the given mode.
constexpr const Decodificacao& Decodifica(uint8_t b1, bool compatibilidade) {
    return compatibilidade ? DecodificacaoCompatibilidade[b1] : DecodificacaoNormal[b1];
}

// The row of a mnemonic, or -1.
constexpr int LinhaDoMnemonico(std::string_view mnemonico) {
    for (int i = 0; i < static_cast<int>(ConjuntoInstrucoes.size()); ++i)
        if (ConjuntoInstrucoes[i].Mnemonico == mnemonico) return i;
    return -1;
}

} // namespace kwarp16
