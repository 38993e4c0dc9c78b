/*
 * Copies one region of a source image into the other images of a folder and logs each outcome.
 * VerificaLinhaComando converts the arguments and hands them to ProcessaLote, which locks the
 * folder, opens the log, reads and checks the source, and then takes the targets one by one. The
 * source stays in its own buffer while m.Memoria is overwritten by each target. Contents that are
 * not a valid image are logged and counted, whereas a file error ends the run through a single
 * error exit.
 */
#include "files/Lote.h"

#include "codetools/Numeros.h"
#include "files/ArquivoMemoria.h"
#include "files/ArquivoSistema.h"
#include "files/Texto1252.h"
#include "machine/Maquina.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <system_error>

namespace kwarp16 {

namespace fs = std::filesystem;

namespace {

// "LogP.txt": each line goes to the disk as it is logged, so that a batch stopped by an error
// leaves the lines written so far.
class TLogLote {
  public:
    // Closes the log on the early returns; after Fecha the pointer is null, so the file is not
    // closed twice.
    ~TLogLote() {
        if (FArquivo) std::fclose(FArquivo);
    }
    bool Cria(const fs::path& caminho) {
        const AberturaArquivo a = AbreEscrita(caminho.string());
        FArquivo = a.Arquivo;
        if (!FArquivo)
            FErro = "Não foi possível criar o arquivo " + std::string(NomeLogLote) + ": " +
                    RazaoErro(a.Erro) + ".";
        return FArquivo != nullptr;
    }
    // Clearing errno first keeps an older error from being reported as the reason. On false,
    // Erro() holds the message for the box.
    bool Escreve(const std::string& linha) {
        const std::string bytes = LinhaArquivoTexto(linha);
        errno = 0;
        if (std::fwrite(bytes.data(), 1, bytes.size(), FArquivo) == bytes.size() &&
            std::fflush(FArquivo) == 0)
            return true;
        FalhaGravacao();
        return false;
    }
    bool Fecha() {
        errno = 0;
        const bool ok = std::fclose(FArquivo) == 0;
        // The stream is gone even when fclose fails, so the pointer is cleared before the result
        // is looked at.
        FArquivo = nullptr;
        if (!ok) FalhaGravacao();
        return ok;
    }
    const std::string& Erro() const { return FErro; }

  private:
    void FalhaGravacao() {
        // A short write may leave errno at 0; EIO then stands in, so that the message still has a
        // reason.
        FErro = "Erro na gravação do arquivo " + std::string(NomeLogLote) + ": " +
                RazaoErro(errno ? errno : EIO) + ".";
    }
    std::FILE* FArquivo = nullptr;
    std::string FErro;
};

bool Valido(int32_t v) {
    return v >= 0 && v <= 65535;
}

// The directory search for "*.MEM": the extension in any letter case, as the file systems the
// program comes from match it; folders are left out; sorted, so every run takes the files in
// the same order.
bool BuscaImagens(const fs::path& pasta, std::vector<std::string>& nomes, std::string& erro) {
    std::error_code ec;
    fs::directory_iterator it(pasta, ec);
    // Both the constructor and increment report through ec instead of throwing. The loop also ends
    // on an error, so ec has to be tested after it.
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        // A separate code for the type test: one entry whose type cannot be read must not end the
        // search as a directory error.
        std::error_code ecTipo;
        if (it->is_directory(ecTipo)) continue;
        std::string nome = it->path().filename().string();
        // Without this test size() - 4 would wrap for a short name and substr would throw.
        if (nome.size() < 4) continue;
        const std::string extensao = Maiusculas(std::string_view(nome).substr(nome.size() - 4));
        if (extensao == ".MEM") nomes.push_back(std::move(nome));
    }
    if (ec) {
        erro = "Não foi possível ler o diretório " + TextoVisivel(pasta.string()) + ": " +
               RazaoErro(ec.value()) + ".";
        return false;
    }
    std::sort(nomes.begin(), nomes.end());
    return true;
}

} // namespace

// With errors present the text has two lines: three targets taken up and one refused give
// "Arquivos processados: 3" and "Erros: 1 (Detalhes em LogP.txt)".
std::string ResumoLote(const ResultadoLote& r) {
    if (r.Processados == 0) return "Nenhum arquivo processado!";
    std::string s = "Arquivos processados: " + std::to_string(r.Processados);
    if (r.Erros != 0) s += "\r\nErros: " + std::to_string(r.Erros) + " (Detalhes em LogP.txt)";
    return s;
}

// The order matters: folder, lock, log, source, targets. Concluido is set only on the last step,
// so every return through para gives false together with the counts reached so far.
ResultadoLote ProcessaLote(Maquina& m, Dialogos& dialogos, const std::string& fonte, int32_t inicio,
                           int32_t fim, int32_t destino, const fs::path& pasta) {
    ResultadoLote r;
    TLogLote log;
    // A file error stops the batch at once: error box, the log keeps what it has, no summary.
    auto para = [&](const std::string& erro) {
        dialogos.MostraErro(erro);
        return r;
    };
    // A folder that is not there is named as such, not as a log that cannot be created.
    std::error_code ecPasta;
    if (!fs::is_directory(pasta, ecPasta)) {
        // The system's own error wins when there is one; otherwise an existing path is something
        // other than a folder, and the rest is a missing one.
        const int erro = ecPasta ? ecPasta.value() : fs::exists(pasta, ecPasta) ? ENOTDIR : ENOENT;
        return para("Não foi possível abrir o diretório " + TextoVisivel(pasta.string()) + ": " +
                    RazaoErro(erro) + ".");
    }
    // One batch at a time in a folder: two would rewrite the same targets and the same log.
    TravaPasta trava;
    // Locked before the log is created, so a refused batch does not touch the LogP.txt of the one
    // that is running.
    if (!trava.Trava(pasta.string()))
        return para("Outro lote já está processando a pasta " + TextoVisivel(pasta.string()) +
                    ": nada foi feito; tente de novo quando ele terminar.");
    if (!log.Cria(pasta / NomeLogLote)) return para(log.Erro());
    if (!log.Escreve("Inicio do processamento")) return para(log.Erro());

    const std::string fonteVisivel = TextoVisivel(fonte);
    bool processaPasta = false;
    // The source needs its own buffer because reading each target replaces m.Memoria; it is on the
    // heap to keep a whole memory image off the stack.
    auto fonteLida = std::make_unique<std::array<uint8_t, TamanhoMemoria>>();
    // An absolute fonte replaces pasta in this join, and a relative one is looked up inside it.
    const fs::path caminhoFonte = pasta / fs::path(fonte);
    std::error_code ec;
    // A missing source is not a file error: it is logged, no target is touched, and the run still
    // reaches its summary.
    if (!fs::exists(caminhoFonte, ec) || fs::is_directory(caminhoFonte, ec)) {
        r.FonteOuRegiaoInvalida = true;
        if (!log.Escreve("ERRO: Arquivo " + fonteVisivel + " não encontrado no diretório atual."))
            return para(log.Erro());
    } else {
        const LeituraImagem leitura = LeImagem(caminhoFonte.string(), fonteLida->data());
        // A failed read stops the batch, while a wrong signature below only adds a log line.
        if (leitura.Estado == LeituraImagem::Falha) return para(leitura.Erro);
        std::vector<std::string> linhas;
        if (leitura.Estado == LeituraImagem::AssinaturaInvalida) {
            r.FonteOuRegiaoInvalida = true;
            linhas.push_back("ERRO: Arquivo " + fonteVisivel + " incompatível com KWARP 16.");
        } else {
            if (leitura.Lidos == TamanhoMemoria) {
                linhas.push_back("Arquivo " + fonteVisivel + " (KWARP 16) lido.");
            } else if (leitura.Lidos == TamanhoMemoria - 1) {
                linhas.push_back("Arquivo " + fonteVisivel +
                                 " gerado em versão antiga: faltou 1 byte.");
                (*fonteLida)[65535] = 63;
            } else {
                linhas.push_back("ERRO não identificado na leitura do arquivo " + fonteVisivel);
            }
            processaPasta = true;
            // The three addresses are checked independently, so one run logs every bad one.
            if (!Valido(inicio)) {
                linhas.push_back("ERRO: Endereço inicial inválido (" + std::to_string(inicio) +
                                 ").");
                processaPasta = false;
            }
            // An end equal to the start is valid and copies one byte.
            if (!Valido(fim) || fim < inicio) {
                linhas.push_back("ERRO: Endereço final inválido (" + std::to_string(fim) + ").");
                processaPasta = false;
            }
            // Only the first destination address is checked, since the copy wraps past 65535.
            if (!Valido(destino)) {
                linhas.push_back("ERRO: Endereço de destino inválido (" + std::to_string(destino) +
                                 ").");
                processaPasta = false;
            }
        }
        if (!processaPasta) r.FonteOuRegiaoInvalida = true;
        for (const std::string& linha : linhas)
            if (!log.Escreve(linha)) return para(log.Erro());
    }

    if (processaPasta) {
        std::vector<std::string> nomes;
        std::string erro;
        if (!BuscaImagens(pasta, nomes, erro)) return para(erro);
        // Only a notice: the loop below then has nothing to do and the summary still follows.
        if (nomes.empty()) dialogos.MostraAviso("Nenhum arquivo de memória no diretório");
        for (const std::string& nome : nomes) {
            // The source is not patched into itself; the comparison is with the name exactly as it
            // was typed.
            if (nome == fonte) continue;
            const std::string visivel = TextoVisivel(nome);
            const std::string caminho = (pasta / nome).string();
            const LeituraImagem leitura = LeImagem(caminho, m.Memoria.data());
            // A named pipe or a device is not an image to rewrite: skipped, never waited on.
            if (leitura.NaoRegular) {
                if (!log.Escreve("Arquivo " + visivel + " ignorado: não é um arquivo comum."))
                    return para(log.Erro());
                continue;
            }
            // Counted after the skip above but before the image is judged, so a refused image
            // appears in both Processados and Erros.
            ++r.Processados;
            if (leitura.Estado == LeituraImagem::Falha) return para(leitura.Erro);
            if (leitura.Estado == LeituraImagem::AssinaturaInvalida) {
                ++r.Erros;
                if (!log.Escreve("ERRO: Arquivo " + visivel + " não é KWARP 16."))
                    return para(log.Erro());
                continue;
            }
            // An image one byte short counts as an error but is completed, patched and rewritten
            // at full size; one shorter than that is left alone.
            if (leitura.Lidos != TamanhoMemoria) {
                ++r.Erros;
                if (leitura.Lidos == TamanhoMemoria - 1) {
                    if (!log.Escreve("Arquivo " + visivel +
                                     " gerado em versão antiga: faltou 1 byte."))
                        return para(log.Erro());
                    // The read did not supply this byte, which would otherwise keep what memory
                    // held before. It is set ahead of the copy, so a region that reaches 65535
                    // still wins.
                    m.Memoria[65535] = 63;
                } else {
                    // Its missing part would come from the previous target: left as it is.
                    if (!log.Escreve("ERRO não identificado na leitura do arquivo " + visivel))
                        return para(log.Erro());
                    continue;
                }
            }
            // Only the destination wraps: start 10, end 12 and destination 65535 write addresses
            // 65535, 0 and 1. The source index stays within fim, already checked to be at most
            // 65535.
            for (int32_t k = 0; k <= fim - inicio; ++k)
                m.Memoria[static_cast<uint16_t>(destino + k)] = (*fonteLida)[inicio + k];
            // An empty text means success. A failure ends the batch, and the targets rewritten
            // before it keep their patch.
            const std::string razao = GravaImagem(caminho, m.Memoria.data());
            if (!razao.empty())
                return para("Erro na gravação do arquivo " + visivel + ": " + razao + ".");
        }
    }

    dialogos.MostraAviso(ResumoLote(r));
    // The summary is already on screen here; a failure in these last log steps adds an error box
    // and leaves Concluido false.
    if (!log.Escreve("Fim do processamento") || !log.Fecha()) return para(log.Erro());
    r.Concluido = true;
    return r;
}

std::string MensagemInteiroInvalido(const std::string& texto) {
    return "'" + TextoVisivel(texto) + "' não é um valor inteiro válido.";
}

bool VerificaLinhaComando(Maquina& m, Dialogos& dialogos,
                          const std::vector<std::string>& argumentos, const fs::path& pasta) {
    if (argumentos.empty() || argumentos[0] != "-p") return false;
    // Argument n of the command line; a missing one is an empty text.
    auto argumento = [&](size_t n) {
        // n counts from 1, so argument 1 is "-p" itself and argument 2 the source.
        return n <= argumentos.size() ? argumentos[n - 1] : std::string();
    };
    int32_t enderecos[3]; // start, end, destination: read from the last one back
    // Arguments 5, 4 and 3 go to enderecos[2], [1] and [0]. A missing one is read as an empty
    // text. The first that is not an integer returns before any file is opened.
    for (size_t n = 5; n >= 3; --n) {
        const auto lido = LeInteiro(argumento(n));
        if (!lido) {
            dialogos.MostraErro(MensagemInteiroInvalido(argumento(n)));
            return false;
        }
        enderecos[n - 3] = *lido;
    }
    return ProcessaLote(m, dialogos, argumento(2), enderecos[0], enderecos[1], enderecos[2], pasta)
        .Concluido;
}

} // namespace kwarp16
