/*
 * Runs the selected benchmarks inside a Qt application that needs no display.
 */
#include "bench/support/principal.h"

#include <benchmark/benchmark.h>

#include <QApplication>

namespace rebano_sintetico {

int Principal_Con_Ventanas(int argc, char** argv) {
  // Set before QApplication is built, which picks its platform then.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication aplicacion(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

}  // namespace rebano_sintetico
