// The ordering of a query's rows over a loaded farm (10,000 cows with their
// history, every animal's state computed, as of 31 December 2024): every
// animal with three columns, ordered by a yes/no column ("EstaEnLactancia",
// two values) against the same rows ordered by a column of distinct values
// ("RP"), in the same run. Only the ordering is timed (OrdenarConsulta on
// the rows collected once).
//
// Goal: the yes/no column within two times the distinct one. BM_Razon times
// both in each round and reports their ratio as "razon".

#include <benchmark/benchmark.h>

#include "bench/support/ejecucion.h"
#include "bench/support/rebano_sintetico.h"
#include "corvanel/model/CCConsulta.h"
#include "corvanel/model/CDObjeto.h"

namespace {

constexpr int kAnimales = 10'000;
constexpr int kAnios = 20;
const char* const kFecha = "2024-12-31";

// Every animal of the farm, collected once.
std::unique_ptr<CCConsulta> Consulta(CDObjeto& raiz) {
  auto consulta = std::make_unique<CCConsulta>();
  consulta->setObjetoDato(&raiz);
  consulta->setTablaConsulta(QStringLiteral("Animales"));
  consulta->setUltimoAgrupamiento(QStringLiteral("Tambos"));
  consulta->setMostrarProgreso(false);
  for (const char* columna : {"RP", "EstaEnLactancia", "DíasLactancia"})
    consulta->AgregarAtributoConsulta(QString::fromUtf8(columna));
  consulta->Consultar();
  if (consulta->Cantidad() < kAnimales / 2) std::abort();
  return consulta;
}

double Ordenar(CCConsulta& consulta, const char* columna) {
  consulta.setCampoOrdenacion(QString::fromUtf8(columna));
  return rebano_sintetico::Segundos([&] { consulta.OrdenarConsulta(); });
}

void Medir(benchmark::State& state, const char* columna) {
  std::unique_ptr<CDObjeto> raiz = rebano_sintetico::Raiz_Con_Estados(kAnimales, kAnios, kFecha);
  {
    std::unique_ptr<CCConsulta> consulta = Consulta(*raiz);
    for (auto _ : state) {
      state.PauseTiming();
      Ordenar(*consulta, "DíasLactancia");  // another order to start from
      state.ResumeTiming();
      consulta->setCampoOrdenacion(QString::fromUtf8(columna));
      consulta->OrdenarConsulta();
    }
  }
  rebano_sintetico::Soltar_Raiz(raiz);
}

void BM_SiNo(benchmark::State& state) { Medir(state, "EstaEnLactancia"); }
BENCHMARK(BM_SiNo)->Unit(benchmark::kMillisecond);

void BM_Distintos(benchmark::State& state) { Medir(state, "RP"); }
BENCHMARK(BM_Distintos)->Unit(benchmark::kMillisecond);

void BM_Razon(benchmark::State& state) {
  std::unique_ptr<CDObjeto> raiz = rebano_sintetico::Raiz_Con_Estados(kAnimales, kAnios, kFecha);
  {
    std::unique_ptr<CCConsulta> consulta = Consulta(*raiz);
    rebano_sintetico::Informar_Razon(state, [&] {
      Ordenar(*consulta, "DíasLactancia");
      const double sino = Ordenar(*consulta, "EstaEnLactancia");
      Ordenar(*consulta, "DíasLactancia");
      const double distintos = Ordenar(*consulta, "RP");
      return std::pair{sino, distintos};
    });
  }
  rebano_sintetico::Soltar_Raiz(raiz);
}
BENCHMARK(BM_Razon)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return rebano_sintetico::Ejecutar_Con_Ventanas(argc, argv); }
