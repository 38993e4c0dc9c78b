#include "codetools/CodificadorFonte.h"

#include "codetools/ExpressaoFonte.h"
#include "codetools/Montador.h"
#include "machine/Maquina.h"
#include "machine/Painel.h"

namespace kwarp16 {

namespace {

using enum SintaxeFonte;

constexpr MnemonicoFonte Mnemonicos[] = {
    {"NOP", SemOperando},   {"HLT", SemOperando},   {"RTI", SemOperando},   {"CCC", Condicao},
    {"SCC", Condicao},      {"BR", Desvio},         {"BNE", Desvio},        {"BEQ", Desvio},
    {"BPL", Desvio},        {"BMI", Desvio},        {"BVC", Desvio},        {"BVS", Desvio},
    {"BCC", Desvio},        {"BCS", Desvio},        {"BGE", Desvio},        {"BLT", Desvio},
    {"BGT", Desvio},        {"BLE", Desvio},        {"BHI", Desvio},        {"BLS", Desvio},
    {"JMP", UmOperando},    {"SOB", Sob},           {"JSR", Jsr},           {"RTS", Rts},
    {"CLR", UmOperando},    {"NOT", UmOperando},    {"INC", UmOperando},    {"DEC", UmOperando},
    {"NEG", UmOperando},    {"TST", UmOperando},    {"ROR", UmOperando},    {"ROL", UmOperando},
    {"ASR", UmOperando},    {"ASL", UmOperando},    {"ADC", UmOperando},    {"SBC", UmOperando},
    {"MOV", DoisOperandos}, {"ADD", DoisOperandos}, {"SUB", DoisOperandos}, {"CMP", DoisOperandos},
    {"AND", DoisOperandos}, {"OR", DoisOperandos},
};

// Collects the encoder's messages; a machine of its own has no views to refresh.
class TPainelColetor final : public PainelFrontal {
  public:
    std::string Mensagem;
    void MostraMensagem(const std::string& texto) override {
        if (Mensagem.empty()) Mensagem = texto;
    }
    void AtualizaTudo() override {}
    void AtualizaPC() override {}
    void AtualizaDisplay() override {}
    void MarcaExecucao() override {}
    void DesmarcaExecucao() override {}
    uint64_t ProcessaEventos() override { return 1; }
    void IniciaTimerCPU(int) override {}
    void ParaTimerCPU() override {}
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
