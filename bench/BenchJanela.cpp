// The program's run loop: instructions per second of a run through the main window's front
// panel (Qt's events pumped about every millisecond, readouts refreshed once a frame), with
// "Atualizar Registradores" checked and unchecked, Guardar Histórico and Avisos. Run
// offscreen: QT_QPA_PLATFORM=offscreen.
#include "ProgramaMisto.h"
#include "machine/Maquina.h"
#include "ui/DialogosQt.h"
#include "ui/MainForm.h"

#include <QAction>
#include <QApplication>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <memory>

namespace kwarp16 {
namespace {

// Each iteration is one run of the mixed program, stopped by a Parar 300 ms after it began;
// with the history on (the program's default) the run records its snapshots and inputs at
// the pumps; with the warnings on (the default too) it takes the debugging loop.
void BM_RodaPelaJanela(benchmark::State& state) {
    auto m = std::make_unique<Maquina>();
    DialogosQt dialogos;
    TMainForm form(*m, dialogos);
    form.show(); // resets the machine
    QApplication::processEvents();
    QAction* atualizar = form.findChild<QAction*>(QStringLiteral("MnuExecAtualizarRegistradores"));
    if (atualizar->isChecked() != (state.range(0) != 0)) atualizar->trigger();
    QAction* historico = form.findChild<QAction*>(QStringLiteral("MnuExecGuardarHistorico"));
    if (historico->isChecked() != (state.range(1) != 0)) historico->trigger();
    QAction* avisos = form.findChild<QAction*>(QStringLiteral("MnuExecAvisos"));
    if (avisos->isChecked() != (state.range(2) != 0)) avisos->trigger();
    bench::CarregaProgramaMisto(*m);
    int64_t total = 0;
    for (auto _ : state) {
        const int64_t antes = m->ContTotalInstrucoes;
        QTimer::singleShot(300, &form, [&form] { form.MnuExecRodarClick(); });
        form.MnuExecRodarClick();
        total += m->ContTotalInstrucoes - antes;
    }
    state.SetItemsProcessed(total);
    state.counters["IPS"] =
        benchmark::Counter(static_cast<double>(total), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RodaPelaJanela)
    ->ArgNames({"AtualizarRegistradores", "GuardarHistorico", "Avisos"})
    ->Args({1, 0, 0})
    ->Args({0, 0, 0})
    ->Args({0, 1, 0})
    ->Args({0, 1, 1})
    ->Iterations(3)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

} // namespace
} // namespace kwarp16

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    QApplication app(argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
