/*
 * Reads a source file whole, assembles it and, when it has no errors, copies the resulting image
 * over the machine's memory. MontaArquivoFonte drives the path: LeFonte supplies the text or an
 * error text, MontaFonte turns the text into an image, and memory is touched last. A failed read
 * ends in an error box, an assembly in the status line.
 */
#include "files/ArquivoFonte.h"

#include "files/ArquivoMemoria.h"
#include "files/ArquivoSistema.h"
#include "machine/Maquina.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

namespace kwarp16 {

namespace {

// unique_ptr calls this on each way out of a function, and not for a null pointer, so fclose never
// receives one.
struct FechaArquivo {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using Arquivo = std::unique_ptr<std::FILE, FechaArquivo>;

} // namespace

LeituraFonte LeFonte(const std::string& caminho) {
    LeituraFonte r;
    // A named pipe or a device would be read for ever: only regular files are sources.
    const AberturaArquivo a = AbreLeituraRegular(caminho);
    if (!a.Arquivo) {
        r.Erro = "Não foi possível abrir o arquivo " + TextoVisivel(NomeSemPasta(caminho)) +
                 ": " + (a.NaoRegular ? RazaoNaoRegular(a) : RazaoErro(a.Erro)) +
                 ".";
        return r;
    }
    Arquivo f(a.Arquivo);
    char bloco[65536];
    size_t lidos;
    // Cleared so that a value found after the loop comes from the reading; if it is still 0 there,
    // EIO stands in for the reason.
    errno = 0;
    // A 70000-byte file arrives as 65536 bytes, then 4464, then 0. Zero means the end or an error,
    // which ferror tells apart below; an empty file is a successful read with empty text.
    while ((lidos = std::fread(bloco, 1, sizeof bloco, f.get())) > 0)
        r.Texto.append(bloco, lidos);
    if (std::ferror(f.get())) {
        r.Erro = "Erro na leitura do arquivo " + NomeSemPasta(caminho) + ": " +
                 RazaoErro(errno ? errno : EIO) + ".";
        // The blocks read before the error are dropped, so a failed read never hands over half a
        // source.
        r.Texto.clear();
        return r;
    }
    r.Ok = true;
    return r;
}

bool TemExtensaoImagem(const std::string& caminho) {
    return TemExtensao(caminho, ".mem");
}

bool TemAssinaturaImagem(const std::string& caminho) {
    const AberturaArquivo a = AbreLeituraRegular(caminho);
    if (!a.Arquivo) return false;
    Arquivo f(a.Arquivo);
    unsigned char cabecalho[TamanhoAssinatura];
    // A file shorter than the signature fails the count first, so memcmp never looks at bytes that
    // were not filled.
    return std::fread(cabecalho, 1, sizeof cabecalho, f.get()) == sizeof cabecalho &&
           std::memcmp(cabecalho, "\x03K16", TamanhoAssinatura) == 0;
}

std::string MensagemMontagem(const PainelFrontal& painel, const std::string& caminho,
                             const MontagemFonte& montagem) {
    // Only symbols marked Rotulo count as labels in the message. One byte and two labels read "1
    // byte, 2 rótulos."
    const auto rotulos = std::count_if(montagem.Simbolos.begin(), montagem.Simbolos.end(),
                                       [](const SimboloFonte& s) { return s.Rotulo; });
    return NomeMensagem(painel, caminho) + " montado: " + std::to_string(montagem.BytesEscritos) +
           (montagem.BytesEscritos == 1 ? " byte, " : " bytes, ") + std::to_string(rotulos) +
           (rotulos == 1 ? " rótulo." : " rótulos.");
}

ResultadoMontagemArquivo MontaArquivoFonte(Maquina& m, PainelFrontal& painel, Dialogos& dialogos,
                                           const std::string& caminho) {
    ResultadoMontagemArquivo r;
    // Memory running out while the source is read or assembled leaves the machine as it was.
    try {
        LeituraFonte leitura = LeFonte(caminho);
        if (!leitura.Ok) {
            dialogos.MostraErro(leitura.Erro);
            return r;
        }
        r.Texto = std::move(leitura.Texto);
        r.Montagem = MontaFonte(r.Texto, m.ModoCompatibilidade);
    } catch (const std::bad_alloc&) {
        // The text may already be in the result; starting afresh drops it and puts Estado back to
        // Falha.
        r = ResultadoMontagemArquivo();
        dialogos.MostraErro("Memória insuficiente para montar o arquivo " +
                            TextoVisivel(NomeSemPasta(caminho)) + "; a memória não foi alterada.");
        return r;
    }
    if (!r.Montagem.Ok()) {
        r.Estado = ResultadoMontagemArquivo::ComErros;
        const size_t n = r.Montagem.Erros.size();
        painel.MostraMensagem("ERRO: " + NomeMensagem(painel, caminho) + ": " + std::to_string(n) +
                              (n == 1 ? " erro" : " erros") + "; memória intacta.");
        return r;
    }
    // std::copy checks no bounds: Imagem must not be longer than Memoria.
    std::copy(r.Montagem.Imagem.begin(), r.Montagem.Imagem.end(), m.Memoria.begin());
    m.MemoriaModificada = false;
    r.Estado = ResultadoMontagemArquivo::Carregado;
    painel.MostraMensagem(MensagemMontagem(painel, caminho, r.Montagem));
    painel.AtualizaTudo();
    return r;
}

DialogoArquivo DialogoAbrirFonte() {
    return {"Montar programa",
            {{"Programas fonte (*.asm *.s)", "*.asm *.s"}, {"Todos os arquivos (*.*)", "*.*"}},
            "asm",
            ""};
}

} // namespace kwarp16
