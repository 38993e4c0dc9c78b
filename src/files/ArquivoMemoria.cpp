/*
 * Loads and saves memory images, and prepares file names for display. Loading goes through
 * LeImagem, which checks the signature and fills a buffer, and CarregaArquivo, which moves that
 * buffer into the machine and chooses the message by the number of bytes read. Saving builds
 * signature and memory in one buffer and hands it to GravaArquivoSeguro. The unsaved-changes mark
 * is cleared only after a complete save, or a load at most one byte short.
 */
#include "files/ArquivoMemoria.h"

#include "codetools/Utf8.h"
#include "files/ArquivoSistema.h"
#include "machine/Maquina.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace kwarp16 {

namespace {

// Both the reading checks and the writers use these bytes, so a saved image is recognised when
// loaded. There is no terminating zero: each use must pass the length.
constexpr unsigned char Assinatura[TamanhoAssinatura] = {3, 'K', '1', '6'};

struct FechaArquivo {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using Arquivo = std::unique_ptr<std::FILE, FechaArquivo>;

} // namespace

// Either slash separates, whatever the platform: "a\b/c.mem" gives "c.mem". A path that ends in a
// separator gives an empty name.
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

std::string NomeVisivel(std::string_view caminho) {
    return TextoVisivel(NomeSemPasta(caminho));
}

// With maximo 10, the 18 characters of "programa-longo.mem" keep 4 at the front and 5 at the end:
// "prog…o.mem", 10 in all.
std::string EncurtaNoMeio(const std::string& texto, size_t maximo) {
    // The byte offsets of the characters: every byte but a continuation byte starts one.
    std::vector<size_t> inicios;
    for (size_t i = 0; i < texto.size(); ++i)
        if (!ContinuacaoUtf8(texto[i])) inicios.push_back(i);
    // Zero must leave here, before the unsigned maximo - 1 below would wrap around. Past this line
    // there are more characters than maximo, so the indices below are in range.
    if (maximo == 0 || inicios.size() <= maximo) return texto;
    const size_t cabeca = (maximo - 1) / 2;    // characters kept before "…"
    const size_t cauda = maximo - 1 - cabeca; // and after it, the extension among them
    // With maximo 1 both parts are empty and the result is "…" alone; inicios[size - 0] would be
    // past the end, hence the separate case.
    const size_t fim = cauda == 0 ? texto.size() : inicios[inicios.size() - cauda];
    return texto.substr(0, inicios[cabeca]) + "…" + texto.substr(fim);
}

// Escaping comes before cutting, so the limit counts the characters as shown, escapes included.
std::string NomeMensagem(const PainelFrontal& painel, std::string_view caminho) {
    return EncurtaNoMeio(NomeVisivel(caminho), painel.NomeMaximo());
}

bool EhImagemMemoria(const std::string& caminho) {
    const AberturaArquivo a = AbreLeituraRegular(caminho);
    if (!a.Arquivo) return false;
    Arquivo f(a.Arquivo);
    unsigned char cabecalho[TamanhoAssinatura];
    return std::fread(cabecalho, 1, sizeof cabecalho, f.get()) == sizeof cabecalho &&
           std::memcmp(cabecalho, Assinatura, sizeof Assinatura) == 0;
}

// Estado starts as Falha, so the early error returns need not set it. destino is not written until
// the signature has matched, but a later read error can leave it partly overwritten.
LeituraImagem LeImagem(const std::string& caminho, uint8_t* destino) {
    const std::string nome = NomeVisivel(caminho);
    LeituraImagem r;
    const AberturaArquivo a = AbreLeituraRegular(caminho);
    if (!a.Arquivo) {
        r.NaoRegular = a.NaoRegular;
        r.Erro = "Não foi possível abrir o arquivo " + nome + ": " +
                 (a.NaoRegular ? RazaoNaoRegular(a) : RazaoErro(a.Erro)) + ".";
        return r;
    }
    Arquivo f(a.Arquivo);
    unsigned char cabecalho[TamanhoAssinatura];
    errno = 0;
    // A short count has two causes: ferror set means a device error with a system reason,
    // otherwise the file ended within the signature.
    if (std::fread(cabecalho, 1, sizeof cabecalho, f.get()) != sizeof cabecalho) {
        const std::string razao =
            std::ferror(f.get()) ? RazaoErro(errno) : std::string("leitura além do fim do arquivo");
        r.Erro = "Erro na leitura do arquivo " + nome + ": " + razao + ".";
        return r;
    }
    if (std::memcmp(cabecalho, Assinatura, sizeof Assinatura) != 0) {
        r.Estado = LeituraImagem::AssinaturaInvalida;
        return r;
    }
    errno = 0;
    // Fewer bytes than asked for is still Lida; the caller judges Lidos. Anything in the file
    // after TamanhoMemoria bytes is ignored.
    r.Lidos = std::fread(destino, 1, TamanhoMemoria, f.get());
    if (std::ferror(f.get())) {
        r.Erro = "Erro na leitura do arquivo " + nome + ": " + RazaoErro(errno ? errno : EIO) + ".";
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
    // The copy began as the old memory, so a file with 100 memory bytes changes addresses 0 to 99
    // and leaves the rest.
    m.Memoria = *copia;
    ResultadoCarga resultado;
    if (leitura.Lidos == TamanhoMemoria) {
        painel.MostraMensagem("Arquivo " + NomeMensagem(painel, caminho) + " (KWARP 16) carregado.");
        resultado = ResultadoCarga::Completo;
    } else if (leitura.Lidos == TamanhoMemoria - 1) {
        painel.MostraMensagem("Arquivo gerado em versão antiga: faltou 1 byte.");
        // The missing byte is the last address, which still holds its old value here. It is set
        // before AtualizaTudo so that the views show it.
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

std::string ConteudoImagem(const uint8_t* memoria) {
    // The explicit lengths matter: memory may contain zero bytes, which would end a C string
    // early.
    std::string imagem(reinterpret_cast<const char*>(Assinatura), TamanhoAssinatura);
    imagem.append(reinterpret_cast<const char*>(memoria), TamanhoMemoria);
    return imagem;
}

std::string GravaImagem(const std::string& caminho, const uint8_t* memoria) {
    // The signature takes bytes 0 to 3, so address 0 lands at offset 4 and address 65535 at offset
    // 65539, the last one.
    auto imagem = std::make_unique<std::array<uint8_t, TamanhoImagem>>();
    std::memcpy(imagem->data(), Assinatura, TamanhoAssinatura);
    std::memcpy(imagem->data() + TamanhoAssinatura, memoria, TamanhoMemoria);
    return GravaArquivoSeguro(caminho, imagem->data(), imagem->size());
}

bool SalvaArquivo(Maquina& m, PainelFrontal& painel, Dialogos& dialogos,
                  const std::string& caminho) {
    const std::string nome = NomeVisivel(caminho);
    const std::string razao = GravaImagem(caminho, m.Memoria.data());
    // An empty reason means success. On failure this returns before the mark is cleared, so the
    // changes still count as unsaved.
    if (!razao.empty()) {
        dialogos.MostraErro("Erro na gravação do arquivo " + nome + ": " + razao + ".");
        return false;
    }
    painel.MostraMensagem("Arquivo " + NomeMensagem(painel, caminho) + " (KWARP 16) salvo.");
    m.MemoriaModificada = false;
    return true;
}

} // namespace kwarp16
