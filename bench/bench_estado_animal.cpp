// View 2 of the animal list (the animals in milk: the state of every cached
// animal computed from its events as of today) over a synthetic farm of
// 10,000 animals and 200,000 events, against a bare SQLite read of those
// events:
//
// - BM_Vista_En_Lactancia: CL_Rutinas::Armar_Listado_Animales in view 2,
//   the cache loaded beforehand;
// - BM_LecturaEventos: a bare sqlite3_step loop reading every column of the
//   events opener's statement;
// - BM_Razon: both, one after the other in each round; "razon" is the
//   view's time over the bare read's.
//
// Goal: the view within 0.25 times the bare read, in the same run.

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QApplication>
#include <chrono>

#include "bench/support/rebano_sintetico.h"
#include "corvanel/base/bases.h"
#include "corvanel/base/conjuntos.h"
#include "corvanel/herd/conjuntos_rodeo.h"
#include "corvanel/herd/eventos_en_memoria.h"
#include "corvanel/herd/listado_animales.h"

namespace {

constexpr int kAnimales = 10'000;
constexpr int kEventos = 200'000;

void Cargar_Cache() {
  rebano_sintetico::Abrir_Tambo(kAnimales, kEventos);
  if (Cantidad_Animales_En_Memoria == kAnimales) return;
  CL_Rutinas::Abrir_Animales(true, true);
  CL_Rutinas::Abrir_Eventos(true, true);
}

sqlite3* Conexion_Directa() {
  sqlite3* db = nullptr;
  sqlite3_open_v2(rebano_sintetico::Base(kAnimales, kEventos).toUtf8().constData(), &db,
                  SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
  return db;
}

void BM_Vista_En_Lactancia(benchmark::State& state) {
  Cargar_Cache();
  Vista_Listado_Animales = 2;
  for (auto _ : state) CL_Rutinas::Armar_Listado_Animales();
  state.counters["listados"] = Cantidad_Listado_En_Lactancia;
  state.SetItemsProcessed(state.iterations() * kAnimales);
}

void BM_LecturaEventos(benchmark::State& state) {
  sqlite3* db = Conexion_Directa();
  for (auto _ : state) benchmark::DoNotOptimize(rebano_sintetico::Leer(db, rebano_sintetico::kSelectEventos));
  sqlite3_close(db);
  state.SetItemsProcessed(state.iterations() * kEventos);
}

void BM_Razon(benchmark::State& state) {
  Cargar_Cache();
  Vista_Listado_Animales = 2;
  sqlite3* db = Conexion_Directa();
  using Reloj = std::chrono::steady_clock;
  Reloj::duration vista{}, lectura{};
  for (auto _ : state) {
    const auto t0 = Reloj::now();
    CL_Rutinas::Armar_Listado_Animales();
    const auto t1 = Reloj::now();
    benchmark::DoNotOptimize(rebano_sintetico::Leer(db, rebano_sintetico::kSelectEventos));
    const auto t2 = Reloj::now();
    vista += t1 - t0;
    lectura += t2 - t1;
  }
  sqlite3_close(db);
  using Segundos = std::chrono::duration<double>;
  state.counters["razon"] = Segundos(vista).count() / Segundos(lectura).count();
}

}  // namespace

BENCHMARK(BM_LecturaEventos)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_Vista_En_Lactancia)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_Razon)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The load window of the cache needs the application object.
int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  Base_Datos.Close();
  return 0;
}
