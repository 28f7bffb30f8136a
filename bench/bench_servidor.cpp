// The database layer on a PostgreSQL server against bare libpq, over the
// server's Unix socket, on a table shaped like the events table (100,000
// rows). The server is the one the variables CORVANEL_TEST_PGHOST,
// CORVANEL_TEST_PGPORT and CORVANEL_TEST_PGUSER name (tools/test_server.sh
// starts a throwaway one); the benchmark makes a database of its own there
// and drops it at the end.
//
// - BM_ServerBare: one query, every cell read with PQgetvalue and turned
//   into what the layer hands back (a number, a QString; dates left as
//   text): the floor.
// - BM_ServerReadRows: the same query through Database::ReadRows, every
//   cell a QVariant of its field's type (dates as vb::Date). Goal: within
//   1.3 times BM_ServerBare.
// - BM_FileReadRows: the same rows from a database file through
//   Database::ReadRows, for the ratio of the two engines.
// - BM_ServerSnapshot / BM_FileSnapshot: the same query opened as a result
//   set (a snapshot) and every field read through the typed accessor of
//   its type (IntValue, DoubleValue, TextValue, DateValue). Goal on the
//   server: within 1.3 times BM_ServerBare.
// - BM_ServerDynaset / BM_FileDynaset: the same as a dynaset (a keyset of
//   the table's rows that may be written). Goal on the server: within 1.3
//   times BM_ServerBare.
// - BM_ServerFind / BM_FileFind: one row found by an equality on an
//   indexed column (RP and farm), as a statement.
// - BM_ServerDynasetFind / BM_FileDynasetFind: FindFirst of a random RP on
//   an open dynaset of the rows (its held rows searched, not the server).

#include <benchmark/benchmark.h>
#include <libpq-fe.h>

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <cstdlib>
#include <random>

#include "common/dao/copy.h"
#include "common/dao/database.h"
#include "common/dao/recordset.h"
#include "common/dao/server.h"
#include "common/dao/transaction.h"
#include "common/platform/vb_variant.h"

namespace {

constexpr int kRows = 100'000;
const QString kQuery = QStringLiteral(
    "SELECT N_Evento, N_Entidad, N_Productor, N_Tambo, RP, Fecha_Evento, Cod_Evento, Cod_Comentario, Dato_1, "
    "Dato_2, Observaciones, Fecha_Alta FROM Eventos ORDER BY N_Evento");

struct Bench {
  QTemporaryDir dir;
  dao::ServerAddress server;
  dao::Database admin, onServer, file;
  bool ready = false;

  Bench() {
    const QString host = qEnvironmentVariable("CORVANEL_TEST_PGHOST");
    if (host.isEmpty()) return;
    server.host = host;
    server.port = qEnvironmentVariableIntValue("CORVANEL_TEST_PGPORT");
    server.user = qEnvironmentVariable("CORVANEL_TEST_PGUSER");
    server.database = QStringLiteral("postgres");
    admin = dao::DefaultWorkspace().OpenServerDatabase(server);
    server.database = QStringLiteral("banco_%1").arg(QRandomGenerator::global()->generate(), 0, 16);
    admin.Execute(QStringLiteral("CREATE DATABASE ") + server.database);
    file = dao::DefaultWorkspace().CreateDatabase(dir.filePath(QStringLiteral("bench.db")));
    file.ExecuteScript(QStringLiteral(
        "CREATE TABLE Eventos (N_Evento INTEGER PRIMARY KEY AUTOINCREMENT, N_Entidad SMALLINT NOT NULL, "
        "N_Productor SMALLINT NOT NULL, N_Tambo SMALLINT NOT NULL, RP TEXT(12) NOT NULL, Fecha_Evento DATE NOT "
        "NULL, Cod_Evento SMALLINT NOT NULL, Cod_Comentario SMALLINT, Dato_1 INTEGER, Dato_2 DOUBLE, "
        "Observaciones TEXT(50), Fecha_Alta DATETIME);"
        "CREATE INDEX Eventos_RP ON Eventos (N_Tambo, RP);"));
    std::mt19937 random(7);
    dao::RunInTransaction(file, [&] {
      dao::PreparedStatement insert = file.Prepare(QStringLiteral(
          "INSERT INTO Eventos (N_Entidad, N_Productor, N_Tambo, RP, Fecha_Evento, Cod_Evento, Cod_Comentario, "
          "Dato_1, Dato_2, Observaciones, Fecha_Alta) VALUES (1, 1, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
      for (int i = 0; i < kRows; ++i) {
        const int day = static_cast<int>(random() % 3000);
        insert.Run({1 + i % 20, QString::number(1000 + i % 5000),
                    QDate(2015, 1, 1).addDays(day).toString(Qt::ISODate), static_cast<int>(random() % 30),
                    i % 3 ? QVariant(static_cast<int>(random() % 10)) : vb::Null(), static_cast<int>(random()),
                    (random() % 1000) / 10.0, i % 5 ? QVariant(QStringLiteral("observación %1").arg(i)) : vb::Null(),
                    QStringLiteral("2024-03-15 10:20:00")});
      }
    });
    onServer = dao::DefaultWorkspace().OpenServerDatabase(server);
    dao::CopyDatabase(file, onServer);
    onServer.Execute(QStringLiteral("CREATE INDEX eventos_rp ON Eventos (N_Tambo, RP)"));
    onServer.Execute(QStringLiteral("ANALYZE"));
    ready = true;
  }
  ~Bench() {
    if (!ready) return;
    onServer.Close();
    admin.Execute(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(server.database));
  }
};

Bench& TheBench() {
  static Bench bench;
  return bench;
}

void BM_ServerBare(benchmark::State& state) {
  Bench& b = TheBench();
  if (!b.ready) return state.SkipWithError("sin servidor (CORVANEL_TEST_PGHOST)");
  const QByteArray conninfo = QStringLiteral("host=%1 port=%2 dbname=%3 user=%4")
                                  .arg(b.server.host)
                                  .arg(b.server.port)
                                  .arg(b.server.database, b.server.user)
                                  .toUtf8();
  PGconn* c = PQconnectdb(conninfo.constData());
  const QByteArray sql = kQuery.toLower().toUtf8();
  for (auto _ : state) {
    PGresult* r = PQexecParams(c, sql.constData(), 0, nullptr, nullptr, nullptr, nullptr, 0);
    const int rows = PQntuples(r), columns = PQnfields(r);
    qint64 sum = 0;
    for (int i = 0; i < rows; ++i)
      for (int j = 0; j < columns; ++j) {
        if (PQgetisnull(r, i, j)) continue;
        const char* v = PQgetvalue(r, i, j);
        switch (j) {
          case 4:
          case 5:
          case 10:
          case 11: sum += QString::fromUtf8(v, PQgetlength(r, i, j)).size(); break;
          case 9: sum += static_cast<qint64>(std::strtod(v, nullptr)); break;
          default: sum += std::atoll(v); break;
        }
      }
    benchmark::DoNotOptimize(sum);
    PQclear(r);
  }
  PQfinish(c);
  state.SetItemsProcessed(state.iterations() * kRows);
}

void ReadRows(benchmark::State& state, dao::Database& db) {
  for (auto _ : state) {
    qint64 n = 0;
    db.ReadRows(kQuery, {}, [&](const QVariantList& row) { n += row.size(); });
    benchmark::DoNotOptimize(n);
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}

void TypedReads(benchmark::State& state, dao::Database& db, dao::RecordsetType type) {
  for (auto _ : state) {
    dao::Recordset rs = db.OpenRecordset(kQuery, type);
    qint64 sum = 0;
    for (; !rs.Eof(); rs.MoveNext()) {
      for (int j : {0, 1, 2, 3, 6, 7, 8}) sum += rs.IntValue(j);
      sum += static_cast<qint64>(rs.DoubleValue(9));
      for (int j : {4, 10}) sum += rs.TextValue(j).size();
      for (int j : {5, 11}) sum += static_cast<qint64>(rs.DateValue(j).serial);
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}

void DynasetFind(benchmark::State& state, dao::Database& db) {
  dao::Recordset rs = db.OpenRecordset(kQuery, dao::RecordsetType::Dynaset);
  std::mt19937 random(11);
  for (auto _ : state) {
    rs.FindFirst(QStringLiteral("RP = ?"), {QString::number(1000 + random() % 5000)});
    benchmark::DoNotOptimize(rs.NoMatch());
  }
}

void Find(benchmark::State& state, dao::Database& db) {
  int i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(db.Scalar(QStringLiteral("SELECT N_Evento FROM Eventos WHERE N_Tambo = ? AND RP = ?"),
                                       {1 + i % 20, QString::number(1000 + (i * 37) % 5000)}));
    ++i;
  }
}

void Snapshots(benchmark::State& state, dao::Database& db) { TypedReads(state, db, dao::RecordsetType::Snapshot); }
void Dynasets(benchmark::State& state, dao::Database& db) { TypedReads(state, db, dao::RecordsetType::Dynaset); }

// One measure on the server's database or on the file's.
template <void (*Run)(benchmark::State&, dao::Database&), bool kServer>
void OnEngine(benchmark::State& state) {
  Bench& b = TheBench();
  if (!b.ready) return state.SkipWithError("sin servidor (CORVANEL_TEST_PGHOST)");
  Run(state, kServer ? b.onServer : b.file);
}
void BM_ServerReadRows(benchmark::State& state) { OnEngine<ReadRows, true>(state); }
void BM_FileReadRows(benchmark::State& state) { OnEngine<ReadRows, false>(state); }
void BM_ServerSnapshot(benchmark::State& state) { OnEngine<Snapshots, true>(state); }
void BM_FileSnapshot(benchmark::State& state) { OnEngine<Snapshots, false>(state); }
void BM_ServerDynaset(benchmark::State& state) { OnEngine<Dynasets, true>(state); }
void BM_FileDynaset(benchmark::State& state) { OnEngine<Dynasets, false>(state); }
void BM_ServerFind(benchmark::State& state) { OnEngine<Find, true>(state); }
void BM_FileFind(benchmark::State& state) { OnEngine<Find, false>(state); }
void BM_ServerDynasetFind(benchmark::State& state) { OnEngine<DynasetFind, true>(state); }
void BM_FileDynasetFind(benchmark::State& state) { OnEngine<DynasetFind, false>(state); }

}  // namespace

BENCHMARK(BM_ServerBare)->Unit(benchmark::kMillisecond)->MinWarmUpTime(0.1);
BENCHMARK(BM_ServerReadRows)->Unit(benchmark::kMillisecond)->MinWarmUpTime(0.1);
BENCHMARK(BM_FileReadRows)->Unit(benchmark::kMillisecond)->MinWarmUpTime(0.1);
BENCHMARK(BM_ServerSnapshot)->Unit(benchmark::kMillisecond)->MinWarmUpTime(0.1);
BENCHMARK(BM_FileSnapshot)->Unit(benchmark::kMillisecond)->MinWarmUpTime(0.1);
BENCHMARK(BM_ServerDynaset)->Unit(benchmark::kMillisecond)->MinWarmUpTime(0.1);
BENCHMARK(BM_FileDynaset)->Unit(benchmark::kMillisecond)->MinWarmUpTime(0.1);
BENCHMARK(BM_ServerFind)->Unit(benchmark::kMicrosecond)->MinWarmUpTime(0.1);
BENCHMARK(BM_FileFind)->Unit(benchmark::kMicrosecond)->MinWarmUpTime(0.1);
BENCHMARK(BM_ServerDynasetFind)->Unit(benchmark::kMicrosecond)->MinWarmUpTime(0.1);
BENCHMARK(BM_FileDynasetFind)->Unit(benchmark::kMicrosecond)->MinWarmUpTime(0.1);

BENCHMARK_MAIN();
