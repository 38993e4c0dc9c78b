// The one-line assembler: a line typed in the program window becomes bytes in memory.
#pragma once

#include "machine/ConjuntoInstrucoes.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kwarp16 {

struct Maquina;
class PainelFrontal;

// The text the assembler searches for a mnemonic: the mnemonics of the
// instruction table in its order, each padded to four characters, so that a mnemonic's slot
// (its row of the table) is its position in the text divided by 4.
namespace detalhe {
constexpr std::array<char, 4 * ConjuntoInstrucoes.size()> MontaTextoMnemonicos() {
    std::array<char, 4 * ConjuntoInstrucoes.size()> t{};
    for (size_t i = 0; i < ConjuntoInstrucoes.size(); ++i) {
        const std::string_view m = ConjuntoInstrucoes[i].Mnemonico;
        for (size_t j = 0; j < 4; ++j)
            t[4 * i + j] = j < m.size() ? m[j] : ' ';
    }
    return t;
}
inline constexpr auto TextoMnemonicos = MontaTextoMnemonicos();
} // namespace detalhe
inline constexpr std::string_view TabelaMnemonicos(detalhe::TextoMnemonicos.data(),
                                                   detalhe::TextoMnemonicos.size());

// One line assembled: its bytes, or the messages of its error ("ERRO: ..."), in the order
// found.
struct LinhaMontada {
    std::vector<uint8_t> Bytes;
    std::vector<std::string> Mensagens;
};

// Assembles one line (a list of numbers, or one instruction) for an address (a branch's
// target is counted from it), in a base and a mode. Nothing is written anywhere.
LinhaMontada MontaLinha(std::string_view texto, uint16_t endereco, bool decimal,
                        bool compatibilidade);

// Assembles one line (a list of numbers, or one instruction) into memory at an address, in
// the machine's base and mode. Returns the number of bytes written, 1..9; after an error the messages have
// been shown, nothing is written and the result is 0. A line that would run past address
// 65535 is refused.
int MontaInstrucao(Maquina& m, PainelFrontal& painel, std::string_view texto, uint16_t endereco);

} // namespace kwarp16
