// The core's speed: instructions per second through the run loop with the runner's front
// panel (a pump after every instruction, keyboard and timer checks included).
#include "ProgramaMisto.h"
#include "app/cli/PainelRunner.h"
#include "codetools/Desmontador.h"
#include "files/Rastro.h"
#include "machine/Depuracao.h"
#include "machine/RodaPrograma.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

namespace kwarp16 {
namespace {

// A machine with the benchmark's program and the runner's panel, stopping each run after
// the benchmark's argument of instructions.
struct Misto {
    explicit Misto(const benchmark::State& state)
        : M(std::make_unique<Maquina>()), Painel(*M),
          PorExecucao(static_cast<uint64_t>(state.range(0))) {
        ReiniciaMaquina(*M, Painel);
        bench::CarregaProgramaMisto(*M);
        Painel.LimiteInstrucoes = PorExecucao;
    }
    std::unique_ptr<Maquina> M;
    PainelRunner Painel;
    uint64_t PorExecucao;
};

void BM_RodaProgramaMisto(benchmark::State& state) {
    Misto x(state);
    auto& m = x.M;
    auto& painel = x.Painel;
    const uint64_t porExecucao = x.PorExecucao;
    uint64_t total = 0;
    for (auto _ : state) {
        RodaPrograma(*m, painel);
        total += porExecucao;
    }
    benchmark::DoNotOptimize(m->Reg);
    state.SetItemsProcessed(static_cast<int64_t>(total));
    state.counters["IPS"] = benchmark::Counter(static_cast<double>(total), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RodaProgramaMisto)->Arg(20000000)->Unit(benchmark::kMillisecond);

// The same mix through the debugging loop: with the history on (its default limit, full
// after the first iteration, so that the oldest steps are dropped as in a long run), with
// one write watchpoint on a byte the program never touches, and with the trace written as
// CSV to a temporary file (emptied before each iteration, outside the timing).
enum class Depuracao { Historico, Vigia, Rastro };

void BM_RodaProgramaMistoDepurando(benchmark::State& state, Depuracao modo) {
    Misto x(state);
    auto& m = x.M;
    auto& painel = x.Painel;
    const uint64_t porExecucao = x.PorExecucao;
    Depurador depurador;
    const std::filesystem::path arquivo =
        std::filesystem::temp_directory_path() /
        ("kwarp16-bench-rastro-" + std::to_string(::getpid()) + ".csv");
    std::ofstream saida;
    std::unique_ptr<EscritorRastro> escritor;
    if (modo == Depuracao::Historico) {
        // The steady state: the history full and dropping its oldest steps. Filling it the
        // first time also pays the system for every new page (a few tenths of a second for
        // 64 MiB on a virtual machine), once per process.
        depurador.DefineHistorico(true);
        painel.LimiteInstrucoes = 2 * Depurador::LimiteHistoricoPadrao / 40;
        RodaPrograma(*m, painel, &depurador);
        painel.LimiteInstrucoes = porExecucao;
    }
    if (modo == Depuracao::Vigia) depurador.AdicionaVigia({40000, 40000, TipoVigia::Escrita});
    uint64_t total = 0;
    for (auto _ : state) {
        if (modo == Depuracao::Rastro) {
            state.PauseTiming();
            escritor.reset();
            saida.close();
            saida.open(arquivo, std::ios::binary | std::ios::trunc);
            escritor = std::make_unique<EscritorRastro>(saida, FormatoRastro::Csv);
            depurador.DefineRastro(escritor.get());
            state.ResumeTiming();
        }
        RodaPrograma(*m, painel, &depurador);
        if (escritor && !escritor->Termina()) state.SkipWithError("the trace could not be written");
        total += porExecucao;
    }
    saida.close();
    std::filesystem::remove(arquivo);
    benchmark::DoNotOptimize(m->Reg);
    state.SetItemsProcessed(static_cast<int64_t>(total));
    state.counters["IPS"] = benchmark::Counter(static_cast<double>(total), benchmark::Counter::kIsRate);
}
BENCHMARK_CAPTURE(BM_RodaProgramaMistoDepurando, historico, Depuracao::Historico)
    ->Arg(5000000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RodaProgramaMistoDepurando, vigia, Depuracao::Vigia)
    ->Arg(5000000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RodaProgramaMistoDepurando, rastro, Depuracao::Rastro)
    ->Arg(5000000)
    ->Unit(benchmark::kMillisecond);

// What a refresh of the "Mnem:" field costs: one disassembly.
void BM_Desmonta(benchmark::State& state) {
    auto m = std::make_unique<Maquina>();
    bench::CarregaProgramaMisto(*m);
    uint16_t a = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Desmonta(*m, a));
        a = static_cast<uint16_t>((a + 2) % 26);
    }
}
BENCHMARK(BM_Desmonta);

} // namespace
} // namespace kwarp16

// "--imagem FILE" writes the benchmark program as a memory image (for measuring the
// runner's memory); anything else runs the benchmarks.
int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--imagem") == 0) {
        auto m = std::make_unique<kwarp16::Maquina>();
        kwarp16::bench::CarregaProgramaMisto(*m);
        std::ofstream f(argv[2], std::ios::binary);
        f.write("\x03K16", 4);
        f.write(reinterpret_cast<const char*>(m->Memoria.data()), kwarp16::TamanhoMemoria);
        return f ? 0 : 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
