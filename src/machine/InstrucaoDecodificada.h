// An instruction as a value: what its bytes say, field by field. The value travels between
// bytes and text: the disassembler formats it, both assemblers fill it and encode it, and
// the tools that follow a program (targets of branches and jumps) read it.
#pragma once

#include "machine/ConjuntoInstrucoes.h"

#include <array>
#include <cstdint>
#include <optional>

namespace kwarp16 {

// A general operand: its mode and register, and the word that follows the opcode when the
// operand owns one (the index of modes 3 and 7, the value of (R7)+ and ((R7)+)).
struct OperandoInstrucao {
    uint8_t Modo = 0;        // 0..7
    uint8_t Registrador = 0; // 0..7
    std::optional<uint16_t> Palavra;

    bool operator==(const OperandoInstrucao&) const = default;
};

struct InstrucaoDecodificada {
    int Linha = -1; // the row of ConjuntoInstrucoes; -1 for an encoding without a mnemonic
    // The opcode word (B1:B2, B2 zero for a one-byte opcode) without its fields: the bits that
    // select the instruction and those the machine ignores.
    uint16_t Fixo = 0;
    kwarp16::Familia Familia = kwarp16::Familia::Nop;
    kwarp16::Operandos Operandos = kwarp16::Operandos::Nenhum;
    kwarp16::Operacao Operacao = kwarp16::Operacao::Nenhuma;
    uint8_t Condicoes = 0;     // CCC, SCC: N Z V C as bits 3..0
    uint8_t Registrador = 0;   // SOB, JSR, RTS
    uint8_t Deslocamento = 0;  // branches and SOB, the byte as stored
    OperandoInstrucao Fonte;   // two operands
    OperandoInstrucao Destino; // JMP, JSR, one operand, and the destination of two operands

    bool operator==(const InstrucaoDecodificada&) const = default;
};

// The bytes of an instruction: the opcode and the words its operands own, in order.
struct BytesInstrucao {
    std::array<uint8_t, 6> Bytes{};
    int Tamanho = 0;
};

// The instruction held in bytes[0..5], in the given mode; the words are read only for the
// operands that own them.
InstrucaoDecodificada DecodificaInstrucao(const uint8_t* bytes, bool compatibilidade);

// Its bytes: the opcode from the first byte and the fields, then the words present, the
// source's before the destination's. The bytes a value was decoded from encode back to
// themselves.
BytesInstrucao CodificaInstrucao(const InstrucaoDecodificada& i);

// The instruction of a row of the table with every field zero, as the assemblers start it.
InstrucaoDecodificada InstrucaoDaLinha(int linha);

// The number of bytes the instruction takes: 1 or 2 for the opcode, 2 for each word.
int TamanhoInstrucao(const InstrucaoDecodificada& i);

// The address a branch or SOB at endereco goes to when taken; nothing for other instructions.
std::optional<uint16_t> AlvoDesvio(const InstrucaoDecodificada& i, uint16_t endereco);

// The address of a JMP or JSR to an absolute address (((R7)+)); nothing otherwise.
std::optional<uint16_t> AlvoSalto(const InstrucaoDecodificada& i);

// JMP and JSR go to an address: their operand cannot be a register (mode 0).
constexpr bool OperandoEhEndereco(Operandos o) {
    return o == Operandos::Endereco || o == Operandos::RegistradorEndereco;
}

} // namespace kwarp16
