#include "files/ArquivoMemoria.h"

#include "machine/Maquina.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <system_error>

namespace kwarp16 {

namespace {

constexpr unsigned char Assinatura[TamanhoAssinatura] = {3, 'K', '1', '6'};

struct FechaArquivo {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using Arquivo = std::unique_ptr<std::FILE, FechaArquivo>;

std::string Razao(int erro) { return std::strerror(erro); }

} // namespace

std::string NomeSemPasta(std::string_view caminho) {
    const auto p = caminho.find_last_of("/\\");
    return std::string(p == std::string_view::npos ? caminho : caminho.substr(p + 1));
}

DialogoArquivo DialogoAbrirMemoria() {
    return {"Abrir arquivo de memória",
            {{"Arquivos de memória (*.mem)", "*.MEM"}, {"Todos os arquivos (*.*)", "*.*"}},
            "mem",
            ""};
}

DialogoArquivo DialogoSalvarMemoria() {
    auto d = DialogoAbrirMemoria();
    d.Titulo = "Salvar arquivo de memória";
    return d;
}

ResultadoCarga CarregaArquivo(Maquina& m, PainelFrontal& painel, Dialogos& dialogos,
                              const std::string& caminho) {
    const std::string nome = NomeSemPasta(caminho);
    Arquivo f(std::fopen(caminho.c_str(), "rb"));
    if (!f) {
        dialogos.MostraErro("Não foi possível abrir o arquivo " + nome + ": " + Razao(errno) + ".");
        return ResultadoCarga::Falha;
    }
    unsigned char cabecalho[TamanhoAssinatura];
    const size_t lidos = std::fread(cabecalho, 1, sizeof cabecalho, f.get());
    if (lidos != sizeof cabecalho) {
        const bool erro = std::ferror(f.get());
        dialogos.MostraErro("Erro na leitura do arquivo " + nome + ": " +
                            (erro ? Razao(errno) : std::string("leitura além do fim do arquivo")) + ".");
        return ResultadoCarga::Falha;
    }
    if (std::memcmp(cabecalho, Assinatura, sizeof Assinatura) != 0) {
        // Memory was not replaced, so the unsaved-changes mark keeps its value.
        painel.MostraMensagem("ERRO: Arquivo incompatível com KWARP 16.");
        return ResultadoCarga::AssinaturaInvalida;
    }
    // Read into a copy first, so that a device error leaves memory as it was.
    auto copia = std::make_unique<std::array<uint8_t, TamanhoMemoria>>(m.Memoria);
    const size_t n = std::fread(copia->data(), 1, TamanhoMemoria, f.get());
    if (std::ferror(f.get())) {
        dialogos.MostraErro("Erro na leitura do arquivo " + nome + ": " + Razao(errno) + ".");
        return ResultadoCarga::Falha;
    }
    m.Memoria = *copia;
    ResultadoCarga resultado;
    if (n == TamanhoMemoria) {
        painel.MostraMensagem("Arquivo " + nome + " (KWARP 16) carregado.");
        resultado = ResultadoCarga::Completo;
    } else if (n == TamanhoMemoria - 1) {
        painel.MostraMensagem("Arquivo gerado em versão antiga: faltou 1 byte.");
        m.Memoria[65535] = 63;
        resultado = ResultadoCarga::VersaoAntiga;
    } else {
        painel.MostraMensagem("ERRO não identificado na leitura do arquivo.");
        resultado = ResultadoCarga::Curto;
    }
    painel.AtualizaTudo();
    m.MemoriaModificada = false;
    return resultado;
}

std::string GravaArquivoSeguro(const std::string& caminho, const void* dados, size_t tamanho) {
    static std::atomic<unsigned> serie{0};
    std::string temporario;
    Arquivo f;
    for (int tentativa = 0; tentativa < 100 && !f; ++tentativa) {
        temporario = caminho + ".tmp" + std::to_string(serie++);
        errno = 0;
        f.reset(std::fopen(temporario.c_str(), "wbx")); // never reuse an existing file
        if (!f && errno != EEXIST) return Razao(errno);
    }
    if (!f) return Razao(EEXIST);
    int erro = 0;
    if (std::fwrite(dados, 1, tamanho, f.get()) != tamanho) erro = errno ? errno : ENOSPC;
    if (!erro && std::fflush(f.get()) != 0) erro = errno ? errno : ENOSPC;
    std::FILE* bruto = f.release();
    if (std::fclose(bruto) != 0 && !erro) erro = errno ? errno : EIO;
    std::error_code ec;
    if (!erro) {
        std::filesystem::rename(temporario, caminho, ec);
        if (!ec) return {};
    }
    const std::string razao = erro ? Razao(erro) : ec.message();
    std::filesystem::remove(temporario, ec);
    return razao;
}

bool SalvaArquivo(Maquina& m, PainelFrontal& painel, Dialogos& dialogos,
                  const std::string& caminho) {
    const std::string nome = NomeSemPasta(caminho);
    auto imagem = std::make_unique<std::array<uint8_t, TamanhoImagem>>();
    std::memcpy(imagem->data(), Assinatura, TamanhoAssinatura);
    std::memcpy(imagem->data() + TamanhoAssinatura, m.Memoria.data(), TamanhoMemoria);
    const std::string razao = GravaArquivoSeguro(caminho, imagem->data(), imagem->size());
    if (!razao.empty()) {
        dialogos.MostraErro("Erro na gravação do arquivo " + nome + ": " + razao + ".");
        return false;
    }
    painel.MostraMensagem("Arquivo " + nome + " (KWARP 16) salvo.");
    m.MemoriaModificada = false;
    return true;
}

} // namespace kwarp16
