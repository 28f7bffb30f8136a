// What a user waits for on a large farm: 18,000 cows with ten years of
// history (about 380,000 events and 580,000 production rows of monthly test
// days), the working database a file, the windows drawn off the screen.
// Each benchmark times one action from its start until the program is idle
// again, and reports "razon": its time over the bare read of the rows it
// shows (the same rows read with bare prepared SQLite statements), in the
// same run.
//
// - BM_Resumen_Controles: "Resumen de controles" on a new root: the farm's
//   controls and the three latest summarised.
//
// - BM_Resumen_Controles_Cargado: the same with the farm loaded already.
// - BM_General_Controles: "General Controles", the list of the farm's test
//   days, from its opening until it is shown.
// - BM_Cerrar_Hoja: closing the production sheet of the latest test day,
//   opened for editing from that list, without any change: from the close
//   until the list is shown again with the shared result sets read again.
// - BM_Lista_Animales: "General Animales", the animal list, from its
//   opening until it is shown.
// - BM_Cargar_Eventos: "Cargar Eventos", event entry, from its opening until
//   it is shown.
// - BM_Ficha_Siguiente: the animal card with its chart page in front, the
//   next animal of its up/down control: from the click until her chart is
//   drawn.
//
// Goal: each at most 0.3 s on one core of a quiet machine.

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QApplication>

#include "bench/support/ejecucion.h"
#include "bench/support/rebano_sintetico.h"
#include "common/platform/vb_date.h"
#include "common/util/globales.h"
#include "corvanel/base/bases.h"
#include "corvanel/base/conjuntos.h"
#include "corvanel/base/opciones_tambo.h"
#include "corvanel/model/CDControles.h"
#include "corvanel/model/CDObjeto.h"
#include "corvanel/model/CDTambos.h"
#include "corvanel/milkrecording/frmCarga_Produccion.h"
#include "corvanel/milkrecording/frmControles.h"
#include "corvanel/herd/conjuntos_rodeo.h"
#include "corvanel/herd/frmAnimales.h"
#include "corvanel/herd/frmCarga_Eventos.h"
#include "corvanel/herd/animalcard/frmFichaAnimal.h"
#include "common/controls/up_down.h"

#include <QLineEdit>
#include <QTabWidget>
#include "corvanel/reports/fixed/resumen_controles.h"
#include "common/controls/flex_grid.h"

#include <QTimer>

namespace {

constexpr int kAnimales = 18'000;
constexpr int kAnios = 10;
constexpr const char* kFecha = "2024-12-31";

const QString& Base() {
  static const QString base = rebano_sintetico::Con_Tipos_Evento(rebano_sintetico::Tambo_Completo(kAnimales, kAnios));
  return base;
}

// The bare read of `sql` (three `?`: the farm's numbers) on a connection of
// its own.
std::int64_t Leer_Sin_Capas(const char* sql) {
  sqlite3* db = nullptr;
  sqlite3_open_v2(Base().toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
  const std::int64_t suma = rebano_sintetico::Leer(db, sql);
  sqlite3_close(db);
  return suma;
}

// The farm open as the working database, farm 1 current, and the shared
// result sets read as the session has them once the main window shows.
void Abrir_Sesion() {
  static bool abierta = false;
  if (abierta) return;
  abierta = true;
  Base();
  rebano_sintetico::Abrir_Conjuntos_Tambo_Uno();
}

// The farm's production rows.
constexpr const char* kSelectProduccion =
    "SELECT * FROM Produccion WHERE N_Entidad = ? AND N_Productor = ? AND N_Tambo = ? ORDER BY Fecha_Control, RP";

// The farm's test days (the rows the list shows).
constexpr const char* kSelectControles =
    "SELECT * FROM Controles WHERE N_Entidad = ? AND N_Productor = ? AND N_Tambo = ? ORDER BY Fecha_Control";

void BM_General_Controles(benchmark::State& state) {
  Abrir_Sesion();
  rebano_sintetico::Informar_Razon(state, [] {
    const double accion = rebano_sintetico::Segundos([] {
      frmControles lista;
      lista.show();
      QCoreApplication::processEvents();
      lista.close();
    });
    const double bare = rebano_sintetico::Segundos([] { benchmark::DoNotOptimize(Leer_Sin_Capas(kSelectControles)); });
    return std::pair{accion, bare};
  });
}

void BM_Cerrar_Hoja(benchmark::State& state) {
  Abrir_Sesion();
  rebano_sintetico::Informar_Razon(state, [] {
    frmControles lista;
    lista.show();
    QCoreApplication::processEvents();
    controls::FlexGrid& g = *lista.Grilla_Controles;
    g.setRow(g.Rows() - 1);
    lista.Grilla_Controles_SelChange();
    std::chrono::steady_clock::time_point cierre;
    // The sheet is closed as soon as it shows.
    QTimer espera;
    espera.setInterval(5);
    QObject::connect(&espera, &QTimer::timeout, [&] {
      for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* hoja = qobject_cast<frmCarga_Produccion*>(w);
        if (!hoja || !hoja->isVisible()) continue;
        espera.stop();
        cierre = std::chrono::steady_clock::now();
        hoja->cmdCerrar_Click();
        return;
      }
    });
    espera.start();
    lista.cmdEditar_Click();
    QCoreApplication::processEvents();
    const double accion = std::chrono::duration<double>(std::chrono::steady_clock::now() - cierre).count();
    lista.close();
    // The list shows the test days again.
    const double bare = rebano_sintetico::Segundos([] { benchmark::DoNotOptimize(Leer_Sin_Capas(kSelectControles)); });
    return std::pair{accion, bare};
  });
}

// Shows `ventana` and runs what its showing queued (its first activation
// and what that queues in turn).
void Mostrar(QWidget& ventana) {
  ventana.show();
  for (int i = 0; i < 4; ++i) QCoreApplication::processEvents();
}

// The opening of a window of type `Ventana` until it is shown, against the
// bare read of the farm's animals (the rows both windows list).
template <class Ventana>
void Medir_Apertura(benchmark::State& state) {
  Abrir_Sesion();
  rebano_sintetico::Informar_Razon(state, [] {
    const double accion = rebano_sintetico::Segundos([] {
      Ventana ventana;
      Mostrar(ventana);
      ventana.close();
    });
    const double bare =
        rebano_sintetico::Segundos([] { benchmark::DoNotOptimize(Leer_Sin_Capas(rebano_sintetico::kSelectAnimales)); });
    return std::pair{accion, bare};
  });
}

void BM_Lista_Animales(benchmark::State& state) { Medir_Apertura<frmAnimales>(state); }
void BM_Cargar_Eventos(benchmark::State& state) { Medir_Apertura<frmCarga_Eventos>(state); }

void BM_Ficha_Siguiente(benchmark::State& state) {
  Abrir_Sesion();
  frmFichaAnimal ficha;
  ficha.show();
  while (ficha.Primera_Activacion) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
  ficha.sst1->setCurrentIndex(frmFichaAnimal::kGrafico);
  QCoreApplication::processEvents();
  rebano_sintetico::Informar_Razon(state, [&] {
    Corvanelo::UpDown& arriba = *ficha.UpDown1;
    arriba.setValue(arriba.Value() + 1 < arriba.Max() ? arriba.Value() + 1 : 0);
    const double accion = rebano_sintetico::Segundos([&] {
      ficha.UpDown1_Change();
      ficha.UpDown1_MouseUp();
      ficha.tmrCambioRP2->stop();
      ficha.tmrCambioRP2_Timer();
      QCoreApplication::processEvents();
    });
    if (ficha.RP_Graficado != ficha.RP->text()) state.SkipWithError("the chart was not built");
    // Her events and test days, the rows the chart shows.
    const QString rp = ficha.RP->text();
    const double bare = rebano_sintetico::Segundos([&] {
      sqlite3* db = nullptr;
      sqlite3_open_v2(Base().toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
      for (const char* sql : {"SELECT * FROM Eventos WHERE N_Entidad = 1 AND N_Productor = 1 AND N_Tambo = 1 "
                              "AND RP = ? ORDER BY Fecha_Evento",
                              "SELECT * FROM Produccion WHERE N_Entidad = 1 AND N_Productor = 1 AND N_Tambo = 1 "
                              "AND RP = ? ORDER BY Fecha_Control"}) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
        const QByteArray clave = rp.toUtf8();
        sqlite3_bind_text(st, 1, clave.constData(), -1, SQLITE_TRANSIENT);
        benchmark::DoNotOptimize(rebano_sintetico::Sumar_Filas(st));
        sqlite3_finalize(st);
      }
      sqlite3_close(db);
    });
    return std::pair{accion, bare};
  });
  ficha.close();
}

void BM_Resumen_Controles(benchmark::State& state) {
  Base();
  rebano_sintetico::Informar_Razon(state, [] {
    std::unique_ptr<CDObjeto> raiz = rebano_sintetico::Raiz_Tambo_Uno(Base(), kFecha);
    const double carga = rebano_sintetico::Segundos([&] { rebano_sintetico::Cargar_Tambo_Uno(*raiz); });
    const double accion = carga + rebano_sintetico::Segundos(
        [&] { benchmark::DoNotOptimize(Resumen_Controles::Construir(rebano_sintetico::Tambo_Uno(*raiz))); });
    rebano_sintetico::Soltar_Raiz(raiz);
    // The summary shows the herd and its production at each control: the
    // animals, their events and the production rows read.
    const double bare = rebano_sintetico::Segundos([] {
      benchmark::DoNotOptimize(Leer_Sin_Capas(rebano_sintetico::kSelectAnimales));
      benchmark::DoNotOptimize(Leer_Sin_Capas(rebano_sintetico::kSelectEventos));
      benchmark::DoNotOptimize(Leer_Sin_Capas(kSelectProduccion));
    });
    return std::pair{accion, bare};
  });
}

// The same on a root whose farm is loaded already, as the main window's
// tree has it once any report read the farm: the summary alone, against
// the bare read of the test days it shows.
void BM_Resumen_Controles_Cargado(benchmark::State& state) {
  std::unique_ptr<CDObjeto> raiz = rebano_sintetico::Raiz_Tambo_Uno(Base(), kFecha);
  rebano_sintetico::Cargar_Tambo_Uno(*raiz);
  rebano_sintetico::Informar_Razon(state, [&] {
    // Each time as the report finds it: the states at each control worked
    // out again from the events held.
    raiz->setFecha(vb::Date::FromIso(QString::fromLatin1(kFecha)).value());
    const double accion = rebano_sintetico::Segundos(
        [&] { benchmark::DoNotOptimize(Resumen_Controles::Construir(rebano_sintetico::Tambo_Uno(*raiz))); });
    const double bare = rebano_sintetico::Segundos([] { benchmark::DoNotOptimize(Leer_Sin_Capas(kSelectControles)); });
    return std::pair{accion, bare};
  });
  rebano_sintetico::Soltar_Raiz(raiz);
}

}  // namespace

BENCHMARK(BM_Resumen_Controles_Cargado)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Resumen_Controles)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_General_Controles)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Cerrar_Hoja)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Lista_Animales)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Cargar_Eventos)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Ficha_Siguiente)->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char** argv) { return rebano_sintetico::Ejecutar_Con_Ventanas(argc, argv); }
