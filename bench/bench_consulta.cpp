// A query over a loaded farm (a 10,000-cow farm with 20 years of events and
// monthly test days, as of 31 December 2024, every animal's state computed
// first): the cows in milk ("EstaEnLactancia" yes), more than 60 days in
// milk ("DíasLactancia" above a number) and with an RP that matches a
// pattern ("10*"), four columns, ordered by days in milk from the most;
// against the same filter and ordering written directly in C++ over the same
// loaded rows, in the same run.
//
// Goal: the query within three times the direct code. BM_Razon times both
// on each new root and reports their ratio as "razon"; BM_Consulta and
// BM_Directo time each on its own.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "bench/support/ejecucion.h"
#include "bench/support/rebano_sintetico.h"
#include "common/platform/vb_strings.h"
#include "corvanel/model/CCConsulta.h"
#include "corvanel/model/CDObjeto.h"
#include "corvanel/model/CDTambos.h"

namespace {

constexpr int kAnimales = 10'000;
constexpr int kAnios = 20;
const char* const kFecha = "2024-12-31";

// A new root with the farm loaded and every animal's state computed.
std::unique_ptr<CDObjeto> RaizConEstados() { return rebano_sintetico::Raiz_Con_Estados(kAnimales, kAnios, kFecha); }

Expresion Condicion(const char* campo, const char* operador, int tipo, const char* conector = "") {
  Expresion e;
  e.Condición_Con_Anterior = QString::fromUtf8(conector);
  e.Nombre_Tabla = QStringLiteral("Animales");
  e.Nombre_Campo_1 = QString::fromUtf8(campo);
  e.Operador = QString::fromUtf8(operador);
  e.Tipo_Elemento_2 = tipo;
  return e;
}

// The query; the number of rows and the first one's days in milk.
double Consulta(CDObjeto& raiz) {
  CCConsulta consulta;
  consulta.setObjetoDato(&raiz);
  consulta.setTablaConsulta(QStringLiteral("Animales"));
  consulta.setUltimoAgrupamiento(QStringLiteral("Tambos"));
  consulta.setMostrarProgreso(false);
  Expresion lactancia = Condicion("EstaEnLactancia", "=", 3);
  lactancia.Si_No = true;
  Expresion dias = Condicion("DíasLactancia", ">", 2, "Y");
  dias.Número = 60;
  Expresion rp = Condicion("RP", "=", 1, "Y");
  rp.Texto = QStringLiteral("10*");
  consulta.Filtro().Expresion1() = lactancia;
  consulta.Filtro().Expresion2() = dias;
  consulta.Filtro().Expresion3() = rp;
  for (const char* columna : {"RP", "Nombre", "DíasLactancia", "CantidadPartos"}) {
    consulta.AgregarAtributoConsulta(QString::fromUtf8(columna));
  }
  consulta.setCampoOrdenacion(QString::fromUtf8("DíasLactancia"));
  consulta.setOrdenacionDescendente(true);
  consulta.Consultar();
  consulta.MoveFirst();
  return consulta.Cantidad() + consulta.Valor(QString::fromUtf8("DíasLactancia")).toDouble();
}

// The same filter and ordering written directly over the farm's animals.
double Directo(CDObjeto& raiz) {
  struct Fila {
    QString rp, nombre;
    int dias, partos;
  };
  const vb::LikePattern patron(QStringLiteral("10*"), true);
  std::vector<Fila> filas;
  CDAnimales& animales = rebano_sintetico::Tambo_Uno(raiz).Animal();
  for (animales.MoveFirst(); !animales.Eof(); animales.MoveNext()) {
    if (animales.EstaEnLactancia() && animales.DíasLactancia() > 60 && patron.Matches(animales.RP())) {
      filas.push_back(
          {animales.RP(), animales.Nombre(), animales.DíasLactancia(), animales.CantidadPartos()});
    }
  }
  std::sort(filas.begin(), filas.end(), [](const Fila& a, const Fila& b) { return a.dias > b.dias; });
  return static_cast<double>(filas.size()) + (filas.empty() ? 0 : filas.front().dias);
}

void BM_Consulta(benchmark::State& state) {
  std::unique_ptr<CDObjeto> raiz = RaizConEstados();
  for (auto _ : state) benchmark::DoNotOptimize(Consulta(*raiz));
  rebano_sintetico::Soltar_Raiz(raiz);
}
BENCHMARK(BM_Consulta)->Unit(benchmark::kMillisecond);

void BM_Directo(benchmark::State& state) {
  std::unique_ptr<CDObjeto> raiz = RaizConEstados();
  for (auto _ : state) benchmark::DoNotOptimize(Directo(*raiz));
  rebano_sintetico::Soltar_Raiz(raiz);
}
BENCHMARK(BM_Directo)->Unit(benchmark::kMillisecond);

void BM_Razon(benchmark::State& state) {
  std::unique_ptr<CDObjeto> raiz = RaizConEstados();
  rebano_sintetico::Informar_Razon(state, [&] {
    double a = 0, b = 0;
    const double consulta = rebano_sintetico::Segundos([&] { a = Consulta(*raiz); });
    const double directo = rebano_sintetico::Segundos([&] { b = Directo(*raiz); });
    if (a != b) state.SkipWithError("the query and the direct code disagree");
    return std::pair{consulta, directo};
  });
  rebano_sintetico::Soltar_Raiz(raiz);
}
BENCHMARK(BM_Razon)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return rebano_sintetico::Ejecutar_Con_Ventanas(argc, argv);
}
