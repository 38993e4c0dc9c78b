// The operand parser of the one-line assembler: one operand in the forms the disassembler
// prints, plus "#X" for an immediate value and a bare number for an absolute address.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kwarp16 {

class PainelFrontal;

struct Operando {
    bool Falhou = false;
    int Modo = 0;                    // 0..7
    int Registrador = 0;             // 0..7
    std::optional<uint16_t> Palavra; // the extra word that follows the instruction, if any
};

// Reads one operand in the given base. On failure the message is in mensagem.
Operando LeOperando(std::string_view texto, bool decimal, std::string& mensagem);

// The same, showing the message of a failure through the front panel.
Operando LeOperando(std::string_view texto, bool decimal, PainelFrontal& painel);

} // namespace kwarp16
