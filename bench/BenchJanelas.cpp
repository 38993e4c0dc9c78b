// The memory windows' cost: scrolling the program listing through all of memory page by
// page with every page painted, and a full refresh of the program, data and display windows
// as the main window does it after each step, with the painting it causes.
#include "ProgramaMisto.h"
#include "machine/Maquina.h"
#include "machine/Painel.h"
#include "ui/DadosForm.h"
#include "ui/DisplayForm.h"
#include "ui/ProgramaForm.h"

#include <QApplication>
#include <QScrollBar>
#include <QTableView>
#include <benchmark/benchmark.h>

#include <memory>

namespace kwarp16 {
namespace {

// The front panel reduced to what the companion windows take part in.
class PainelJanelas final : public PainelFrontal {
  public:
    TProgramaForm* Programa = nullptr;
    TDadosForm* Dados = nullptr;
    TDisplayForm* Display = nullptr;

    void MostraMensagem(const std::string&) override {}
    // The companion windows' part of a full refresh, in the main window's order.
    void AtualizaTudo() override {
        Display->AtualizaDisplay();
        Programa->AtualizaMnemonicos();
        Programa->GridClick();
        Programa->RepintaGrade();
        Dados->RepintaGrade();
        Dados->AtualizaCampoDado();
    }
    void AtualizaPC() override { Programa->RepintaGrade(); }
    void AtualizaDisplay() override { Display->AtualizaDisplay(); }
    void MarcaExecucao() override {}
    void DesmarcaExecucao() override {}
    uint64_t ProcessaEventos() override { return 1; }
    void IniciaTimerCPU(int) override {}
    void ParaTimerCPU() override {}
};

class NaoPergunta final : public Dialogos {
  public:
    bool InputQuery(const std::string&, const std::string&, std::string&) override { return false; }
    std::string InputBox(const std::string&, const std::string&, const std::string& i) override {
        return i;
    }
    bool ConfirmaSimNao(const std::string&) override { return false; }
    Resposta ConfirmaSimNaoCancela(const std::string&) override { return Resposta::Cancelar; }
    void MostraErro(const std::string&) override {}
    void MostraInformacao(const std::string&) override {}
    std::optional<std::string> EscolheArquivoAbrir(const DialogoArquivo&) override { return {}; }
    std::optional<std::string> EscolheArquivoSalvar(const DialogoArquivo&) override { return {}; }
};

struct Janelas {
    std::unique_ptr<Maquina> M = std::make_unique<Maquina>();
    PainelJanelas Painel;
    NaoPergunta Dlg;
    TProgramaForm Programa{*M, Painel, Dlg};
    TDadosForm Dados{*M, Painel, Dlg};
    TDisplayForm Display{*M};

    Janelas() {
        bench::CarregaProgramaMisto(*M);
        Painel.Programa = &Programa;
        Painel.Dados = &Dados;
        Painel.Display = &Display;
        Programa.show();
        Dados.show();
        Display.show();
        QApplication::processEvents();
    }
};

// One pass over the 65536 rows, a page at a time, each page decoded and painted at once.
void BM_RolaProgramaPorTodaMemoria(benchmark::State& state) {
    Janelas j;
    auto* grade = j.Programa.findChild<QTableView*>(QStringLiteral("Grid"));
    QScrollBar* barra = grade->verticalScrollBar();
    const int pagina = barra->pageStep();
    int paginas = 0;
    for (auto _ : state) {
        for (int v = 0; v <= barra->maximum(); v += pagina) {
            barra->setValue(v);
            grade->viewport()->repaint();
            ++paginas;
        }
        barra->setValue(0);
    }
    state.counters["paginas/s"] = benchmark::Counter(paginas, benchmark::Counter::kIsRate);
    state.counters["linhas/pagina"] = pagina;
}
BENCHMARK(BM_RolaProgramaPorTodaMemoria)->Unit(benchmark::kMillisecond);

// A full refresh after one step of a running program: a byte of memory, a display byte and
// the PC change, the windows are told, and the painting they asked for is done.
void BM_AtualizaTudoComAsJanelas(benchmark::State& state) {
    Janelas j;
    j.Programa.SelecionaLinha(1);
    uint16_t passo = 0;
    for (auto _ : state) {
        ++passo;
        j.M->Reg[7] = static_cast<uint16_t>(passo % 24);
        j.M->Memoria[1024 + passo % 16] = static_cast<uint8_t>(passo);
        j.M->Memoria[EndDisplay + passo % TamanhoDisplay] = static_cast<uint8_t>('A' + passo % 26);
        j.Painel.AtualizaTudo();
        QApplication::processEvents();
    }
}
BENCHMARK(BM_AtualizaTudoComAsJanelas)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace kwarp16

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
