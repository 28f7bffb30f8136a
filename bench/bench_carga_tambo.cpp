// The load of one farm's records into the data tree (a 10,000-cow farm with
// 20 years of events and monthly test days; as of 31 December 2024 the
// controls and production of the last year are loaded), behind its progress
// window, against a bare SQLite read of the same rows and columns: the same
// statements with the same bound values, every column of every row read
// with sqlite3_column_*.
//
// Goal: the load within 2 times the bare read, in the same run. BM_Razon
// times both alternately and reports the ratio as "razon"; BM_CargaTambo
// reports the memory the loaded records hold per animal ("bytes_animal",
// from the allocator) and the growth of the process's peak resident size
// over the first load per animal ("pico_animal").

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sqlite3.h>
#include <sys/resource.h>

#include "bench/support/ejecucion.h"
#include "bench/support/rebano_sintetico.h"
#include "common/controls/carga_con_progreso.h"
#include "corvanel/base/bases.h"
#include "corvanel/model/CDEstablecimientos.h"
#include "corvanel/model/CDObjeto.h"
#include "corvanel/model/CDTambos.h"

namespace {

constexpr int kAnimales = 10'000;
constexpr int kAnios = 20;
// The as-of date and the start of its one-year window.
const char* const kFecha = "2024-12-31";
const char* const kDesde = "2023-12-31";

const QString& Base() { return rebano_sintetico::Tambo_Completo(kAnimales, kAnios); }

std::unique_ptr<CDObjeto> NuevaRaiz() { return rebano_sintetico::Raiz_Tambo_Uno(Base(), kFecha); }

// The statements of the load with the farm's numbers (and the window's
// start where the load binds it).
std::int64_t LecturaDirecta() {
  static const char* const kConsultas[] = {
      "SELECT COUNT(*) FROM Controles WHERE N_Entidad = 1 AND N_Productor = 1 AND N_Tambo = 1 AND Fecha_Control > ?",
      "SELECT COUNT(*) FROM Produccion WHERE N_Entidad = 1 AND N_Productor = 1 AND N_Tambo = 1 AND Fecha_Control > ?",
      "SELECT * FROM Animales WHERE N_Entidad = 1 AND N_Productor = 1 AND N_Tambo = 1 ORDER BY RP",
      "SELECT * FROM Eventos WHERE N_Entidad = 1 AND N_Productor = 1 AND N_Tambo = 1 "
      "ORDER BY RP, Fecha_Evento NULLS FIRST, N_Evento",
      "SELECT * FROM Controles WHERE N_Entidad = 1 AND N_Productor = 1 AND N_Tambo = 1 AND Fecha_Control > ? "
      "ORDER BY Fecha_Control",
      "SELECT * FROM Produccion WHERE N_Entidad = 1 AND N_Productor = 1 AND N_Tambo = 1 AND Fecha_Control > ? "
      "ORDER BY Fecha_Control, RP",
      "SELECT Fecha_Control"
      ", MAX(CASE WHEN Leche2 <> -1 THEN 1 WHEN Leche2 = -1 THEN 0 END)"
      ", MAX(CASE WHEN Leche3 <> -1 THEN 1 WHEN Leche3 = -1 THEN 0 END)"
      ", MAX(CASE WHEN Grasa1 <> -1 THEN 1 WHEN Grasa1 = -1 THEN 0 END)"
      ", MAX(CASE WHEN Grasa2 <> -1 THEN 1 WHEN Grasa2 = -1 THEN 0 END)"
      ", MAX(CASE WHEN Grasa3 <> -1 THEN 1 WHEN Grasa3 = -1 THEN 0 END)"
      ", MAX(CASE WHEN Proteina1 <> -1 THEN 1 WHEN Proteina1 = -1 THEN 0 END)"
      ", MAX(CASE WHEN Proteina2 <> -1 THEN 1 WHEN Proteina2 = -1 THEN 0 END)"
      ", MAX(CASE WHEN Proteina3 <> -1 THEN 1 WHEN Proteina3 = -1 THEN 0 END)"
      ", MAX(CASE WHEN Lactosa1 <> -1 THEN 1 WHEN Lactosa1 = -1 THEN 0 END)"
      ", MAX(CASE WHEN Lactosa2 <> -1 THEN 1 WHEN Lactosa2 = -1 THEN 0 END)"
      ", MAX(CASE WHEN Lactosa3 <> -1 THEN 1 WHEN Lactosa3 = -1 THEN 0 END)"
      ", MAX(CASE WHEN Cel_Som1 <> -1 THEN 1 WHEN Cel_Som1 = -1 THEN 0 END)"
      ", MAX(CASE WHEN Cel_Som2 <> -1 THEN 1 WHEN Cel_Som2 = -1 THEN 0 END)"
      ", MAX(CASE WHEN Cel_Som3 <> -1 THEN 1 WHEN Cel_Som3 = -1 THEN 0 END)"
      " "
      "FROM Produccion WHERE N_Entidad = 1 AND N_Productor = 1 AND N_Tambo = 1 AND Fecha_Control > ? "
      "GROUP BY Fecha_Control",
      "SELECT * FROM Responsables WHERE N_Entidad = 1 AND N_Productor = 1 AND N_Tambo = 1 ORDER BY N_Responsable",
      "SELECT * FROM Inseminadores WHERE N_Entidad = 1 AND N_Productor = 1 AND N_Tambo = 1 ORDER BY N_Inseminador",
      "SELECT * FROM Toros_Servicio_Natural WHERE N_Entidad = 1 AND N_Productor = 1 AND N_Tambo = 1",
      "SELECT HBA_Toro, Apodo FROM Stock_Semen WHERE N_Entidad = 1 AND N_Productor = 1 AND N_Termo = 0",
  };
  sqlite3* db = nullptr;
  sqlite3_open_v2(Base().toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
  std::int64_t suma = 0;
  for (const char* consulta : kConsultas) {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, consulta, -1, &st, nullptr);
    if (sqlite3_bind_parameter_count(st) > 0) sqlite3_bind_text(st, 1, kDesde, -1, SQLITE_STATIC);
    suma += rebano_sintetico::Sumar_Filas(st);
    sqlite3_finalize(st);
  }
  sqlite3_close(db);
  return suma;
}

long PicoResidenteKb() {
  rusage uso{};
  getrusage(RUSAGE_SELF, &uso);
  return uso.ru_maxrss;
}

void BM_CargaTambo(benchmark::State& state) {
  Base();
  double bytesAnimal = 0, picoAnimal = 0;
  static bool primera = true;
  for (auto _ : state) {
    state.PauseTiming();
    std::unique_ptr<CDObjeto> raiz = NuevaRaiz();
    const std::size_t antes = mallinfo2().uordblks;
    const long picoAntes = PicoResidenteKb();
    state.ResumeTiming();
    benchmark::DoNotOptimize(rebano_sintetico::Cargar_Tambo_Uno(*raiz));
    state.PauseTiming();
    bytesAnimal = static_cast<double>(mallinfo2().uordblks - antes) / kAnimales;
    if (primera) {
      picoAnimal = static_cast<double>(PicoResidenteKb() - picoAntes) * 1024.0 / kAnimales;
      primera = false;
    }
    rebano_sintetico::Soltar_Raiz(raiz);
    state.ResumeTiming();
  }
  state.counters["bytes_animal"] = bytesAnimal;
  if (picoAnimal > 0) state.counters["pico_animal"] = picoAnimal;
}
BENCHMARK(BM_CargaTambo)->Unit(benchmark::kMillisecond);

void BM_LecturaDirecta(benchmark::State& state) {
  Base();
  for (auto _ : state) benchmark::DoNotOptimize(LecturaDirecta());
}
BENCHMARK(BM_LecturaDirecta)->Unit(benchmark::kMillisecond);

void BM_Razon(benchmark::State& state) {
  Base();
  rebano_sintetico::Informar_Razon(state, [] {
    std::unique_ptr<CDObjeto> raiz = NuevaRaiz();
    const double carga =
        rebano_sintetico::Segundos([&] { benchmark::DoNotOptimize(rebano_sintetico::Cargar_Tambo_Uno(*raiz)); });
    rebano_sintetico::Soltar_Raiz(raiz);
    const double lectura = rebano_sintetico::Segundos([] { benchmark::DoNotOptimize(LecturaDirecta()); });
    return std::pair{carga, lectura};
  });
}
BENCHMARK(BM_Razon)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return rebano_sintetico::Ejecutar_Con_Ventanas(argc, argv); }
