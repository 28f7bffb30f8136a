// The extended production report built without its window on a loaded farm
// (a 10,000-cow farm with 20 years of events and monthly test days, as of 31
// December 2024, every animal's state computed first): its query of the
// cows in milk with its 24 fields, and its two heading rows and a row per
// cow written into a grid cell by cell with the report's cell rule; against
// the same query walked reading the same values without a grid, in the same
// run.
//
// Goal: the report within 1.5 times the bare walk. BM_Razon times both on
// the same root and reports their ratio as "razon"; BM_Listado and
// BM_Recorrido time each on its own.

#include <benchmark/benchmark.h>

#include "bench/support/ejecucion.h"
#include "bench/support/rebano_sintetico.h"
#include "common/controls/flex_grid.h"
#include "corvanel/model/CCConsulta.h"
#include "corvanel/model/CDObjeto.h"
#include "corvanel/model/CDTambos.h"
#include "corvanel/reports/fixed/marco_listado.h"
#include "corvanel/reports/fixed/produccion_extendido.h"

namespace {

using namespace Listados_Fijos;

constexpr int kAnimales = 10'000;
constexpr int kAnios = 20;
const char* const kFecha = "2024-12-31";

// A new root with the farm loaded and every animal's state computed.
std::unique_ptr<CDObjeto> RaizConEstados() { return rebano_sintetico::Raiz_Con_Estados(kAnimales, kAnios, kFecha); }

// The farm's own columns (lots, milkings, analyses).
std::vector<Columna_Produccion> Columnas(CDObjeto& raiz) {
  CDTambos& t = rebano_sintetico::Tambo_Uno(raiz);
  Ajustes_Produccion a;
  a.loteo = t.RealizaLoteo();
  a.grasa = t.LlevaAnálisisGrasa();
  a.proteinas = t.LlevaAnálisisProteínas();
  a.lactosa = t.LlevaAnálisisLactosa();
  a.celulas = t.LlevaAnálisisCelulasSomaticas();
  a.ordenes = t.CantidadOrdenes();
  return Columnas_Produccion(a);
}

void Consultar(CCConsulta& consulta, CDObjeto& raiz) {
  Preparar_Consulta(consulta, raiz, QStringLiteral("Animales"));
  consulta.setMostrarProgreso(false);
  Consulta_Produccion(consulta);
  consulta.Consultar();
}

// The report written into a new viewer's grid (made beforehand, as the
// viewer makes it); its number of rows.
double Listado(CDObjeto& raiz, const std::vector<Columna_Produccion>& columnas, controls::FlexGrid& grilla) {
  CCConsulta consulta;
  Consultar(consulta, raiz);
  Grilla_Produccion(grilla, columnas, consulta);
  return grilla.Rows();
}

// The same query walked, each shown field read; the number of values read
// that are above 0.
double Recorrido(CDObjeto& raiz, const std::vector<Columna_Produccion>& columnas) {
  CCConsulta consulta;
  Consultar(consulta, raiz);
  double positivos = 0;
  Recorrer(consulta, [&](CCConsulta& q) {
    for (const auto& c : columnas) {
      const QVariant v = q.Valor(c.atributo);
      if (v.toDouble() > 0) ++positivos;
    }
  });
  return positivos;
}

void BM_Listado(benchmark::State& state) {
  std::unique_ptr<CDObjeto> raiz = RaizConEstados();
  const auto columnas = Columnas(*raiz);
  for (auto _ : state) {
    state.PauseTiming();
    auto grilla = std::make_unique<controls::FlexGrid>();
    state.ResumeTiming();
    benchmark::DoNotOptimize(Listado(*raiz, columnas, *grilla));
    state.PauseTiming();
    grilla.reset();
    state.ResumeTiming();
  }
  state.counters["columnas"] = static_cast<double>(columnas.size());
  rebano_sintetico::Soltar_Raiz(raiz);
}
BENCHMARK(BM_Listado)->Unit(benchmark::kMillisecond);

void BM_Recorrido(benchmark::State& state) {
  std::unique_ptr<CDObjeto> raiz = RaizConEstados();
  const auto columnas = Columnas(*raiz);
  for (auto _ : state) benchmark::DoNotOptimize(Recorrido(*raiz, columnas));
  rebano_sintetico::Soltar_Raiz(raiz);
}
BENCHMARK(BM_Recorrido)->Unit(benchmark::kMillisecond);

void BM_Razon(benchmark::State& state) {
  std::unique_ptr<CDObjeto> raiz = RaizConEstados();
  const auto columnas = Columnas(*raiz);
  double filas = 0;
  rebano_sintetico::Informar_Razon(state, [&] {
    controls::FlexGrid grilla;
    const double listado = rebano_sintetico::Segundos([&] { filas = Listado(*raiz, columnas, grilla); });
    const double recorrido = rebano_sintetico::Segundos([&] { benchmark::DoNotOptimize(Recorrido(*raiz, columnas)); });
    return std::pair{listado, recorrido};
  });
  state.counters["filas"] = filas;
  rebano_sintetico::Soltar_Raiz(raiz);
}
BENCHMARK(BM_Razon)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return rebano_sintetico::Ejecutar_Con_Ventanas(argc, argv); }
