// What an assembled source says about addresses: the line that wrote each byte, and a name for
// an address (a label, label+N, or a constant's name) wherever the views and the runner show
// one.
#pragma once

#include "codetools/MontadorFonte.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kwarp16 {

// Whether memory still holds every byte the statements of a line of the source made.
bool LinhaIntacta(const MontagemFonte& m, int linha, const uint8_t* memoria);

class MapaFonte {
  public:
    MapaFonte() = default;
    // From an assembly. Labels name addresses; constants (.equ, NAME = value) name only the
    // exact value, and only where an operand's absolute address is shown.
    explicit MapaFonte(const MontagemFonte& m);
    // From a symbol table alone (an image's, as build --symbols writes it): every symbol names
    // its address, and label+N reaches at most MaximoDeslocamento bytes past it.
    static MapaFonte DeTabela(const std::vector<SimboloFonte>& simbolos);

    // No name for any address.
    bool Vazio() const { return FRotulos.empty() && FConstantes.empty(); }
    // Made from an assembly: the lines and instructions of the bytes are known.
    bool TemLinhas() const { return !FLinhas.empty(); }
    // The source line whose statement wrote the byte at endereco; 0 when none did.
    int Linha(uint16_t endereco) const { return FLinhas.empty() ? 0 : FLinhas[endereco]; }
    // The first byte of an instruction of the source (not data) is at endereco.
    bool InicioInstrucao(uint16_t endereco) const {
        return !FInicios.empty() && FInicios[endereco];
    }
    // A byte of one of the source's instructions (its opcode or an operand word).
    bool ByteDeInstrucao(uint16_t endereco) const {
        return !FDeInstrucao.empty() && FDeInstrucao[endereco];
    }
    // "laco", "laco+4": the nearest label at or below, when the address lies in what the
    // source wrote from it on (or, for a table, within MaximoDeslocamento bytes); "" otherwise.
    std::string Nome(uint16_t endereco) const;
    // The same, and a constant whose value is exactly endereco when no label names it.
    std::string NomeOperando(uint16_t endereco) const;

    static constexpr int MaximoDeslocamento = 255;

  private:
    struct Entrada {
        uint16_t Endereco;
        std::string Nome;
    };
    std::vector<Entrada> FRotulos;    // by address, then in the order they were defined
    std::vector<Entrada> FConstantes; // likewise
    std::vector<int> FLinhas;         // 65536, or empty for a table
    std::vector<bool> FInicios;       // 65536, or empty for a table
    std::vector<bool> FDeInstrucao;   // 65536, or empty for a table
};

} // namespace kwarp16
