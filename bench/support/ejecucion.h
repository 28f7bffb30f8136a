#pragma once
// What the benchmark programs share beside the synthetic herd: a main
// program for code that opens windows, and the timing of two parts of one
// iteration whose ratio is the goal.

#include <benchmark/benchmark.h>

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

// The clock the programs' own timings read, in seconds: the wall clock, or
// with --reloj=cpu on the command line the CPU time of the calling thread,
// which a machine busy with other work leaves as it is (the windows and
// the database layer work on that thread). Not for the server variants:
// the server works in a process of its own.
double Ahora();

// The seconds `accion` takes.
template <class Accion>
double Segundos(Accion&& accion) {
  const double inicio = Ahora();
  accion();
  return Ahora() - inicio;
}

// Runs `medir` once per iteration of `state`; it gives the seconds of the
// two parts it timed, and the quotient of their sums (first over second)
// is reported as the counter "razon", the mean of the first in
// milliseconds as "ms".
void Informar_Razon(benchmark::State& state, const std::function<std::pair<double, double>()>& medir);

}  // namespace rebano_sintetico
