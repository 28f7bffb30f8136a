// The bull-register import of a 50,000-row update table into a blank
// register: the program's import (the table read through its reader, the
// texts decoded, each row checked and written by a prepared upsert, all in
// one transaction) against a bare run of shapelib's reads of the four
// fields and one prepared SQLite insert per row, in one transaction.
//
// Goal: the import within 1.3 times the bare run, in the same run. BM_Razon
// times both alternately and reports the ratio as "razon".

#include <benchmark/benchmark.h>
#include <shapefil.h>
#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "bench/support/ejecucion.h"
#include "common/dao/database.h"
#include "corvanel/base/bases.h"
#include "corvanel/semen/padron_toros.h"

namespace {

constexpr int kFilas = 50'000;

QTemporaryDir& Carpeta() {
  static QTemporaryDir carpeta;
  return carpeta;
}

// The update table, written once.
const QString& Tabla() {
  static const QString ruta = [] {
    const QString r = Carpeta().filePath(QStringLiteral("Toro.dbf"));
    DBFHandle t = DBFCreateEx(QFile::encodeName(r).constData(), "LDID/87");
    DBFAddField(t, "HBAT", FTString, 10, 0);
    DBFAddField(t, "NOMB", FTString, 30, 0);
    DBFAddField(t, "RPTR", FTString, 10, 0);
    DBFAddNativeFieldType(t, "FNAC", 'D', 8, 0);
    for (int i = 0; i < kFilas; ++i) {
      DBFWriteStringAttribute(t, i, 0, QByteArray::number(20000 + i).constData());
      DBFWriteStringAttribute(t, i, 1, ("TORO DE PRUEBA " + QByteArray::number(i)).constData());
      DBFWriteStringAttribute(t, i, 2, (" " + QByteArray::number(i % 9000) + " ").constData());
      QByteArray fecha = QByteArray::number(19900101 + (i % 28));
      DBFWriteAttributeDirectly(t, i, 3, fecha.data());
    }
    DBFClose(t);
    return r;
  }();
  return ruta;
}

// A blank register of its own.
QString Registro_Vacio() {
  const QString ruta = Carpeta().filePath(QStringLiteral("Base-tr.db"));
  QFile::remove(ruta);
  QFile::copy(Funciones::Ruta_Plantilla_Toros(), ruta);
  QFile::setPermissions(ruta, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  return ruta;
}

int Importar(const QString& registro) {
  dao::Database base = dao::DefaultWorkspace().OpenDatabase(registro, false, false);
  const int guardadas = Padron_Toros::Importar(Tabla(), base).Guardadas;
  base.Close();
  return guardadas;
}

int Directo(const QString& registro) {
  sqlite3* db = nullptr;
  sqlite3_open(registro.toUtf8().constData(), &db);
  DBFHandle t = DBFOpen(QFile::encodeName(Tabla()).constData(), "rb");
  sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, "INSERT INTO Toros (HBA_Toro, Nombre_Toro, RP_Toro, Fec_Nac_Toro) VALUES (?, ?, ?, ?)", -1,
                     &st, nullptr);
  const int filas = DBFGetRecordCount(t);
  for (int i = 0; i < filas; ++i) {
    sqlite3_bind_int(st, 1, DBFReadIntegerAttribute(t, i, 0));
    sqlite3_bind_text(st, 2, DBFReadStringAttribute(t, i, 1), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(st, 3, DBFReadStringAttribute(t, i, 2), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(st, 4, DBFReadStringAttribute(t, i, 3), -1, SQLITE_TRANSIENT);
    sqlite3_step(st);
    sqlite3_reset(st);
  }
  sqlite3_finalize(st);
  sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  DBFClose(t);
  sqlite3_close(db);
  return filas;
}

// Times `importar` on a blank register at every iteration.
void Medir(benchmark::State& state, int (*importar)(const QString&)) {
  Tabla();
  for (auto _ : state) {
    state.PauseTiming();
    const QString registro = Registro_Vacio();
    state.ResumeTiming();
    benchmark::DoNotOptimize(importar(registro));
  }
}

void BM_Importar(benchmark::State& state) { Medir(state, &Importar); }
BENCHMARK(BM_Importar)->Unit(benchmark::kMillisecond);

void BM_Directo(benchmark::State& state) { Medir(state, &Directo); }
BENCHMARK(BM_Directo)->Unit(benchmark::kMillisecond);

void BM_Razon(benchmark::State& state) {
  Tabla();
  // One import before timing: what the first of a run costs once is no
  // part of either.
  Importar(Registro_Vacio());
  rebano_sintetico::Informar_Razon(state, [] {
    QString registro = Registro_Vacio();
    const double importar = rebano_sintetico::Segundos([&] { benchmark::DoNotOptimize(Importar(registro)); });
    registro = Registro_Vacio();
    const double directo = rebano_sintetico::Segundos([&] { benchmark::DoNotOptimize(Directo(registro)); });
    return std::pair{importar, directo};
  });
}
BENCHMARK(BM_Razon)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) { return rebano_sintetico::Ejecutar_Con_Ventanas(argc, argv); }
