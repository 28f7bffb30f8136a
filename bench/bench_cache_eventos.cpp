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
#include <QDate>
#include <QFile>
#include <QTemporaryDir>
#include <random>

#include "common/controls/carga_con_progreso.h"
#include "common/util/globales.h"
#include "corvanel/base/bases.h"
#include "corvanel/base/conjuntos.h"
#include "corvanel/herd/conjuntos_rodeo.h"
#include "corvanel/herd/eventos_en_memoria.h"

namespace {

constexpr int kAnimales = 2'000;
constexpr int kEventos = 100'000;

const char* const kSelectAnimales =
    "SELECT * FROM Animales WHERE N_Entidad = ? AND N_Productor = ? AND N_Tambo = ? ORDER BY RP";
const char* const kSelectEventos =
    "SELECT * FROM Eventos WHERE N_Entidad = ? AND N_Productor = ? AND N_Tambo = ? "
    "ORDER BY RP, Fecha_Evento, Cod_Evento";

// The farm's database, made once per run from the blank template.
const QString& Archivo() {
  static QTemporaryDir carpeta;
  static const QString ruta = [] {
    const QString archivo = carpeta.filePath(QStringLiteral("Base-cl.db"));
    QFile::copy(Funciones::Ruta_Plantilla_Trabajo(), archivo);
    QFile::setPermissions(archivo, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    dao::Database db = dao::DefaultWorkspace().OpenDatabase(archivo);
    db.BeginTrans();
    db.Execute(QStringLiteral("INSERT INTO Entidades (N_Entidad, Nombre_Ent) VALUES (1, 'Entidad')"));
    db.Execute(QStringLiteral("INSERT INTO Productores (N_Entidad, N_Productor, Nombre_Prod) VALUES (1, 1, 'Productor')"));
    db.Execute(QStringLiteral("INSERT INTO Tambos (N_Entidad, N_Productor, N_Tambo, Nombre_Est) VALUES (1, 1, 1, 'Tambo')"));
    std::mt19937 rng(20240315);
    QStringList rps;
    for (int i = 0; i < kAnimales; ++i) {
      rps << (i % 10 == 0 ? QStringLiteral("A%1").arg(i + 1) : QString::number(1000 + i));
      db.Execute(QStringLiteral("INSERT INTO Animales (N_Entidad, N_Productor, N_Tambo, RP, Fecha_Nacimiento, "
                                "Cod_Origen, N_Evento_Alta) VALUES (1, 1, 1, ?, ?, NULL, ?)"),
                 {rps.last(), QVariant::fromValue(vb::Date::FromQDate(QDate(2010, 1, 1).addDays(rng() % 3000))),
                  rng() % 4 == 0 ? 10 : -1});
    }
    static const int kCodigos[] = {2, 2, 2, 3, 3, 5, 5, 1, 4, 15, 9, 16};
    for (int i = 0; i < kEventos; ++i) {
      const int codigo = kCodigos[rng() % 12];
      const bool parto = codigo == 1;
      db.Execute(QStringLiteral("INSERT INTO Eventos (N_Entidad, N_Productor, N_Tambo, RP, Fecha_Evento, Cod_Evento, "
                                "Codigo1, Codigo2, Codigo3, Codigo4, Codigo5, Codigo_Comentario, HBA_Toro, RP_Cria, "
                                "N_Partos, N_Responsable, N_Inseminador, IniciaNuevaLactancia) "
                                "VALUES (1, 1, 1, ?, ?, ?, ?, 0, 0, 0, 0, ?, ?, ?, 0, ?, ?, ?)"),
                 {rps[int(rng() % kAnimales)], QVariant::fromValue(vb::Date::FromQDate(QDate(2014, 1, 1).addDays(rng() % 3650))),
                  codigo, int(rng() % 6), int(rng() % 20), codigo == 2 ? int(100000 + rng() % 5000) : -1,
                  parto ? QVariant(QString::number(5000 + i)) : QVariant::fromValue(nullptr),
                  rng() % 3 == 0 ? QVariant(int(rng() % 5)) : QVariant::fromValue(nullptr),
                  codigo == 2 ? QVariant(int(rng() % 4)) : QVariant::fromValue(nullptr), parto});
    }
    db.CommitTrans();
    db.Close();
    return archivo;
  }();
  return ruta;
}

void Abrir_Tambo() {
  if (Base_Datos.IsNothing()) Base_Datos = dao::DefaultWorkspace().OpenDatabase(Archivo());
  N_Entidad_Corriente = N_Productor_Corriente = N_Tambo_Corriente = 1;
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

qint64 Leer(sqlite3* db, const char* sql) {
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
  for (int i = 1; i <= 3; ++i) sqlite3_bind_int(st, i, 1);
  const int columnas = sqlite3_column_count(st);
  qint64 suma = 0;
  while (sqlite3_step(st) == SQLITE_ROW) {
    for (int c = 0; c < columnas; ++c) {
      switch (sqlite3_column_type(st, c)) {
        case SQLITE_INTEGER: suma += sqlite3_column_int64(st, c); break;
        case SQLITE_FLOAT: suma += qint64(sqlite3_column_double(st, c)); break;
        case SQLITE_TEXT: suma += *sqlite3_column_text(st, c) + sqlite3_column_bytes(st, c); break;
        default: break;
      }
    }
  }
  sqlite3_finalize(st);
  return suma;
}

void BM_LecturaSQLite(benchmark::State& state) {
  sqlite3* db = nullptr;
  sqlite3_open_v2(Archivo().toUtf8().constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
  for (auto _ : state) {
    qint64 suma = Leer(db, kSelectAnimales);
    suma += Leer(db, kSelectEventos);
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
