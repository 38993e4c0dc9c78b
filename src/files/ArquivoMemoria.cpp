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

std::string Razao(int erro) {
    return std::strerror(erro);
}

// Writes everything and closes; the error number of the first failure, 0 when all went well.
int EscreveEFecha(Arquivo f, const void* dados, size_t tamanho) {
    int erro = 0;
    errno = 0;
    if (std::fwrite(dados, 1, tamanho, f.get()) != tamanho) erro = errno ? errno : ENOSPC;
    errno = 0;
    if (!erro && std::fflush(f.get()) != 0) erro = errno ? errno : ENOSPC;
    errno = 0;
    if (std::fclose(f.release()) != 0 && !erro) erro = errno ? errno : EIO;
    return erro;
}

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

LeituraImagem LeImagem(const std::string& caminho, uint8_t* destino) {
    const std::string nome = NomeSemPasta(caminho);
    LeituraImagem r;
    errno = 0;
    Arquivo f(std::fopen(caminho.c_str(), "rb"));
    if (!f) {
        r.Erro = "Não foi possível abrir o arquivo " + nome + ": " + Razao(errno) + ".";
        return r;
    }
    unsigned char cabecalho[TamanhoAssinatura];
    errno = 0;
    if (std::fread(cabecalho, 1, sizeof cabecalho, f.get()) != sizeof cabecalho) {
        const std::string razao =
            std::ferror(f.get()) ? Razao(errno) : std::string("leitura além do fim do arquivo");
        r.Erro = "Erro na leitura do arquivo " + nome + ": " + razao + ".";
        return r;
    }
    if (std::memcmp(cabecalho, Assinatura, sizeof Assinatura) != 0) {
        r.Estado = LeituraImagem::AssinaturaInvalida;
        return r;
    }
    errno = 0;
    r.Lidos = std::fread(destino, 1, TamanhoMemoria, f.get());
    if (std::ferror(f.get())) {
        r.Erro = "Erro na leitura do arquivo " + nome + ": " + Razao(errno ? errno : EIO) + ".";
        return r;
    }
    r.Estado = LeituraImagem::Lida;
    return r;
}

ResultadoCarga CarregaArquivo(Maquina& m, PainelFrontal& painel, Dialogos& dialogos,
                              const std::string& caminho) {
    // Read into a copy, so that a device error leaves memory as it was.
    auto copia = std::make_unique<std::array<uint8_t, TamanhoMemoria>>(m.Memoria);
    const LeituraImagem leitura = LeImagem(caminho, copia->data());
    if (leitura.Estado == LeituraImagem::Falha) {
        dialogos.MostraErro(leitura.Erro);
        return ResultadoCarga::Falha;
    }
    if (leitura.Estado == LeituraImagem::AssinaturaInvalida) {
        // Memory was not replaced, so the unsaved-changes mark keeps its value.
        painel.MostraMensagem("ERRO: Arquivo incompatível com KWARP 16.");
        return ResultadoCarga::AssinaturaInvalida;
    }
    m.Memoria = *copia;
    ResultadoCarga resultado;
    if (leitura.Lidos == TamanhoMemoria) {
        painel.MostraMensagem("Arquivo " + NomeSemPasta(caminho) + " (KWARP 16) carregado.");
        resultado = ResultadoCarga::Completo;
    } else if (leitura.Lidos == TamanhoMemoria - 1) {
        painel.MostraMensagem("Arquivo gerado em versão antiga: faltou 1 byte.");
        m.Memoria[65535] = 63;
        resultado = ResultadoCarga::VersaoAntiga;
    } else {
        painel.MostraMensagem("ERRO não identificado na leitura do arquivo.");
        resultado = ResultadoCarga::Curto;
    }
    painel.AtualizaTudo();
    // After a short read the memory past the bytes read still holds what was there, hand
    // edits included: the unsaved-changes mark keeps its value.
    if (resultado != ResultadoCarga::Curto) m.MemoriaModificada = false;
    return resultado;
}

std::string GravaArquivoSeguro(const std::string& caminho, const void* dados, size_t tamanho) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path alvo = caminho;
    // Through a link the file it names is replaced; the link itself stays.
    if (fs::is_symlink(fs::symlink_status(alvo, ec))) {
        fs::path resolvido = fs::weakly_canonical(alvo, ec);
        if (!ec) alvo = resolvido;
    }
    const fs::file_status estado = fs::status(alvo, ec);
    if (fs::exists(estado)) {
        if (fs::is_directory(estado)) return Razao(EISDIR);
        // The old file must accept writing, as it would for a rewrite in place: a read-only
        // file stays refused. Opening it for appending changes nothing in it.
        errno = 0;
        Arquivo existente(std::fopen(alvo.c_str(), "ab"));
        if (!existente) return Razao(errno);
        existente.reset();
        if (!fs::is_regular_file(estado)) {
            // A device: there is no old file to keep.
            errno = 0;
            Arquivo f(std::fopen(alvo.c_str(), "wb"));
            if (!f) return Razao(errno);
            const int erro = EscreveEFecha(std::move(f), dados, tamanho);
            return erro ? Razao(erro) : std::string();
        }
    }

    static std::atomic<unsigned> serie{0};
    std::string temporario;
    Arquivo f;
    for (int tentativa = 0; tentativa < 100 && !f; ++tentativa) {
        temporario = alvo.string() + ".tmp" + std::to_string(serie++);
        errno = 0;
        f.reset(std::fopen(temporario.c_str(), "wbx")); // never reuse an existing file
        if (!f && errno != EEXIST) return Razao(errno);
    }
    if (!f) return Razao(EEXIST);
    if (fs::exists(estado)) fs::permissions(temporario, estado.permissions(), ec);
    const int erro = EscreveEFecha(std::move(f), dados, tamanho);
    if (!erro) {
        fs::rename(temporario, alvo, ec);
        if (!ec) return {};
    }
    const std::string razao = erro ? Razao(erro) : ec.message();
    fs::remove(temporario, ec);
    return razao;
}

std::string GravaImagem(const std::string& caminho, const uint8_t* memoria) {
    auto imagem = std::make_unique<std::array<uint8_t, TamanhoImagem>>();
    std::memcpy(imagem->data(), Assinatura, TamanhoAssinatura);
    std::memcpy(imagem->data() + TamanhoAssinatura, memoria, TamanhoMemoria);
    return GravaArquivoSeguro(caminho, imagem->data(), imagem->size());
}

bool SalvaArquivo(Maquina& m, PainelFrontal& painel, Dialogos& dialogos,
                  const std::string& caminho) {
    const std::string nome = NomeSemPasta(caminho);
    const std::string razao = GravaImagem(caminho, m.Memoria.data());
    if (!razao.empty()) {
        dialogos.MostraErro("Erro na gravação do arquivo " + nome + ": " + razao + ".");
        return false;
    }
    painel.MostraMensagem("Arquivo " + nome + " (KWARP 16) salvo.");
    m.MemoriaModificada = false;
    return true;
}

} // namespace kwarp16
