// The disassembler: the text of the instruction that starts at an address.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace kwarp16 {

struct Maquina;
struct InstrucaoDecodificada;
struct OperandoInstrucao;

// The text of one operand, in the forms the one-line assembler reads back.
std::string FormataOperando(const OperandoInstrucao& o, bool decimal);

// Writes one general operand.
using EscritaOperando = std::function<std::string(const OperandoInstrucao&)>;

// The text of an instruction's operands, separated by ", ", each general operand written by
// operando, the other fields in the disassembler's forms (letters, registers, numbers).
std::string FormataOperandos(const InstrucaoDecodificada& i, bool decimal,
                             const EscritaOperando& operando);

// The text of an instruction: the name from the instruction table in four columns ("BR  ",
// "CLR "), then its operands. An encoding without a mnemonic is its operands alone; an
// instruction without operands its name alone.
std::string FormataInstrucao(const InstrucaoDecodificada& i, bool decimal);

// The text of the instruction held in bytes[0..5]; adds its length to proximoEndereco.
std::string Desmonta(const uint8_t* bytes, bool decimal, bool compatibilidade,
                     int32_t& proximoEndereco);

// The text of the instruction at an address of the machine's memory, in the machine's base
// and mode; adds its length to proximoEndereco.
std::string Desmonta(const Maquina& m, uint16_t endereco, int32_t& proximoEndereco);

// The same, for callers that only want the text.
std::string Desmonta(const Maquina& m, uint16_t endereco);

} // namespace kwarp16
