// The herd as of one date on a loaded farm (a 10,000-cow farm with 20 years
// of events and monthly test days, as of 31 December 2024): every animal's
// state from its events and every herd indicator of the farm with the
// reference dates of the twenty-one-day rates, against the load of the same
// farm's records, in the same run.
//
// Goal: the states and indicators within half the load. BM_Razon times the
// load and then the states and indicators of each new root and reports
// their ratio as "razon"; BM_CargaSola and BM_EstadoEIndicadores time each
// part on its own.

#include <benchmark/benchmark.h>


#include "bench/support/ejecucion.h"
#include "bench/support/rebano_sintetico.h"
#include "corvanel/model/CDEstablecimientos.h"
#include "corvanel/model/CDObjeto.h"
#include "corvanel/model/CDTambos.h"

namespace {

constexpr int kAnimales = 10'000;
constexpr int kAnios = 20;
const char* const kFecha = "2024-12-31";

// The farm's database, with the built-in code tables stored in it and the
// event types built from them, as the session has them when reports read
// the tree.
const QString& Base() {
  static const QString& base = rebano_sintetico::Con_Tipos_Evento(rebano_sintetico::Tambo_Completo(kAnimales, kAnios));
  return base;
}

std::unique_ptr<CDObjeto> NuevaRaiz() { return rebano_sintetico::Raiz_Tambo_Uno(Base(), kFecha); }


// Every animal's state (the indicator walk reads each animal's discard, and
// the state of every animal in the herd) and every indicator and rate.
double EstadoEIndicadores(CDObjeto& raiz) {
  CDTambos& tambo = rebano_sintetico::Tambo_Uno(raiz);
  double suma = tambo.CantidadVacas() + tambo.PorcentajeVacasPreñadas() + tambo.IPP() + tambo.TasaDePreñez();
  suma += tambo.FechaUltimoServicioParaCalculoDeTasasA21Dias_Fecha1_PorOrdenDeFecha().serial;
  return suma;
}

void BM_CargaSola(benchmark::State& state) {
  Base();
  std::unique_ptr<CDObjeto> raiz;
  rebano_sintetico::Medir_En_Raiz_Nueva(
      state, raiz, [](std::unique_ptr<CDObjeto>& r) { r = NuevaRaiz(); },
      [](CDObjeto& r) { benchmark::DoNotOptimize(rebano_sintetico::Cargar_Tambo_Uno(r)); });
}
BENCHMARK(BM_CargaSola)->Unit(benchmark::kMillisecond);

void BM_EstadoEIndicadores(benchmark::State& state) {
  Base();
  std::unique_ptr<CDObjeto> raiz;
  rebano_sintetico::Medir_En_Raiz_Nueva(
      state, raiz,
      [](std::unique_ptr<CDObjeto>& r) {
        r = NuevaRaiz();
        benchmark::DoNotOptimize(rebano_sintetico::Cargar_Tambo_Uno(*r));
      },
      [](CDObjeto& r) { benchmark::DoNotOptimize(EstadoEIndicadores(r)); });
}
BENCHMARK(BM_EstadoEIndicadores)->Unit(benchmark::kMillisecond);

void BM_Razon(benchmark::State& state) {
  Base();
  rebano_sintetico::Informar_Razon(state, [] {
    std::unique_ptr<CDObjeto> raiz = NuevaRaiz();
    const double carga =
        rebano_sintetico::Segundos([&] { benchmark::DoNotOptimize(rebano_sintetico::Cargar_Tambo_Uno(*raiz)); });
    const double estado = rebano_sintetico::Segundos([&] { benchmark::DoNotOptimize(EstadoEIndicadores(*raiz)); });
    rebano_sintetico::Soltar_Raiz(raiz);
    return std::pair{estado, carga};
  });
}
BENCHMARK(BM_Razon)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return rebano_sintetico::Ejecutar_Con_Ventanas(argc, argv); }
