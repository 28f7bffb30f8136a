// The load of a tank's stock into the data tree (the tank of a 10,000-cow
// farm with 10 years of events, the farm already loaded, as of 31 December
// 2024): its stock rows with their purchases, and the services of the
// farm's cows with the results of their palpations, behind its progress
// window; against a bare SQLite read of the same stock, purchase and
// service rows (every column of every row read with sqlite3_column_*).
//
// Goal: the load within 2 times the bare read, in the same run. BM_Razon
// times both alternately and reports the ratio as "razon".

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include "bench/support/ejecucion.h"
#include "bench/support/rebano_sintetico.h"
#include "corvanel/model/CDObjeto.h"
#include "corvanel/model/CDTambos.h"
#include "corvanel/model/CDTermos.h"

namespace {

constexpr int kAnimales = 10'000;
constexpr int kAnios = 10;

// The tank's database with the event types built, as the session has them.
const QString& Base() {
  static const QString& base = rebano_sintetico::Con_Tipos_Evento(rebano_sintetico::Tambo_Con_Termo(kAnimales, kAnios));
  return base;
}

// A new root with the farm's records loaded.
std::unique_ptr<CDObjeto> RaizConTambo() {
  auto raiz = rebano_sintetico::Raiz_Tambo_Uno(Base(), "2024-12-31");
  benchmark::DoNotOptimize(rebano_sintetico::Cargar_Tambo_Uno(*raiz));
  return raiz;
}

int CargarTermo(CDObjeto& raiz) { return rebano_sintetico::Tambo_Uno(raiz).Semen().Cantidad(); }

std::int64_t LecturaDirecta() {
  static const char* const kConsultas[] = {
      "SELECT * FROM Stock_Semen WHERE N_Entidad = 1 AND N_Productor = 1 AND N_Termo = 1 ORDER BY HBA_Toro",
      "SELECT * FROM Compras_Semen WHERE N_Entidad = 1 AND N_Productor = 1 AND N_Termo = 1 ORDER BY HBA_Toro",
      ("SELECT RP, Fecha_Evento, Cod_Evento, HBA_Toro, Codigo1, Fecha_Alta FROM Eventos WHERE N_Entidad = 1 "
       "AND N_Productor = 1 AND N_Tambo = 1 AND Cod_Evento IN (2, 5) ORDER BY RP, Fecha_Evento, N_Evento"),
  };
  sqlite3* db = nullptr;
  sqlite3_open_v2(Base().toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
  std::int64_t suma = 0;
  for (const char* consulta : kConsultas) suma += rebano_sintetico::Leer(db, consulta);
  sqlite3_close(db);
  return suma;
}

void BM_CargaTermo(benchmark::State& state) {
  Base();
  std::unique_ptr<CDObjeto> raiz;
  rebano_sintetico::Medir_En_Raiz_Nueva(
      state, raiz, [](std::unique_ptr<CDObjeto>& r) { r = RaizConTambo(); },
      [](CDObjeto& r) { benchmark::DoNotOptimize(CargarTermo(r)); });
}
BENCHMARK(BM_CargaTermo)->Unit(benchmark::kMillisecond);

void BM_LecturaDirecta(benchmark::State& state) {
  Base();
  for (auto _ : state) benchmark::DoNotOptimize(LecturaDirecta());
}
BENCHMARK(BM_LecturaDirecta)->Unit(benchmark::kMillisecond);

void BM_Razon(benchmark::State& state) {
  Base();
  rebano_sintetico::Informar_Razon(state, [] {
    std::unique_ptr<CDObjeto> raiz = RaizConTambo();
    const double carga = rebano_sintetico::Segundos([&] { benchmark::DoNotOptimize(CargarTermo(*raiz)); });
    const double lectura = rebano_sintetico::Segundos([] { benchmark::DoNotOptimize(LecturaDirecta()); });
    rebano_sintetico::Soltar_Raiz(raiz);
    return std::pair{carga, lectura};
  });
}
BENCHMARK(BM_Razon)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return rebano_sintetico::Ejecutar_Con_Ventanas(argc, argv); }
