// The source assembler on a program of 10,000 lines: labels, forward references,
// expressions, comments and every kind of directive.
#include "codetools/MontadorFonte.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

namespace kwarp16 {
namespace {

// 500 blocks of 20 lines, about 57 bytes each.
std::string FonteGrande() {
    std::string s;
    for (int i = 0; i < 500; ++i) {
        const std::string n = std::to_string(i);
        s += "; bloco " + n + "\n";
        s += "b" + n + ":     MOV #dados" + n + ", R0   ; ponteiro\n";
        s += "        MOV #N" + n + ", R2\n";
        s += "l" + n + ":     ADD (R0)+, R1\n";
        s += "        CMP R1, #1000\n";
        s += "        BGT f" + n + "\n";
        s += "        SOB R2, l" + n + "\n";
        s += "        JSR PC, sub" + n + "\n";
        s += "        INC 10(R3)\n";
        s += "        MOV -(R4), ((R5)+)\n";
        s += "f" + n + ":     BR s" + n + "\n";
        s += "        .word 1, 2*N" + n + ", 3, b" + n + "\n";
        s += "N" + n + " = 3\n";
        s += "sub" + n + ":   CLR R1\n";
        s += "        CCC NZ\n";
        s += "        RTS PC\n";
        s += "dados" + n + ": .byte 'a', 'b', $10, 0x20\n";
        s += "        .ascii \"texto\\n\"\n";
        s += "s" + n + ":     TST R1\n";
        s += "        BNE b" + n + "  ; de volta ao início do bloco\n";
    }
    return s;
}

void BM_MontaFonte10000Linhas(benchmark::State& state) {
    const std::string fonte = FonteGrande();
    for (auto _ : state) {
        const MontagemFonte m = MontaFonte(fonte, false);
        if (!m.Ok()) {
            state.SkipWithError("the benchmark's source has errors");
            break;
        }
        benchmark::DoNotOptimize(m.Imagem.data());
    }
    state.counters["linhas/s"] =
        benchmark::Counter(10000.0, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_MontaFonte10000Linhas)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace kwarp16

BENCHMARK_MAIN();
