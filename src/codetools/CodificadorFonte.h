// What the source assembler needs to know of each mnemonic (how its operands are written),
// and the bridge to the one-line assembler, which alone encodes instructions.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kwarp16 {

// How a mnemonic's operands are written in a source.
enum class SintaxeFonte : uint8_t {
    SemOperando,   // NOP, HLT, RTI
    Condicao,      // CCC, SCC: letters N Z V C, or a value 0..15
    Desvio,        // BR ... BLS: a target or a displacement
    Sob,           // SOB Rn, target
    Jsr,           // JSR Rn, operand
    Rts,           // RTS Rn
    UmOperando,    // JMP, CLR ... SBC
    DoisOperandos, // MOV ... OR
};

struct MnemonicoFonte {
    std::string_view Nome;
    SintaxeFonte Tipo;
};

// The mnemonic of that name (any letter case), or nullptr.
const MnemonicoFonte* ProcuraMnemonicoFonte(std::string_view nome);

// Every mnemonic a source may use.
std::vector<std::string_view> MnemonicosFonte();

struct Maquina;
class PainelFrontal;

// Hands instruction texts to MontaInstrucao on a machine of its own, in decimal base, so that
// what the source assembler writes never depends on the program's base.
class TCodificadorInstrucao {
  public:
    explicit TCodificadorInstrucao(bool compatibilidade);
    ~TCodificadorInstrucao();
    TCodificadorInstrucao(const TCodificadorInstrucao&) = delete;
    TCodificadorInstrucao& operator=(const TCodificadorInstrucao&) = delete;

    // The bytes of one instruction in the one-line syntax with decimal numbers; false with the
    // encoder's message (without its "ERRO: ") when it refuses the text.
    bool Codifica(const std::string& texto, std::vector<uint8_t>& bytes, std::string& mensagem);

  private:
    std::unique_ptr<Maquina> FMaquina;
    std::unique_ptr<PainelFrontal> FPainel;
};

} // namespace kwarp16
