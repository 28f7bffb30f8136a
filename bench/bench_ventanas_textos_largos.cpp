// Windows with long lists on a farm whose every text field holds 10,000
// characters, as another program may leave them (rebano_sintetico::
// Llenar_Textos_Largos): 300 cows with three years of history, their semen
// drawn from a tank of 300 bulls with three purchases each, the working
// database a file, the windows drawn off the screen. Each benchmark times
// the opening of one window from its start until it is shown, and reports
// "ms" (that time, in milliseconds) and "razon": its time over the same
// opening on the same farm with the texts as the generator wrote them, in
// the same run.
//
// - BM_Semen: the semen window ("SEMEN - COMPRAS - STOCK") as the menu opens
//   it, its purchases listed, then its stock tab shown.
// - BM_Lista_Animales: "General Animales", the animal list.
//
// Goal: each well within a second on one core of a quiet machine; the long
// texts at most a few times the ordinary ones.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QTabWidget>
#include <QTemporaryDir>

#include "bench/support/ejecucion.h"
#include "bench/support/rebano_sintetico.h"
#include "bench/support/textos_largos.h"
#include "common/util/globales.h"
#include "corvanel/base/bases.h"
#include "corvanel/herd/frmAnimales.h"
#include "corvanel/semen/frmSemen.h"

namespace {

constexpr int kAnimales = 300;
constexpr int kAnios = 3;

// The farm as the generator wrote it, and a copy of it with every text
// 10,000 characters long.
const QString& Ordinaria() { return rebano_sintetico::Tambo_Con_Termo(kAnimales, kAnios); }
const QString& Larga() {
  static QTemporaryDir carpeta;
  static const QString ruta = [] {
    const QString r = carpeta.filePath(QStringLiteral("Textos-largos.db"));
    QFile::copy(Ordinaria(), r);
    QFile::setPermissions(r, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    dao::Database base = dao::DefaultWorkspace().OpenDatabase(r);
    rebano_sintetico::Llenar_Textos_Largos(base);
    base.Close();
    return r;
  }();
  return ruta;
}

// Makes `ruta` the working database open, with the shared result sets of
// farm 1 read as the session has them (nothing when it is open already),
// and the blank bull register the semen window looks bulls up in.
void Usar(const QString& ruta) {
  static QString abierta;
  static QStringList preparadas;  // code tables and event types in step
  if (abierta == ruta) return;
  abierta = ruta;
  if (Base_Toros.IsNothing()) Base_Toros = dao::DefaultWorkspace().OpenDatabase(Funciones::Ruta_Plantilla_Toros(), false, true);
  if (!preparadas.contains(ruta)) {
    rebano_sintetico::Con_Tipos_Evento(ruta);
    preparadas << ruta;
  }
  // The other farm's result sets and cached lists go with it.
  rebano_sintetico::Cambiar_Base_Trabajo(ruta);
}

// The opening of one window by `abrir` on the farm of long texts, against
// the same on the ordinary farm.
template <class Abrir>
void Medir(benchmark::State& state, Abrir abrir) {
  Larga();
  rebano_sintetico::Informar_Razon(state, [&] {
    Usar(Larga());
    const double larga = rebano_sintetico::Segundos(abrir);
    Usar(Ordinaria());
    const double ordinaria = rebano_sintetico::Segundos(abrir);
    return std::pair{larga, ordinaria};
  });
}

void BM_Semen(benchmark::State& state) {
  Medir(state, [] {
    frmSemen ventana;
    rebano_sintetico::Mostrar(ventana);
    ventana.SSTab1->setCurrentIndex(1);
    QCoreApplication::processEvents();
    ventana.close();
  });
}

void BM_Lista_Animales(benchmark::State& state) {
  Medir(state, [] {
    frmAnimales ventana;
    rebano_sintetico::Mostrar(ventana);
    ventana.close();
  });
}

}  // namespace

BENCHMARK(BM_Semen)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Lista_Animales)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv) { return rebano_sintetico::Ejecutar_Con_Ventanas(argc, argv); }
