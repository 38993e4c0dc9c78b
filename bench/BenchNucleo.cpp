// The core's speed: instructions per second through the run loop with the runner's front
// panel (a pump after every instruction, keyboard and timer checks included).
#include "ProgramaMisto.h"
#include "app/cli/PainelRunner.h"
#include "codetools/Avisos.h"
#include "codetools/Desmontador.h"
#include "files/Rastro.h"
#include "machine/Depuracao.h"
#include "machine/RodaPrograma.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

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

// The same mix with the Depurador: with the history on (its default limit, after a first run
// long enough that its snapshots are thinned as in a long run), with one write watchpoint on
// a byte the program never touches (the debugging loop), with the warnings of run --warnings
// (the image's alone, as the runner gives them for an image), and with the trace written as
// CSV to a temporary file (emptied before each iteration, outside the timing).
enum class Depuracao { Historico, Vigia, Avisos, Rastro };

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
        // The steady state: snapshots old enough to be thinned behind the present.
        depurador.DefineHistorico(true);
        painel.LimiteInstrucoes = uint64_t{1} << 27;
        RodaPrograma(*m, painel, &depurador);
        painel.LimiteInstrucoes = porExecucao;
    }
    if (modo == Depuracao::Vigia) depurador.AdicionaVigia({40000, 40000, TipoVigia::Escrita});
    std::unique_ptr<Avisador> avisador;
    if (modo == Depuracao::Avisos) {
        avisador = std::make_unique<Avisador>(*m, nullptr);
        depurador.DefineObservador(avisador.get());
    }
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
    // The image's zero bytes count as unwritten: two of the mix's instructions hold one.
    if (avisador) state.counters["avisos"] = static_cast<double>(avisador->Avisos().size());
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
BENCHMARK_CAPTURE(BM_RodaProgramaMistoDepurando, avisos, Depuracao::Avisos)
    ->Arg(5000000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RodaProgramaMistoDepurando, rastro, Depuracao::Rastro)
    ->Arg(5000000)
    ->Unit(benchmark::kMillisecond);

// Stepping back on the mix: a history of 10^9 instructions in the default limit, then, from
// the present and from points spread over the whole reach (each reached by a step back of
// its own), Voltar 1 and Voltar 1000, each timed. The counters give the reach, the memory
// the history takes, and the slowest and the median step back of each kind.
double Milissegundos(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

void BM_VoltaHistorico(benchmark::State& state) {
    Misto x(state);
    Depurador depurador;
    depurador.DefineHistorico(true);
    RodaPrograma(*x.M, x.Painel, &depurador);
    const size_t alcance = depurador.PassosGuardados();
    const size_t bytes = depurador.BytesHistorico();
    std::vector<double> um, mil, longos;
    for (auto _ : state) {
        constexpr size_t Pontos = 16;
        for (size_t i = 0; i <= Pontos; ++i) {
            // The present, then points down to the far end (1001 instructions left there).
            const size_t alvo = std::max<size_t>(alcance - alcance * i / Pontos, 1001);
            const size_t resta = depurador.PassosGuardados();
            if (resta > alvo) {
                const auto inicio = std::chrono::steady_clock::now();
                depurador.Volta(*x.M, resta - alvo);
                longos.push_back(Milissegundos(std::chrono::steady_clock::now() - inicio));
            }
            auto inicio = std::chrono::steady_clock::now();
            depurador.Volta(*x.M, 1);
            um.push_back(Milissegundos(std::chrono::steady_clock::now() - inicio));
            inicio = std::chrono::steady_clock::now();
            depurador.Volta(*x.M, 1000);
            mil.push_back(Milissegundos(std::chrono::steady_clock::now() - inicio));
        }
    }
    auto mediana = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0.0 : v[v.size() / 2];
    };
    auto maximo = [](const std::vector<double>& v) {
        return v.empty() ? 0.0 : *std::max_element(v.begin(), v.end());
    };
    state.counters["alcance"] = static_cast<double>(alcance);
    state.counters["MiB"] = static_cast<double>(bytes) / (1 << 20);
    state.counters["volta1_max_ms"] = maximo(um);
    state.counters["volta1_med_ms"] = mediana(um);
    state.counters["volta1000_max_ms"] = maximo(mil);
    state.counters["volta1000_med_ms"] = mediana(mil);
    state.counters["longa_max_ms"] = maximo(longos);
}
BENCHMARK(BM_VoltaHistorico)->Arg(1000000000)->Iterations(1)->Unit(benchmark::kMillisecond);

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
