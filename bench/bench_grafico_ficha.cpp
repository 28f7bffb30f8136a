// The animal card's chart page on a cow of a farm of 18,000 cows with ten
// years of history (monthly test days, about 580,000 production rows),
// the card drawn off the screen:
//
// - BM_Abrir_Produccion: the opening of the cow's production rows
//   (CL_Rutinas::Abrir_Produccion_Animal) alone;
// - BM_Lectura_Controles: that opening and the rows read for the chart,
//   each with its test day's number of milkings (Controles_Grafico);
// - BM_Armar_Grafico: the chart built from her events and test days
//   (Grafico_Lactancia::Armar_Grafico), without the window;
// - BM_Pagina_Grafico: the whole page as the user meets it: from choosing
//   the chart page of the card on another cow until the chart is shown.
//
// Goal: BM_Pagina_Grafico under 300 ms.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLineEdit>
#include <QTimer>
#include <QTabWidget>
#include <cmath>

#include "bench/support/ejecucion.h"
#include "bench/support/rebano_sintetico.h"
#include "common/platform/vb_datetime.h"
#include "common/util/globales.h"
#include "corvanel/base/bases.h"
#include "corvanel/base/conjuntos.h"
#include "corvanel/base/opciones_tambo.h"
#include "corvanel/herd/animalcard/frmFichaAnimal.h"
#include "corvanel/herd/animalcard/grafico_lactancia.h"
#include "corvanel/herd/conjuntos_rodeo.h"
#include "corvanel/herd/eventos_en_memoria.h"

namespace {

constexpr int kAnimales = 18'000;
constexpr int kAnios = 10;

// The farm open as the working database, its animals, events (with the
// event cache) and test days read as the card expects them; the cows with
// the most production rows.
const QStringList& Preparar() {
  static QStringList vacas;
  if (!vacas.isEmpty()) return vacas;
  rebano_sintetico::Con_Tipos_Evento(rebano_sintetico::Tambo_Completo(kAnimales, kAnios));
  Tambo_Analiza_Grasa = Tambo_Analiza_Proteinas = Tambo_Analiza_Celulas = true;
  rebano_sintetico::Abrir_Conjuntos_Tambo_Uno();
  dao::Recordset rs = Base_Datos.OpenRecordset(
      QStringLiteral("SELECT RP FROM Produccion GROUP BY RP ORDER BY COUNT(*) DESC, RP LIMIT 2"));
  for (; !rs.Eof(); rs.MoveNext()) vacas << rs.TextValue(0);
  return vacas;
}

void BM_Abrir_Produccion(benchmark::State& state) {
  const QString rp = Preparar().first();
  for (auto _ : state) CL_Rutinas::Abrir_Produccion_Animal(rp);
}

void BM_Lectura_Controles(benchmark::State& state) {
  const QString rp = Preparar().first();
  size_t filas = 0;
  for (auto _ : state) {
    CL_Rutinas::Abrir_Produccion_Animal(rp);
    filas = Controles_Grafico(Rs_Produccion_Animal, Tambo_Cantidad_Ordenes).size();
  }
  state.counters["filas"] = static_cast<double>(filas);
}

void BM_Armar_Grafico(benchmark::State& state) {
  const QString rp = Preparar().first();
  CL_Rutinas::Abrir_Produccion_Animal(rp);
  const std::vector<Control_Grafico> controles = Controles_Grafico(Rs_Produccion_Animal, 2);
  std::vector<Evento_Grafico> eventos;
  dao::Recordset rs = Base_Datos.OpenRecordset(
      QStringLiteral("SELECT Fecha_Evento, Cod_Evento, IniciaNuevaLactancia FROM Eventos WHERE RP = ? ORDER BY "
                     "Fecha_Evento"),
      dao::RecordsetType::Snapshot, {rp});
  for (; !rs.Eof(); rs.MoveNext())
    eventos.push_back({static_cast<qint32>(std::floor(rs.DateValue(0).serial)), rs.IntValue(1), rs.IntValue(2) != 0});
  const qint32 hoy = static_cast<qint32>(std::floor(vb::Today().serial));
  for (auto _ : state) {
    Grafico_Lactancia grafico;
    grafico.Ajustes = Ajustes_Grafico_Predeterminados();
    grafico.Ancho_Contenedor_Grafico = 9000;
    benchmark::DoNotOptimize(grafico.Armar_Grafico(eventos, controles, hoy));
  }
  state.counters["eventos"] = static_cast<double>(eventos.size());
}

void BM_Pagina_Grafico(benchmark::State& state) {
  const QStringList& vacas = Preparar();
  frmFichaAnimal ficha;
  ficha.show();
  while (ficha.Primera_Activacion) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
  int n = 0;
  double armado = 0, mostrado = 0;
  for (auto _ : state) {
    state.PauseTiming();
    ficha.sst1->setCurrentIndex(frmFichaAnimal::kDatos);
    ficha.RP->setText(vacas[n++ % 2]);
    ficha.tmrCambioRP1->stop();
    ficha.tmrCambioRP2_Timer();
    QCoreApplication::processEvents();
    state.ResumeTiming();
    // The page chosen builds the chart; the events that follow draw it.
    armado += rebano_sintetico::Segundos([&] { ficha.sst1->setCurrentIndex(frmFichaAnimal::kGrafico); });
    mostrado += rebano_sintetico::Segundos([] { QCoreApplication::processEvents(); });
    if (ficha.RP_Graficado != vacas[(n - 1) % 2]) state.SkipWithError("the chart was not built");
  }
  state.counters["armado_ms"] = 1000 * armado / static_cast<double>(std::max<int64_t>(1, state.iterations()));
  state.counters["dibujado_ms"] = 1000 * mostrado / static_cast<double>(std::max<int64_t>(1, state.iterations()));
  ficha.close();
}

}  // namespace

BENCHMARK(BM_Abrir_Produccion)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Lectura_Controles)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Armar_Grafico)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Pagina_Grafico)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) { return rebano_sintetico::Ejecutar_Con_Ventanas(argc, argv); }
