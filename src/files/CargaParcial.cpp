/*
 * Copies a chosen region of a memory image file into the machine's memory. The whole image is read
 * into a private buffer first and reported on by how many bytes arrived, then three questions give
 * the region's first and last address and its destination. This code writes to memory only after
 * all three answers have passed their checks, so a cancel or a refusal leaves the cells as they
 * were.
 */
#include "files/CargaParcial.h"

#include "codetools/Numeros.h"
#include "files/ArquivoMemoria.h"
#include "machine/Maquina.h"

#include <array>
#include <memory>
#include <optional>

namespace kwarp16 {

namespace {

// One of the three questions: the value typed, or nothing after Cancel. texto receives what
// was typed, for the message that refuses it.
std::optional<int32_t> Pergunta(Dialogos& dialogos, const Maquina& m, const std::string& pergunta,
                                int32_t inicial, std::string& texto) {
    // texto goes in as the suggested answer and comes out as what was typed, so the caller can
    // still quote it after the number is refused.
    texto = FormataNumero(inicial, m.BaseDecimal);
    if (!dialogos.InputQuery(TituloCargaParcial, pergunta, texto)) return std::nullopt;
    return LeNumero(texto, m.BaseDecimal);
}

bool Valido(int32_t v) {
    return v >= 0 && v <= 65535;
}

} // namespace

ResultadoCargaParcial CargaParcial(Maquina& m, PainelFrontal& painel, Dialogos& dialogos,
                                   const std::string& caminho) {
    // Bytes a short file does not supply read as zero.
    auto buffer = std::make_unique<std::array<uint8_t, TamanhoMemoria>>();
    const LeituraImagem leitura = LeImagem(caminho, buffer->data());
    if (leitura.Estado == LeituraImagem::Falha) {
        dialogos.MostraErro(leitura.Erro);
        return ResultadoCargaParcial::Falha;
    }
    if (leitura.Estado == LeituraImagem::AssinaturaInvalida) {
        painel.MostraMensagem("ERRO: Arquivo incompatível com KWARP 16.");
        return ResultadoCargaParcial::AssinaturaInvalida;
    }
    if (leitura.Lidos == TamanhoMemoria) {
        painel.MostraMensagem("Arquivo " + NomeMensagem(painel, caminho) + " (KWARP 16) lido.");
    } else if (leitura.Lidos == TamanhoMemoria - 1) {
        // Only cell 65535 is missing here; it gets 63 in the buffer, before any region is taken
        // from it.
        painel.MostraMensagem("Arquivo gerado em versão antiga: faltou 1 byte.");
        (*buffer)[65535] = 63;
    } else {
        // Any other length is reported but does not end the command: the questions still follow,
        // and a region past the file's end copies zeros.
        painel.MostraMensagem("ERRO não identificado na leitura do arquivo.");
    }

    std::string texto;
    const auto inicio =
        Pergunta(dialogos, m, "Digite o endereço inicial da memoria a copiar:", 0, texto);
    if (!inicio) return ResultadoCargaParcial::Cancelada;
    if (!Valido(*inicio)) {
        painel.MostraMensagem("ERRO: Posicao de memória inválida (" + Maiusculas(texto) + ").");
        return ResultadoCargaParcial::EnderecoInvalido;
    }
    const auto fim =
        Pergunta(dialogos, m, "Digite o endereço final da memoria a copiar:", 65535, texto);
    if (!fim) return ResultadoCargaParcial::Cancelada;
    // The region holds at least two bytes.
    if (!Valido(*fim) || *fim <= *inicio) {
        painel.MostraMensagem("ERRO: Posicao de memória inválida (" + Maiusculas(texto) + ").");
        return ResultadoCargaParcial::EnderecoInvalido;
    }
    const auto destino = Pergunta(dialogos, m, "Digite o endereço de destino:", 0, texto);
    if (!destino) return ResultadoCargaParcial::Cancelada;
    if (!Valido(*destino)) {
        painel.MostraMensagem("ERRO: Posição de memória inválida (" + Maiusculas(texto) + ").");
        return ResultadoCargaParcial::EnderecoInvalido;
    }

    // Both ends are included, and the cast wraps the destination: region 10 to 12 sent to 65535
    // fills cells 65535, 0 and 1.
    for (int32_t k = 0; k <= *fim - *inicio; ++k)
        m.Memoria[static_cast<uint16_t>(*destino + k)] = (*buffer)[*inicio + k];
    painel.AtualizaTudo();
    m.MemoriaModificada = false;
    return ResultadoCargaParcial::Copiada;
}

} // namespace kwarp16
