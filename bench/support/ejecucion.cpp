#include "bench/support/ejecucion.h"

#include <QApplication>

namespace rebano_sintetico {

int Ejecutar_Con_Ventanas(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication aplicacion(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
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
