// The event cache of a synthetic farm of 2,000 animals and 100,000 events
// (ten years of services, heats, palpations, calvings with calves, dry-offs):
//
// - BM_CargaCache: the animals and events openers rebuilding the whole cache
//   (CL_Rutinas::Abrir_Animales and Abrir_Eventos with rebuild and force),
//   behind the load window as the program runs it (/10: the load lets the
//   window's timers run at most every 10 ms, as the program does; /0: after
//   every row);
// - BM_CargaEventos: the event load alone (Cargar_Eventos_En_Memoria) on
//   the open events result set;
// - BM_LecturaSQLite: a bare sqlite3_step loop reading every column of the
//   same two statements, in the same run.
//
// Goal: BM_CargaCache within 2 times BM_LecturaSQLite.

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QApplication>

#include "bench/support/rebano_sintetico.h"
#include "common/controls/carga_con_progreso.h"
#include "corvanel/base/bases.h"
#include "corvanel/base/conjuntos.h"
#include "corvanel/herd/conjuntos_rodeo.h"
#include "corvanel/herd/eventos_en_memoria.h"

namespace {

constexpr int kAnimales = 2'000;
constexpr int kEventos = 100'000;

void Abrir_Tambo() {
  rebano_sintetico::Abrir_Tambo(kAnimales, kEventos);
}

void BM_CargaCache(benchmark::State& state) {
  Abrir_Tambo();
  controls::Carga_Con_Progreso::Intervalo_Ceder_Ms = static_cast<int>(state.range(0));
  for (auto _ : state) {
    CL_Rutinas::Abrir_Animales(true, true);
    CL_Rutinas::Abrir_Eventos(true, true);
  }
  controls::Carga_Con_Progreso::Intervalo_Ceder_Ms = 10;
  if (Cantidad_Animales_En_Memoria != kAnimales) state.SkipWithError("animals missing");
  state.SetItemsProcessed(state.iterations() * kEventos);
}

void BM_CargaEventos(benchmark::State& state) {
  Abrir_Tambo();
  CL_Rutinas::Abrir_Animales(true, true);
  CL_Rutinas::Abrir_Eventos(false, false);
  for (auto _ : state) CL_Rutinas::Cargar_Eventos_En_Memoria();
  state.SetItemsProcessed(state.iterations() * kEventos);
}

void BM_LecturaSQLite(benchmark::State& state) {
  sqlite3* db = nullptr;
  sqlite3_open_v2(rebano_sintetico::Base(kAnimales, kEventos).toUtf8().constData(), &db,
                  SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
  for (auto _ : state) {
    std::int64_t suma = rebano_sintetico::Leer(db, rebano_sintetico::kSelectAnimales);
    suma += rebano_sintetico::Leer(db, rebano_sintetico::kSelectEventos);
    benchmark::DoNotOptimize(suma);
  }
  sqlite3_close(db);
  state.SetItemsProcessed(state.iterations() * kEventos);
}

}  // namespace

BENCHMARK(BM_LecturaSQLite)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_CargaCache)->Arg(10)->Arg(0)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_CargaEventos)->Unit(benchmark::kMillisecond)->MinTime(2.0);

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  Base_Datos.Close();
  return 0;
}
