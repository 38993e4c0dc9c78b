/*
 * Carries out the user's commands on the machine's memory: loading and saving through file
 * dialogs, finding an address, zeroing or copying a region, and the questions asked before closing
 * or after a change of architecture. Each command asks first and acts afterwards, so a cancelled
 * dialog ends it with the memory unchanged. The commands are tied together by flags in Maquina:
 * loads set ArquivoCarregado, which together with MemoriaModificada decides whether a reload is
 * offered, while closing and reloading clear Rodando.
 */
#include "files/ComandosMemoria.h"

#include "codetools/Numeros.h"
#include "files/CargaParcial.h"
#include "machine/Maquina.h"

#include <algorithm>
#include <array>
#include <string>

namespace kwarp16 {

namespace {

// The file dialog's answer, remembered in it for the next time it opens.
std::optional<std::string> EscolheAbrir(Dialogos& dialogos, DialogoArquivo& d) {
    // d is the caller's own dialog record, so the chosen path outlives this call; a Cancel keeps
    // the name remembered before.
    auto caminho = dialogos.EscolheArquivoAbrir(d);
    if (caminho) d.NomeInicial = *caminho;
    return caminho;
}

std::optional<std::string> EscolheSalvar(Dialogos& dialogos, DialogoArquivo& d) {
    auto caminho = dialogos.EscolheArquivoSalvar(d);
    if (caminho) d.NomeInicial = *caminho;
    return caminho;
}

// Two spellings: Copiar memória's destination message is the only one with the cedilla.
std::string MensagemPosicao(const std::string& texto) {
    return "ERRO: Posicao de memória inválida (" + Maiusculas(texto) + ").";
}

std::string MensagemPosicaoDestino(const std::string& texto) {
    return "ERRO: Posição de memória inválida (" + Maiusculas(texto) + ").";
}

// The test is made on the 32-bit number, before any narrowing: 65536 is refused here, whereas a
// cast to uint16_t would turn it into address 0.
bool Valido(int32_t v) {
    return v >= 0 && v <= 65535;
}

// An input query for an address; nothing after Cancel.
std::optional<std::string> PerguntaEndereco(Dialogos& dialogos, const std::string& titulo,
                                            const std::string& pergunta, int32_t inicial,
                                            bool decimal) {
    // The typed text is returned instead of its number because the refusal message quotes it;
    // callers convert it themselves in the same base.
    std::string texto = FormataNumero(inicial, decimal);
    if (!dialogos.InputQuery(titulo, pergunta, texto)) return std::nullopt;
    return texto;
}

} // namespace

void ComandoCarregar(Maquina& m, PainelFrontal& painel, Dialogos& dialogos,
                     DialogosArquivoMemoria& arquivos) {
    const auto caminho = EscolheAbrir(dialogos, arquivos.OpenDialog);
    if (caminho) CarregaArquivoEscolhido(m, painel, dialogos, arquivos, *caminho);
}

// Entry point for a path that is already known. It stores the name in OpenDialog itself, since
// such a path need not have come through EscolheAbrir.
void CarregaArquivoEscolhido(Maquina& m, PainelFrontal& painel, Dialogos& dialogos,
                             DialogosArquivoMemoria& arquivos, const std::string& caminho) {
    arquivos.OpenDialog.NomeInicial = caminho;
    // A failed load does not reset the flag, so true from an earlier load survives.
    if (CarregaArquivo(m, painel, dialogos, caminho) != ResultadoCarga::Falha)
        m.ArquivoCarregado = true;
}

void ComandoCargaParcial(Maquina& m, PainelFrontal& painel, Dialogos& dialogos,
                         DialogosArquivoMemoria& arquivos) {
    const auto caminho = EscolheAbrir(dialogos, arquivos.OpenDialog);
    if (!caminho) return;
    // Cancelling an address question or typing a bad address also sets the flag, because by then
    // the file has been read.
    if (CargaParcial(m, painel, dialogos, *caminho) != ResultadoCargaParcial::Falha)
        m.ArquivoCarregado = true;
}

void ComandoSalvar(Maquina& m, PainelFrontal& painel, Dialogos& dialogos,
                   DialogosArquivoMemoria& arquivos) {
    const auto caminho = EscolheSalvar(dialogos, arquivos.SaveDialog);
    if (caminho) SalvaArquivo(m, painel, dialogos, *caminho);
}

void ComandoSalvarTexto(const Maquina& m, PainelFrontal& painel, Dialogos& dialogos,
                        DialogosArquivoMemoria& arquivos, const PerguntaRegioesTexto& regioes) {
    const auto caminho = EscolheSalvar(dialogos, arquivos.SaveTxtDialog);
    if (!caminho) return;
    // The regions are asked for only once a path is chosen; with no answer nothing is written,
    // though SaveTxtDialog already remembers the path.
    const auto escolhidas = regioes();
    if (escolhidas) SalvaTexto(m, painel, dialogos, *caminho, *escolhidas);
}

std::optional<uint16_t> IrPara(const Maquina& m, PainelFrontal& painel, Dialogos& dialogos) {
    // InputBox hands back plain text with no separate sign of a Cancel, so whatever it returns is
    // read as an address.
    const std::string texto =
        dialogos.InputBox("Ir Para...", "Digite a posição de memória a ir:", "0");
    const int32_t v = LeNumero(texto, m.BaseDecimal);
    if (!Valido(v)) {
        painel.MostraMensagem(MensagemPosicao(texto));
        return std::nullopt;
    }
    return static_cast<uint16_t>(v);
}

void ZeraMemoria(Maquina& m, PainelFrontal& painel, Dialogos& dialogos) {
    const std::string titulo = "Zerar Memória";
    const auto textoInicio =
        PerguntaEndereco(dialogos, titulo, "Digite o endereço inicial:", 0, m.BaseDecimal);
    if (!textoInicio) return;
    const int32_t inicio = LeNumero(*textoInicio, m.BaseDecimal);
    if (!Valido(inicio)) return painel.MostraMensagem(MensagemPosicao(*textoInicio));

    const auto textoFim =
        PerguntaEndereco(dialogos, titulo, "Digite o endereço final:", 65535, m.BaseDecimal);
    if (!textoFim) return;
    const int32_t fim = LeNumero(*textoFim, m.BaseDecimal);
    if (!Valido(fim)) return painel.MostraMensagem(MensagemPosicao(*textoFim));

    // The last address is included, hence the + 1: 16 to 18 clears three cells, and equal
    // addresses clear one. With the end below the start nothing is cleared; the test keeps
    // std::fill from receiving a reversed range.
    if (fim >= inicio) std::fill(m.Memoria.begin() + inicio, m.Memoria.begin() + fim + 1, 0);
    painel.AtualizaTudo();
}

void CopiaMemoria(Maquina& m, PainelFrontal& painel, Dialogos& dialogos) {
    // Taken before the first question: the command may run between two instructions of a
    // program that changes memory while the dialogs are open.
    const std::array<uint8_t, TamanhoMemoria> copia = m.Memoria;
    const std::string titulo = "Copiar Memória";

    const auto textoInicio = PerguntaEndereco(
        dialogos, titulo, "Digite o endereço inicial da regiao a copiar:", 0, m.BaseDecimal);
    if (!textoInicio) return;
    const int32_t inicio = LeNumero(*textoInicio, m.BaseDecimal);
    if (!Valido(inicio)) return painel.MostraMensagem(MensagemPosicao(*textoInicio));

    const auto textoFim = PerguntaEndereco(
        dialogos, titulo, "Digite o endereço final da regiao a copiar:", 65535, m.BaseDecimal);
    if (!textoFim) return;
    const int32_t fim = LeNumero(*textoFim, m.BaseDecimal);
    // Equal addresses are refused, so a copied region has at least two bytes, unlike in
    // ZeraMemoria, where a single cell is accepted.
    if (!Valido(fim) || fim <= inicio) return painel.MostraMensagem(MensagemPosicao(*textoFim));

    const auto textoDestino =
        PerguntaEndereco(dialogos, titulo, "Digite o endereço de destino:", 0, m.BaseDecimal);
    if (!textoDestino) return;
    const int32_t destino = LeNumero(*textoDestino, m.BaseDecimal);
    if (!Valido(destino)) return painel.MostraMensagem(MensagemPosicaoDestino(*textoDestino));

    // Reading from the snapshot also keeps overlapping regions right: copying 0 to 3 onto 1 within
    // live memory would spread cell 0 over cells 1 to 4. Destinations past 65535 continue at 0.
    for (int32_t k = 0; k <= fim - inicio; ++k)
        m.Memoria[static_cast<uint16_t>(destino + k)] = copia[static_cast<size_t>(inicio + k)];
    painel.AtualizaTudo();
}

// Returns whether the program may close. Unmodified memory closes without a question; otherwise
// Sim closes only after a successful save, Nao closes at once and Cancelar stays.
bool PerguntaFechamento(Maquina& m, PainelFrontal& painel, Dialogos& dialogos,
                        DialogosArquivoMemoria& arquivos) {
    bool fecha = true;
    if (m.MemoriaModificada) {
        switch (dialogos.ConfirmaSimNaoCancela("A memória foi modificada. Deseja salvá-la ?")) {
        case Resposta::Sim: {
            // Cancelling the file dialog leaves no path, which counts as not closing.
            const auto caminho = EscolheSalvar(dialogos, arquivos.SaveDialog);
            // A save that failed has shown its error; closing now would lose the memory.
            fecha = caminho && SalvaArquivo(m, painel, dialogos, *caminho);
            break;
        }
        case Resposta::Nao: fecha = true; break;
        case Resposta::Cancelar: fecha = false; break;
        }
    }
    // The machine is stopped only when closing goes ahead, so a cancelled close does not interrupt
    // a running program.
    if (fecha) m.Rodando = false;
    return fecha;
}

// False means only that the chosen file failed to load. Having nothing to reload, declining the
// offer and cancelling the dialog all return true and leave Rodando as it was.
bool RecarregaAposModo(Maquina& m, PainelFrontal& painel, Dialogos& dialogos,
                       DialogosArquivoMemoria& arquivos) {
    // With no hand edits and no file loaded there is nothing to replace, so the question is
    // skipped.
    if (!m.MemoriaModificada && !m.ArquivoCarregado) return true;
    if (!dialogos.ConfirmaSimNao("Configuração da Arquitetura foi modificada. É aconselhável "
                                 "recarregar a memória. Deseja recarregar ?"))
        return true;
    const auto caminho = EscolheAbrir(dialogos, arquivos.OpenDialog);
    if (!caminho) return true;
    // A refused or short file has been reported and counts as loaded; only an error box
    // ends the command here. The unsaved-changes mark is the loader's: it clears it whenever
    // memory was replaced, and a refused file leaves hand edits marked for the exit question.
    if (CarregaArquivo(m, painel, dialogos, *caminho) == ResultadoCarga::Falha) return false;
    m.ArquivoCarregado = true;
    m.Rodando = false;
    return true;
}

} // namespace kwarp16
