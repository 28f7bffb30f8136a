// Exporting a table of a million rows to a file in the TAB layout, beside a
// bare SQLite read of the same rows written in the same bytes by plain C++.

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QSaveFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>
#include <string>

#include "common/dao/database.h"
#include "common/dao/sql_text.h"
#include "trasvasa/text_export.h"

namespace {

constexpr int kFilas = 1000000;

struct Datos {
  QTemporaryDir carpeta;
  QString base;
  QString salida;
  Datos() {
    base = carpeta.filePath(QStringLiteral("grande.db"));
    salida = carpeta.filePath(QStringLiteral("salida.txt"));
    dao::Database db = dao::DefaultWorkspace().CreateDatabase(base);
    db.ExecuteScript(QStringLiteral(
        "CREATE TABLE Controles (RP INTEGER PRIMARY KEY, Nombre TEXT(30), Litros INTEGER);"));
    db.Execute(QStringLiteral("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < ?) "
                              "INSERT INTO Controles SELECT x, 'Vaca número ' || x, x % 47 "
                              "FROM c"),
               {kFilas});
    db.Close();
  }
};

Datos& Tabla() {
  static Datos d;
  return d;
}

// The program's way: the table opened in key order, each value as CStr
// writes it, the lines in code page 1252 into a file that replaces the old
// one when whole.
void Exportar(Datos& d) {
  {
    dao::Database db = dao::DefaultWorkspace().OpenDatabase(d.base, false, true);
    dao::Recordset rs = db.OpenRecordset(QStringLiteral("SELECT * FROM ") + dao::QuoteName(QStringLiteral("Controles")) +
                                             QStringLiteral(" ORDER BY ") + dao::QuoteName(QStringLiteral("RP")),
                                         dao::RecordsetType::Snapshot);
    QSaveFile archivo(d.salida);
    archivo.open(QIODevice::WriteOnly);
    std::vector<Trasvasa::ExportColumn> columnas;
    for (int i = 0; i < rs.FieldCount(); ++i) columnas.push_back({i, rs.FieldAt(i).name, 0});
    Trasvasa::TextExport e(std::move(columnas), false, &archivo);
    e.WriteHeader();
    qint64 ultima = 0;
    e.WriteRows(rs, [](qint64) { return false; }, &ultima);
    e.Finish();
    archivo.commit();
    db.Close();
    benchmark::DoNotOptimize(ultima);
  }
}

// Plain C++: the same query, each column's text, UTF-8 turned into code
// page 1252 (the names of the table are ASCII, "ú" is one byte), the same
// separators, written with stdio.
void Directa(Datos& d) {
  const std::string ruta = d.base.toStdString();
  const std::string salida = (d.salida + QStringLiteral(".directa")).toStdString();
  {
    sqlite3* db = nullptr;
    sqlite3_open_v2(ruta.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, "SELECT * FROM \"Controles\" ORDER BY \"RP\"", -1, &s, nullptr);
    FILE* f = std::fopen(salida.c_str(), "wb");
    std::string linea;
    const int n = sqlite3_column_count(s);
    for (int i = 0; i < n; ++i) {
      linea += sqlite3_column_name(s, i);
      linea += '\t';
    }
    linea += "\r\n";
    std::fwrite(linea.data(), 1, linea.size(), f);
    while (sqlite3_step(s) == SQLITE_ROW) {
      linea.clear();
      for (int i = 0; i < n; ++i) {
        const auto* t = reinterpret_cast<const unsigned char*>(sqlite3_column_text(s, i));
        const int bytes = sqlite3_column_bytes(s, i);
        for (int k = 0; k < bytes; ++k) {
          const unsigned char c = t[k];
          if (c < 0x80) {
            linea += static_cast<char>(c);
          } else if ((c & 0xE0) == 0xC0 && k + 1 < bytes) {
            const unsigned u = ((c & 0x1Fu) << 6) | (t[k + 1] & 0x3Fu);
            linea += u <= 0xFF ? static_cast<char>(u) : '?';
            ++k;
          } else {
            linea += '?';
          }
        }
        linea += '\t';
      }
      linea += "\r\n";
      std::fwrite(linea.data(), 1, linea.size(), f);
    }
    std::fclose(f);
    sqlite3_finalize(s);
    sqlite3_close(db);
  }
}

double CpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

void BM_Exportar_Tabla(benchmark::State& state) {
  for (auto _ : state) Exportar(Tabla());
  state.SetItemsProcessed(state.iterations() * kFilas);
}

void BM_Lectura_Directa(benchmark::State& state) {
  for (auto _ : state) Directa(Tabla());
  state.SetItemsProcessed(state.iterations() * kFilas);
}

// Both ways one after the other in each iteration, in turns, so that a busy
// machine weighs on both alike: "ratio" is the export's processor time over the
// bare read's, the median of the iterations.
void BM_Proporcion(benchmark::State& state) {
  std::vector<double> proporciones;
  bool exportarPrimero = true;
  for (auto _ : state) {
    // Each goes first every other time.
    double exportar = 0;
    double directa = 0;
    for (int vez = 0; vez < 2; ++vez) {
      const bool toca = (vez == 0) == exportarPrimero;
      const double t0 = CpuSeconds();
      if (toca) {
        Exportar(Tabla());
      } else {
        Directa(Tabla());
      }
      (toca ? exportar : directa) = CpuSeconds() - t0;
    }
    exportarPrimero = !exportarPrimero;
    proporciones.push_back(exportar / directa);
  }
  std::sort(proporciones.begin(), proporciones.end());
  state.counters["ratio"] = proporciones[proporciones.size() / 2];
}

}  // namespace

BENCHMARK(BM_Exportar_Tabla)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Lectura_Directa)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Proporcion)->Unit(benchmark::kMillisecond)->Iterations(7);
int main(int argc, char** argv) {
  // The table is made before any timing starts.
  Tabla();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
