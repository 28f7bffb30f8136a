#pragma once
// What the benchmark programs share beside the synthetic herd: a main
// program for code that opens windows, and the timing of two parts of one
// iteration whose ratio is the goal.

#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <utility>

class QWidget;

namespace rebano_sintetico {

// Runs every benchmark the command line selects with the widgets drawn off
// the screen (the farm load shows its progress window).
int Ejecutar_Con_Ventanas(int argc, char** argv);

// Shows `ventana` and runs what its showing queued (its first activation
// and what that queues in turn).
void Mostrar(QWidget& ventana);

// The seconds `accion` takes.
template <class Accion>
double Segundos(Accion&& accion) {
  const auto inicio = std::chrono::steady_clock::now();
  accion();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count();
}

// Runs `medir` once per iteration of `state`; it gives the seconds of the
// two parts it timed, and the quotient of their sums (first over second)
// is reported as the counter "razon", the mean of the first in
// milliseconds as "ms".
void Informar_Razon(benchmark::State& state, const std::function<std::pair<double, double>()>& medir);

}  // namespace rebano_sintetico
