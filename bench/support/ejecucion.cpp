#include "bench/support/ejecucion.h"

#include <QApplication>
#include <QWidget>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <cstdlib>

#include "bench/support/rebano_sintetico.h"
#include "common/platform/dialogs.h"
#include "common/platform/heap_setup.h"

namespace rebano_sintetico {

namespace {

bool reloj_cpu = false;

}  // namespace

double Ahora() {
  if (reloj_cpu) {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
  }
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

int Ejecutar_Con_Ventanas(int argc, char** argv) {
  // The heap as the program has it.
  platform::PrepareHeapForLargeTrees();
  qputenv("QT_QPA_PLATFORM", "offscreen");
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--reloj=cpu") != 0) continue;
    reloj_cpu = true;
    std::copy(argv + i + 1, argv + argc, argv + i);
    --argc;
    break;
  }
  QApplication aplicacion(argc, argv);
  // A box is what a user would have had to answer: no figure after it
  // stands for what the user waits for. Its text is written out and the run
  // ends as failed.
  platform::SetDialogHandler([](const platform::DialogRequest& caja) -> platform::DialogAnswer {
    std::fprintf(stderr, "Caja de diálogo durante una medición (la corrida falla): %s\n",
                 caja.text.toUtf8().constData());
    std::fflush(nullptr);
    Soltar_Copias_Servidor();
    std::_Exit(EXIT_FAILURE);
  });
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  Soltar_Copias_Servidor();
  benchmark::Shutdown();
  return 0;
}

void Mostrar(QWidget& ventana) {
  ventana.show();
  for (int i = 0; i < 4; ++i) QCoreApplication::processEvents();
}

void Informar_Razon(benchmark::State& state, const std::function<std::pair<double, double>()>& medir) {
  double primero = 0, segundo = 0;
  for (auto _ : state) {
    const auto [a, b] = medir();
    primero += a;
    segundo += b;
  }
  state.counters["razon"] = primero / segundo;
  state.counters["ms"] = 1000 * primero / static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
}

}  // namespace rebano_sintetico
