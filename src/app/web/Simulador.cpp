#include "Simulador.h"

#include "codetools/Windows1252.h"
#include "files/ArquivoFonte.h"
#include "files/ArquivoMemoria.h"
#include "machine/Execucao.h"
#include "machine/RodaPrograma.h"

#include <cstdio>
#include <sys/stat.h>

namespace kwarp16 {
namespace {

// The worker's files live in memory only, in one folder; a name keeps its last part.
constexpr const char* PastaArquivos = "/arquivos";

std::string CaminhoDe(const std::string& nome) {
    std::string base = NomeSemPasta(nome);
    if (base.empty()) base = "sem-nome";
    return std::string(PastaArquivos) + "/" + base;
}

} // namespace

TSimulador::TSimulador()
    : FMaquina(std::make_unique<Maquina>()), FPainel(*FMaquina), FDialogos(FPainel.Mensagens) {
    ::mkdir(PastaArquivos, 0700);
    FDepurador.DefineHistorico(true);
    Reinicia();
    FPainel.Mensagens.clear();
}

void TSimulador::Reinicia() {
    Para();
    FPainel.Encerra();
    ReiniciaMaquina(M(), FPainel);
    FDepurador.LimpaHistorico();
}

void TSimulador::Inicia() {
    if (Rodando()) return;
    FMotivo = MotivoParada::Interrompida;
    FPainel.Continua(false);
    FRodando = true;
}

EstadoFatia TSimulador::Fatia(uint64_t instrucoes, double milissegundos) {
    const auto prazo =
        milissegundos > 0
            ? PainelWeb::Relogio::now() +
                  std::chrono::microseconds(static_cast<int64_t>(milissegundos * 1000))
            : PainelWeb::Relogio::time_point{};
    FPainel.DefineFatia(instrucoes, prazo);
    const MotivoParada motivo = RodaPrograma(M(), FPainel, &FDepurador);
    if (motivo == MotivoParada::Interrompida && FPainel.FatiaEsgotada()) {
        FPainel.Continua(true);
        return EstadoFatia::Continua;
    }
    FMotivo = motivo;
    FPainel.Encerra();
    FRodando = false;
    return EstadoFatia::Terminou;
}

void TSimulador::Para() {
    if (!Rodando()) return;
    // Between two slices the machine is where a stop request would leave it: after an
    // instruction, its pump and its interrupt test.
    FPainel.MostraMensagem(MensagemParada(MotivoParada::PedidoParada));
    FMotivo = MotivoParada::PedidoParada;
    FPainel.Encerra();
    FRodando = false;
}

MotivoParada TSimulador::Passo() {
    if (Rodando()) return MotivoParada::Interrompida;
    return ExecutaInstrucao(M(), FPainel, &FDepurador);
}

size_t TSimulador::VoltaPassos(size_t n) {
    if (Rodando() || FDepurador.PassosGuardados() == 0) return 0;
    const size_t feitos = FDepurador.Volta(M(), n);
    if (feitos == 0)
        FPainel.MostraMensagem("Histórico descartado: a máquina mudou.");
    else if (FDepurador.PassosGuardados() == 0 && FDepurador.HistoricoDescartado())
        FPainel.MostraMensagem("Histórico esgotado: passos antigos descartados.");
    return feitos;
}

void TSimulador::ZeraPC() {
    Maquina& m = M();
    m.Reg[7] = 0;
    m.ContAcessos = 0;
    m.ContInstrucoes = 0;
    Mudou();
}

void TSimulador::DefineRegistrador(int r, uint16_t valor) {
    if (r < 0 || r > 7) return;
    M().Reg[static_cast<size_t>(r)] = valor;
    Mudou();
}

void TSimulador::DefineFlag(int f, bool valor) {
    Maquina& m = M();
    uint8_t* flags[] = {&m.FlagN, &m.FlagZ, &m.FlagV, &m.FlagC};
    if (f < 0 || f > 3) return;
    *flags[f] = valor ? 1 : 0;
    Mudou();
}

void TSimulador::EscreveMemoria(uint16_t endereco, uint8_t valor) {
    Maquina& m = M();
    if (m.Memoria[endereco] != valor) m.MemoriaModificada = true;
    m.Memoria[endereco] = valor;
    Mudou();
}

void TSimulador::DefineCompatibilidade(bool ligado) {
    DefineModoCompatibilidade(M(), ligado);
    // Steps taken in the other mode are not undone in this one.
    FDepurador.LimpaHistorico();
}

void TSimulador::DefineBase(bool decimal) {
    M().BaseDecimal = decimal;
}

void TSimulador::Digita(std::string_view texto) {
    for (size_t i = 0; i < texto.size();)
        FPainel.Digita(CaractereMaquina(texto, i));
}

ResultadoCarga TSimulador::CarregaImagem(const std::string& nome, std::string_view bytes) {
    Para();
    const std::string caminho = CaminhoDe(nome);
    EscreveArquivo(caminho, bytes);
    const ResultadoCarga r = CarregaArquivo(M(), FPainel, FDialogos, caminho);
    std::remove(caminho.c_str());
    if (r != ResultadoCarga::Falha && r != ResultadoCarga::AssinaturaInvalida)
        FDepurador.LimpaHistorico();
    return r;
}

bool TSimulador::EhImagem(const std::string& nome, std::string_view inicio) {
    const std::string caminho = CaminhoDe(nome);
    EscreveArquivo(caminho, inicio);
    const bool imagem = TemExtensaoImagem(caminho) || TemAssinaturaImagem(caminho);
    std::remove(caminho.c_str());
    return imagem;
}

std::string TSimulador::ImagemMemoria() const {
    return ConteudoImagem(M().Memoria.data());
}

const MontagemFonte& TSimulador::MontaFonte(const std::string& nome, std::string_view fonte) {
    Para();
    const std::string caminho = CaminhoDe(nome);
    EscreveArquivo(caminho, fonte);
    ResultadoMontagemArquivo r = MontaArquivoFonte(M(), FPainel, FDialogos, caminho);
    std::remove(caminho.c_str());
    if (r.Estado == ResultadoMontagemArquivo::Carregado) FDepurador.LimpaHistorico();
    FMontagem = std::move(r.Montagem);
    return FMontagem;
}

std::vector<std::string> TSimulador::TomaMensagens() {
    std::vector<std::string> m;
    m.swap(FPainel.Mensagens);
    return m;
}

void TSimulador::EscreveArquivo(const std::string& caminho, std::string_view bytes) {
    if (std::FILE* f = std::fopen(caminho.c_str(), "wb")) {
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
}

void TSimulador::Mudou() {
    FDepurador.LimpaHistorico();
}

} // namespace kwarp16
