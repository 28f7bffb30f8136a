// The store at closing of a test day's production sheet: Grabar_Control
// of a 1,000-row sheet (every row a new row with milk, fat, protein and
// somatic cells of one milking, each animal's entry date moved back to the
// test day) against the same inserts and entry-date updates issued as bare
// prepared SQLite statements in one transaction, timed in the same
// iteration (counter "razon": ours over bare). Goal: razon at most 1.3.

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QDate>

#include "bench/support/ejecucion.h"
#include "bench/support/rebano_sintetico.h"
#include "common/platform/vb_date.h"
#include "corvanel/base/bases.h"
#include "corvanel/base/conjuntos.h"
#include "corvanel/herd/conjuntos_rodeo.h"
#include "corvanel/milkrecording/produccion_control.h"

namespace {

constexpr int kAnimales = 1'000;
const QDate kDia(2024, 5, 20);

QStringList RPs() {
  QStringList rps;
  dao::Recordset rs = Base_Datos.OpenRecordset(QStringLiteral("SELECT RP FROM Animales ORDER BY RP"));
  for (; !rs.Eof(); rs.MoveNext()) rps << rs.TextValue(0);
  return rps;
}

// No production on the test day, every entry date after it.
void Reiniciar() {
  Base_Datos.Execute(QStringLiteral("DELETE FROM Produccion"));
  Base_Datos.Execute(QStringLiteral("UPDATE Animales SET Fecha_Ingreso = '2030-01-01'"));
}

double Grabar_Control(const QStringList& rps) {
  CL_Rutinas::Abrir_Controles();
  CL_Rutinas::Abrir_Produccion_Control();
  CL_Rutinas::Abrir_Animales(false, false);
  Hoja_Produccion hoja;
  hoja.Recrear(static_cast<int>(rps.size()));
  for (int r = 0; r < rps.size(); ++r) {
    hoja.Fijar_Celda(0, r, rps[r]);
    hoja.Fijar_Celda(1, r, QStringLiteral("25"));
    hoja.Fijar_Celda(4, r, QStringLiteral("3"));
    hoja.Fijar_Celda(7, r, QStringLiteral("3"));
    hoja.Fijar_Celda(13, r, QStringLiteral("12"));
  }
  hoja.Agregar_Fila();
  Produccion_Control prod(hoja);
  return rebano_sintetico::Segundos([&] {
    if (prod.Grabar_Control() != Produccion_Control::Cierre::Guardado) std::abort();
  });
}

double Sentencias(sqlite3* db, const QStringList& rps) {
  return rebano_sintetico::Segundos([&] {
    sqlite3_stmt* insertar = nullptr;
    sqlite3_stmt* ingreso = nullptr;
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_prepare_v2(db,
                       "INSERT INTO Produccion (N_Entidad, N_Productor, N_Tambo, Fecha_Control, RP, Fila, Leche1, "
                       "Leche2, Leche3, Grasa1, Grasa2, Grasa3, Proteina1, Proteina2, Proteina3, Lactosa1, Lactosa2, "
                       "Lactosa3, Cel_Som1, Cel_Som2, Cel_Som3) VALUES (1, 1, 1, ?, ?, ?, ?, -1, -1, ?, -1, -1, ?, "
                       "-1, -1, -1, -1, -1, ?, -1, -1)",
                       -1, &insertar, nullptr);
    sqlite3_prepare_v2(db,
                       "UPDATE Animales SET Fecha_Ingreso = ? WHERE N_Entidad = 1 AND N_Productor = 1 AND "
                       "N_Tambo = 1 AND RP = ? AND (Fecha_Ingreso IS NULL OR Fecha_Ingreso > ?)",
                       -1, &ingreso, nullptr);
    for (int r = 0; r < rps.size(); ++r) {
      const QByteArray rp = rps[r].toUtf8();
      sqlite3_bind_text(ingreso, 1, "2024-05-20", -1, SQLITE_STATIC);
      sqlite3_bind_text(ingreso, 2, rp.constData(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(ingreso, 3, "2024-05-20", -1, SQLITE_STATIC);
      sqlite3_step(ingreso);
      sqlite3_reset(ingreso);
      sqlite3_bind_text(insertar, 1, "2024-05-20", -1, SQLITE_STATIC);
      sqlite3_bind_text(insertar, 2, rp.constData(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_int(insertar, 3, r);
      sqlite3_bind_double(insertar, 4, 25);
      sqlite3_bind_double(insertar, 5, 3);
      sqlite3_bind_double(insertar, 6, 3);
      sqlite3_bind_int(insertar, 7, 500000);
      if (sqlite3_step(insertar) != SQLITE_DONE) std::abort();
      sqlite3_reset(insertar);
    }
    sqlite3_finalize(insertar);
    sqlite3_finalize(ingreso);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  });
}

void BM_GrabarControl(benchmark::State& state) {
  rebano_sintetico::Abrir_Tambo(kAnimales, 0);
  Base_Datos.Execute(QStringLiteral("DELETE FROM Controles"));
  Base_Datos.Execute(QStringLiteral("INSERT INTO Controles (N_Entidad, N_Productor, N_Tambo, Fecha_Control) "
                                    "VALUES (1, 1, 1, ?)"),
                     {QVariant::fromValue(vb::Date::FromQDate(kDia))});
  const QStringList rps = RPs();
  sqlite3* db = nullptr;
  sqlite3_open_v2(rebano_sintetico::Base(kAnimales, 0).toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
  sqlite3_busy_timeout(db, 5000);
  // The same statements under the same rules: the program's connections
  // check the foreign keys the schema declares.
  sqlite3_exec(db, "PRAGMA foreign_keys=ON", nullptr, nullptr, nullptr);
  rebano_sintetico::Informar_Razon(state, [&] {
    Reiniciar();
    const double nuestro = Grabar_Control(rps);
    Reiniciar();
    const double bare = Sentencias(db, rps);
    return std::pair{nuestro, bare};
  });
  sqlite3_close(db);
  state.SetItemsProcessed(state.iterations() * kAnimales);
}

}  // namespace

BENCHMARK(BM_GrabarControl)->Unit(benchmark::kMillisecond)->Iterations(20);

int main(int argc, char** argv) { return rebano_sintetico::Ejecutar_Con_Ventanas(argc, argv); }
