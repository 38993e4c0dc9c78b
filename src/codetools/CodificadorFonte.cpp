#include "codetools/CodificadorFonte.h"

#include "codetools/ExpressaoFonte.h"
#include "codetools/Montador.h"
#include "machine/ConjuntoInstrucoes.h"
#include "machine/Maquina.h"
#include "machine/Painel.h"

#include <array>

namespace kwarp16 {

namespace {

using enum SintaxeFonte;

// How a source writes the operands of each form of the instruction table.
constexpr SintaxeFonte SintaxeDe(Operandos operandos) {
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

// Collects the encoder's messages; a machine of its own has no views to refresh.
class TPainelColetor final : public PainelMudo {
  public:
    std::string Mensagem;
    void MostraMensagem(const std::string& texto) override {
        if (Mensagem.empty()) Mensagem = texto;
    }
};

} // namespace

const MnemonicoFonte* ProcuraMnemonicoFonte(std::string_view nome) {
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

TCodificadorInstrucao::TCodificadorInstrucao(bool compatibilidade)
    : FMaquina(std::make_unique<Maquina>()), FPainel(std::make_unique<TPainelColetor>()) {
    FMaquina->BaseDecimal = true;
    DefineModoCompatibilidade(*FMaquina, compatibilidade);
}

TCodificadorInstrucao::~TCodificadorInstrucao() = default;

bool TCodificadorInstrucao::Codifica(const std::string& texto, std::vector<uint8_t>& bytes,
                                     std::string& mensagem) {
    auto& painel = static_cast<TPainelColetor&>(*FPainel);
    painel.Mensagem.clear();
    // At address 0: the texts carry displacements, never targets, so the address changes
    // nothing, and the bytes always fit.
    const int n = MontaInstrucao(*FMaquina, painel, texto, 0);
    if (n == 0) {
        mensagem =
            painel.Mensagem.rfind("ERRO: ", 0) == 0 ? painel.Mensagem.substr(6) : painel.Mensagem;
        return false;
    }
    bytes.assign(FMaquina->Memoria.begin(), FMaquina->Memoria.begin() + n);
    return true;
}

} // namespace kwarp16
