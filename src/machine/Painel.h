// The two ways the core reaches the user: the front panel (status line, views, run marks)
// and the dialogs (questions, error boxes, file choosers). The Qt windows, the headless
// runner and the tests' recording fake implement them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kwarp16 {

class PainelFrontal {
public:
    virtual ~PainelFrontal() = default;

    // Beep and show the text in bold in the status line for five seconds.
    virtual void MostraMensagem(const std::string& texto) = 0;
    virtual void AtualizaTudo() = 0;
    virtual void AtualizaPC() = 0;
    virtual void AtualizaDisplay() = 0;
    // The status line set directly, without beep or time limit.
    virtual void MostraStatus(const std::string& texto) { (void)texto; }
    // The hourglass pointer while a long file operation runs (true), the normal one after.
    virtual void MostraEspera(bool espera) { (void)espera; }
    virtual void Bip() {}
    // The longest file name, in characters, that the status line shows whole: messages give
    // a longer one with its middle elided. 0: names of any length.
    virtual size_t NomeMaximo() const { return 0; }

    // Hooks of the run loop.
    virtual void MarcaExecucao() = 0;   // busy pointer, "Rodando...", Parar caption and hints
    virtual void DesmarcaExecucao() = 0; // normal pointer, Rodar caption and hints
    virtual bool AtualizarRegistradores() const { return false; }
    virtual void AtualizaRegistradores() {}
    // The pump: handles pending events between two instructions and answers how many
    // instructions the run loop is to execute before the next pump (at least 1). The loop
    // owns the countdown; its first pump follows the first instruction. Outside a run the
    // answer is not used.
    virtual uint64_t ProcessaEventos() = 0;
    virtual void IniciaTimerCPU(int milissegundos) = 0;
    virtual void ParaTimerCPU() = 0;
    virtual bool ContadoresHabilitados() const { return false; }
    virtual void MostraEstatisticas(const std::string& texto) { (void)texto; }
};

// A panel that shows nothing, for work done on a machine of its own (encoding a line,
// loading or assembling in the fuzz targets). Its pump asks for the next one after a single
// instruction. Derive from it to keep the one or two calls a caller does look at.
class PainelMudo : public PainelFrontal {
public:
    void MostraMensagem(const std::string&) override {}
    void AtualizaTudo() override {}
    void AtualizaPC() override {}
    void AtualizaDisplay() override {}
    void MarcaExecucao() override {}
    void DesmarcaExecucao() override {}
    uint64_t ProcessaEventos() override { return 1; }
    void IniciaTimerCPU(int) override {}
    void ParaTimerCPU() override {}
};

enum class Resposta { Sim, Nao, Cancelar };

struct FiltroArquivo {
    std::string Descricao; // "Arquivos de memória (*.mem)"
    std::string Padrao;    // "*.MEM"
};

struct DialogoArquivo {
    std::string Titulo;
    std::vector<FiltroArquivo> Filtros;
    std::string ExtensaoPadrao; // appended when the name has none
    std::string NomeInicial;    // the name last chosen in this dialog
};

class Dialogos {
public:
    virtual ~Dialogos() = default;

    // Input query: true when OK was pressed; texto holds the edited text.
    virtual bool InputQuery(const std::string& titulo, const std::string& pergunta,
                            std::string& texto) = 0;
    // Input box: the edited text after OK, the initial text after Cancel.
    virtual std::string InputBox(const std::string& titulo, const std::string& pergunta,
                                 const std::string& inicial) = 0;
    virtual bool ConfirmaSimNao(const std::string& texto) = 0;
    virtual Resposta ConfirmaSimNaoCancela(const std::string& texto) = 0;
    // A file-system failure, with the system's reason in the text.
    virtual void MostraErro(const std::string& texto) = 0;
    virtual void MostraInformacao(const std::string& texto) = 0;
    // A plain message box without icon, titled with the application's title.
    virtual void MostraAviso(const std::string& texto) { MostraInformacao(texto); }
    virtual std::optional<std::string> EscolheArquivoAbrir(const DialogoArquivo& d) = 0;
    virtual std::optional<std::string> EscolheArquivoSalvar(const DialogoArquivo& d) = 0;
};

} // namespace kwarp16
