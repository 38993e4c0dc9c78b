/*
 * Builds at compile time a table that pairs each mnemonic of the instruction table with the way
 * its operands are written, and answers lookups from it. The two public functions read this one
 * constant array, so a new row in the instruction table shows up in both.
 */
#include "codetools/CodificadorFonte.h"

#include "codetools/ExpressaoFonte.h"
#include "machine/ConjuntoInstrucoes.h"

#include <array>

namespace kwarp16 {

namespace {

using enum SintaxeFonte;

// How a source writes the operands of each form of the instruction table.
constexpr SintaxeFonte SintaxeDe(Operandos operandos) {
    // With no default case, the compiler can warn when a new operand form has no syntax here.
    switch (operandos) {
    case Operandos::Nenhum: return SemOperando;
    case Operandos::Condicoes: return Condicao;
    case Operandos::Deslocamento: return Desvio;
    case Operandos::RegistradorDeslocamento: return Sob;
    case Operandos::RegistradorEndereco: return Jsr;
    case Operandos::Registrador: return Rts;
    case Operandos::Endereco:
    case Operandos::Destino: return UmOperando;
    case Operandos::FonteDestino: return DoisOperandos;
    }
    return SemOperando;
}

// Every mnemonic of the instruction table, with the way a source writes its operands.
constexpr std::array<MnemonicoFonte, ConjuntoInstrucoes.size()> MontaMnemonicos() {
    std::array<MnemonicoFonte, ConjuntoInstrucoes.size()> m{};
    for (size_t i = 0; i < ConjuntoInstrucoes.size(); ++i)
        m[i] = {ConjuntoInstrucoes[i].Mnemonico, SintaxeDe(ConjuntoInstrucoes[i].Operandos)};
    return m;
}
constexpr auto Mnemonicos = MontaMnemonicos();

} // namespace

// The pointer leads into the constant table: it stays valid for the whole run and is not the
// caller's to free.
const MnemonicoFonte* ProcuraMnemonicoFonte(std::string_view nome) {
    // Words of any other length are refused before a key is built; a longer mnemonic would need
    // this range widened.
    if (nome.size() < 2 || nome.size() > 3) return nullptr;
    const std::string chave = ChaveNome(nome);
    for (const MnemonicoFonte& m : Mnemonicos)
        if (m.Nome == chave) return &m;
    return nullptr;
}

std::vector<std::string_view> MnemonicosFonte() {
    std::vector<std::string_view> nomes;
    for (const MnemonicoFonte& m : Mnemonicos)
        nomes.push_back(m.Nome);
    return nomes;
}

} // namespace kwarp16
