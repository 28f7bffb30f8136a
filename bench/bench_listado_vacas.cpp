// The cows report over a loaded farm (a 10,000-cow farm with 20 years of
// events and monthly test days, as of 31 December 2024) whose animals'
// states are not computed yet, as a user finds it right after the farm
// loaded: its two queries (cows in milk, dry cows, every column of the list
// on a farm with milk recording, lots and all analyses) and the filling of
// the grid, without the viewer; against the load of that same farm, in the
// same run.
//
// Goal: the report within half the load. BM_Razon times the load and then
// the report on each new root and reports their ratio (report over load) as
// "razon"; BM_Carga and BM_Listado time each on its own.
//
// BM_Servidor: the same load and report of a smaller farm (2,000 cows, 10
// years, whose copy to the server takes seconds rather than minutes) from
// its file and from a copy of it on a PostgreSQL server over its Unix
// socket (the server CORVANEL_TEST_PGHOST, CORVANEL_TEST_PGPORT and
// CORVANEL_TEST_PGUSER name; skipped without one), each iteration timing
// both: "razon_carga" is the server's
// load over the file's, "razon_listado" the same for the report, and
// "razon" for both together.

#include <benchmark/benchmark.h>

#include "bench/support/ejecucion.h"
#include "bench/support/listado_vacas.h"
#include "bench/support/rebano_sintetico.h"
#include "common/controls/flex_grid.h"
#include "corvanel/model/CCConsulta.h"
#include "corvanel/model/CDObjeto.h"
#include "corvanel/model/CDTambos.h"
#include "corvanel/reports/fixed/marco_listado.h"
#include "corvanel/reports/fixed/reportes_tercer_grupo.h"

namespace {

constexpr int kAnimales = 10'000;
constexpr int kAnios = 20;
const char* const kFecha = "2024-12-31";

const QString& Base() {
  static const QString& base =
      rebano_sintetico::Con_Tipos_Evento(rebano_sintetico::Tambo_Completo(kAnimales, kAnios));
  return base;
}

// The widest list: lots, semen stock, milk recording with three milkings and
// all four analyses.
Listados_Fijos::Ajustes_Vacas Ajustes() {
  Listados_Fijos::Ajustes_Vacas a;
  a.loteo = a.stockSemen = a.produccion = a.grasa = a.proteinas = a.lactosa = a.celulas = true;
  a.ordenes = 3;
  return a;
}

// The report's queries and grid; the grid's rows.
int Listado(CDObjeto& raiz, bool extendido) { return rebano_sintetico::Listado_Vacas(raiz, Ajustes(), extendido); }

// A new root with the farm's records loaded (from `base`, the file when
// empty) and no state computed.
std::unique_ptr<CDObjeto> Cargada(double* segundos = nullptr, const QString& base = {}) {
  std::unique_ptr<CDObjeto> raiz = rebano_sintetico::Raiz_Tambo_Uno(base.isEmpty() ? Base() : base, kFecha);
  const double s = rebano_sintetico::Segundos([&] { rebano_sintetico::Cargar_Tambo_Uno(*raiz); });
  if (segundos) *segundos = s;
  return raiz;
}

void BM_Carga(benchmark::State& state) {
  Base();
  for (auto _ : state) {
    std::unique_ptr<CDObjeto> raiz = Cargada();
    state.PauseTiming();
    rebano_sintetico::Soltar_Raiz(raiz);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_Carga)->Unit(benchmark::kMillisecond);

void BM_Listado(benchmark::State& state) {
  const bool extendido = state.range(0) != 0;
  std::unique_ptr<CDObjeto> raiz;
  rebano_sintetico::Medir_En_Raiz_Nueva(
      state, raiz, [](std::unique_ptr<CDObjeto>& r) { r = Cargada(); },
      [&](CDObjeto& r) { benchmark::DoNotOptimize(Listado(r, extendido)); });
}
BENCHMARK(BM_Listado)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_Razon(benchmark::State& state) {
  const bool extendido = state.range(0) != 0;
  rebano_sintetico::Informar_Razon(state, [&] {
    double carga = 0;
    std::unique_ptr<CDObjeto> raiz = Cargada(&carga);
    const double listado = rebano_sintetico::Segundos([&] { benchmark::DoNotOptimize(Listado(*raiz, extendido)); });
    rebano_sintetico::Soltar_Raiz(raiz);
    return std::pair{listado, carga};
  });
}
BENCHMARK(BM_Razon)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Servidor(benchmark::State& state) {
  static const QString& archivo =
      rebano_sintetico::Con_Tipos_Evento(rebano_sintetico::Tambo_Completo(2'000, 10));
  const QString servidor = rebano_sintetico::En_Servidor(archivo);
  if (servidor.isEmpty()) return state.SkipWithError("sin servidor (CORVANEL_TEST_PGHOST)");
  double carga[2] = {0, 0}, listado[2] = {0, 0};
  for (auto _ : state) {
    for (int motor = 0; motor < 2; ++motor) {
      double s = 0;
      std::unique_ptr<CDObjeto> raiz = Cargada(&s, motor ? servidor : archivo);
      carga[motor] += s;
      listado[motor] += rebano_sintetico::Segundos([&] { benchmark::DoNotOptimize(Listado(*raiz, false)); });
      rebano_sintetico::Soltar_Raiz(raiz);
    }
  }
  state.counters["razon_carga"] = carga[1] / carga[0];
  state.counters["razon_listado"] = listado[1] / listado[0];
  state.counters["razon"] = (carga[1] + listado[1]) / (carga[0] + listado[0]);
}
BENCHMARK(BM_Servidor)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) { return rebano_sintetico::Ejecutar_Con_Ventanas(argc, argv); }
