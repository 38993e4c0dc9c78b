// The simulator as the web page drives it, in its Web Worker: one machine, its front panel,
// its Depurador, and the commands of the page's buttons and keys. Everything here is the
// core's own code; this class only strings the commands together the way the desktop
// program's windows do, and runs a run as slices (PainelWeb.h).
#pragma once

#include "PainelWeb.h"

#include "codetools/MontadorFonte.h"
#include "files/ArquivoMemoria.h"
#include "machine/Depuracao.h"
#include "machine/Maquina.h"
#include "machine/Painel.h"
#include "machine/Parada.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kwarp16 {

// Dialogs without a user: the error boxes become messages of the page's status line.
class DialogosWeb final : public Dialogos {
  public:
    explicit DialogosWeb(std::vector<std::string>& mensagens) : FMensagens(mensagens) {}
    bool InputQuery(const std::string&, const std::string&, std::string&) override { return false; }
    std::string InputBox(const std::string&, const std::string&,
                         const std::string& inicial) override {
        return inicial;
    }
    bool ConfirmaSimNao(const std::string&) override { return false; }
    Resposta ConfirmaSimNaoCancela(const std::string&) override { return Resposta::Cancelar; }
    void MostraErro(const std::string& texto) override { FMensagens.push_back("ERRO: " + texto); }
    void MostraInformacao(const std::string& texto) override { FMensagens.push_back(texto); }
    std::optional<std::string> EscolheArquivoAbrir(const DialogoArquivo&) override { return {}; }
    std::optional<std::string> EscolheArquivoSalvar(const DialogoArquivo&) override { return {}; }

  private:
    std::vector<std::string>& FMensagens;
};

// Where a slice of a run left it.
enum class EstadoFatia : uint8_t {
    Continua, // the slice's share was spent: the run goes on with the next slice
    Terminou, // the run ended (Motivo says why)
};

class TSimulador {
  public:
    TSimulador();

    Maquina& M() { return *FMaquina; }
    const Maquina& M() const { return *FMaquina; }
    PainelWeb& Painel() { return FPainel; }
    Depurador& Depuracao() { return FDepurador; }

    // Arquivo > Novo: the machine as it starts.
    void Reinicia();

    // A run: Inicia, then slices until one answers Terminou; Para ends it from outside.
    void Inicia();
    EstadoFatia Fatia(uint64_t instrucoes, double milissegundos);
    void Para();
    bool Rodando() const { return FRodando; }
    MotivoParada Motivo() const { return FMotivo; }

    // Passo (F8) and Voltar Passo (Shift+F8): answers how many steps were undone.
    MotivoParada Passo();
    size_t VoltaPassos(size_t n);

    // Zerar PC: the PC and the counters to 0.
    void ZeraPC();
    // A register (0..7) or a flag (0..3: N Z V C) set by hand; a memory byte edited.
    void DefineRegistrador(int r, uint16_t valor);
    void DefineFlag(int f, bool valor);
    void EscreveMemoria(uint16_t endereco, uint8_t valor);
    void DefineCompatibilidade(bool ligado);
    void DefineBase(bool decimal);

    // Characters typed on the page (UTF-8), into the simulated keyboard in the machine's code.
    void Digita(std::string_view texto);

    // Files, through the core's own readers and writers on the worker's in-memory file
    // system: the image's bytes as a file of that name; the image of the memory to save.
    ResultadoCarga CarregaImagem(const std::string& nome, std::string_view bytes);
    // Whether a file of this name beginning with these bytes is opened as a memory image
    // (by its name or its signature) rather than as a source, as the desktop program decides.
    bool EhImagem(const std::string& nome, std::string_view inicio);
    std::string ImagemMemoria() const;
    // Montar e carregar: the source assembled in the machine's mode and, without errors, put
    // into memory; the assembly as the assembler gave it.
    const MontagemFonte& MontaFonte(const std::string& nome, std::string_view fonte);
    const MontagemFonte& UltimaMontagem() const { return FMontagem; }

    // The status-line messages since the page last took them.
    std::vector<std::string> TomaMensagens();

  private:
    void EscreveArquivo(const std::string& caminho, std::string_view bytes);
    void Mudou(); // a hand edit: steps recorded before it are not undone across it

    std::unique_ptr<Maquina> FMaquina;
    PainelWeb FPainel;
    DialogosWeb FDialogos;
    Depurador FDepurador;
    MotivoParada FMotivo = MotivoParada::Interrompida;
    bool FRodando = false; // from Inicia to the slice that ends the run, or Para
    MontagemFonte FMontagem;
};

} // namespace kwarp16
