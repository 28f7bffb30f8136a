// The database layer against bare SQLite on a table shaped like the events
// table (a dozen columns: ids, RP text, dates, codes, numbers, a remark).
// Every benchmark runs once first, unmeasured (a warm-up: the first work of
// the program would otherwise run slower and flatter ratios taken against
// it); run with --benchmark_repetitions and take the medians.
//
// Reading every field of 1,000,000 rows: through a snapshot (goal: within
// 1.1 times the bare sqlite3_step loop over the same query in the same run)
// and through a dynaset (goal: within 1.2 times), in row-id order (/0/…) and
// in the order of the farm-RP-date index (/1/…).
// - BM_BareStep/q/0 reads each column with sqlite3_column_type and the
//   matching sqlite3_column_int64/double/text (+bytes): text and dates as
//   their bytes. BM_BareStep/q/1 also turns each text into a QString (what
//   the layer hands back), still leaving dates as text.
// - BM_Snapshot and BM_Dynaset /q/0 read every field as a QVariant
//   (Recordset::Value: a QString for a text, a vb::Date for a date);
//   /q/1 read it through the typed accessor of its field's type
//   (IntValue, DoubleValue, TextValue, DateValue …; a Null as the default).
//   The counter bytes_per_row is the memory the result set holds per row.
// Find on a 100,000-row dynaset in the farm-RP-date order (BM_DynasetFind):
// goal for an equality on an indexed column 0.1 ms; any criterion no worse
// than one pass over the dynaset's rows (BM_DynasetPass).
// A full read of that dynaset after a write (BM_ReadAfterWrite): to another
// table, as fast as without one; to its own table, only the rows changed
// are read again.
// Seek on a table result set: goal under 0.1 ms.

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QFile>
#include <QTemporaryDir>
#include <random>

#include "common/dao/database.h"

namespace {

constexpr int kRows = 1'000'000;
constexpr int kSmallRows = 100'000;

const char* const kQueries[] = {
    "SELECT * FROM Eventos",
    "SELECT * FROM Eventos ORDER BY N_Tambo, RP, Fecha_Evento, Cod_Evento",
};

const char* kColumns = R"((
  N_Evento INTEGER PRIMARY KEY AUTOINCREMENT,
  N_Entidad SMALLINT NOT NULL,
  N_Productor SMALLINT NOT NULL,
  N_Tambo SMALLINT NOT NULL,
  RP TEXT(12) NOT NULL,
  Fecha_Evento DATE NOT NULL,
  Cod_Evento SMALLINT NOT NULL,
  Cod_Comentario SMALLINT,
  Dato_1 INTEGER,
  Dato_2 DOUBLE,
  Observaciones TEXT(50),
  Fecha_Alta DATETIME
))";

// The indexes of the 100,000-row table, and a table of notes for writes
// that do not touch it.
void AddSmallTableIndexes(dao::Database& db) {
  db.Execute(QStringLiteral("CREATE INDEX IF NOT EXISTS Eventos_Tambo_Orden "
                            "ON Eventos_Tambo (N_Tambo, RP, Fecha_Evento, Cod_Evento)"));
  db.Execute(QStringLiteral("CREATE INDEX IF NOT EXISTS Eventos_Tambo_RP ON Eventos_Tambo (RP)"));
  db.Execute(QStringLiteral("CREATE TABLE IF NOT EXISTS Notas (Id INTEGER PRIMARY KEY, Texto TEXT)"));
}

// The benchmark database, made once per run in a temporary folder, or kept
// in the file BENCH_DAO_FILE names (made there when missing).
const QString& BenchFile() {
  static QTemporaryDir dir;
  static const QString path = [] {
    QString file = qEnvironmentVariable("BENCH_DAO_FILE");
    if (file.isEmpty()) file = dir.filePath(QStringLiteral("bench.db"));
    if (QFile::exists(file)) {
      dao::Database db = dao::DefaultWorkspace().OpenDatabase(file);
      AddSmallTableIndexes(db);
      return file;
    }
    dao::Database db = dao::DefaultWorkspace().CreateDatabase(file);
    db.Execute(QStringLiteral("CREATE TABLE Eventos ") + QString::fromLatin1(kColumns));
    db.Execute(QStringLiteral("CREATE TABLE Eventos_Tambo ") + QString::fromLatin1(kColumns));
    db.Execute(QStringLiteral("CREATE INDEX Eventos_Orden ON Eventos (N_Tambo, RP, Fecha_Evento, Cod_Evento)"));
    std::mt19937 rng(20240315);
    static const int kCodes[] = {0, 2, 2, 2, 3, 4, 5, 5, 9, 11, 12, 15, 16, 100};
    static const char* kRemarks[] = {"Servicio con toro 1234", "Tacto positivo", "Mastitis", "Parto normal"};
    db.BeginTrans();
    for (int i = 0; i < kRows; ++i) {
      const int tambo = 1 + int(rng() % 20);
      const QDate date = QDate(2010, 1, 1).addDays(rng() % 5000);
      const QVariant remark = rng() % 10 < 3 ? QVariant(QString::fromLatin1(kRemarks[rng() % 4])) : QVariant();
      db.Execute(QStringLiteral("INSERT INTO Eventos (N_Entidad, N_Productor, N_Tambo, RP, Fecha_Evento, Cod_Evento, "
                                "Cod_Comentario, Dato_1, Dato_2, Observaciones, Fecha_Alta) "
                                "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                 {1 + tambo % 3, 1 + tambo % 5, tambo, QString::number(1000 + rng() % 2000), date,
                  kCodes[rng() % 14], int(rng() % 20), int(rng() % 100000), (rng() % 100000) / 7.0, remark,
                  QDateTime(date.addDays(rng() % 3), QTime(rng() % 24, rng() % 60, 0))});
    }
    db.Execute(QStringLiteral("INSERT INTO Eventos_Tambo SELECT * FROM Eventos WHERE N_Evento <= ?"), {kSmallRows});
    db.CommitTrans();
    AddSmallTableIndexes(db);
    db.Close();
    return file;
  }();
  return path;
}

dao::Database& BenchDatabase() {
  static dao::Database db = dao::DefaultWorkspace().OpenDatabase(BenchFile());
  return db;
}

void BM_BareStep(benchmark::State& state) {
  const bool makeText = state.range(1) == 1;
  sqlite3* db = nullptr;
  sqlite3_open_v2(BenchFile().toUtf8().constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
  for (auto _ : state) {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, kQueries[state.range(0)], -1, &st, nullptr);
    const int columns = sqlite3_column_count(st);
    std::vector<char> isText(columns);
    for (int c = 0; c < columns; ++c) isText[c] = QByteArray(sqlite3_column_decltype(st, c)).startsWith("TEXT");
    qint64 sum = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
      for (int c = 0; c < columns; ++c) {
        switch (sqlite3_column_type(st, c)) {
          case SQLITE_INTEGER: sum += sqlite3_column_int64(st, c); break;
          case SQLITE_FLOAT: sum += qint64(sqlite3_column_double(st, c)); break;
          case SQLITE_TEXT: {
            const char* text = reinterpret_cast<const char*>(sqlite3_column_text(st, c));
            const int bytes = sqlite3_column_bytes(st, c);
            if (makeText && isText[c]) {
              const QString s = QString::fromUtf8(text, bytes);
              sum += s.size();
              benchmark::DoNotOptimize(s);
            } else {
              sum += *text + bytes;
            }
            break;
          }
          default: break;
        }
      }
    }
    sqlite3_finalize(st);
    benchmark::DoNotOptimize(sum);
  }
  sqlite3_close(db);
  state.SetItemsProcessed(state.iterations() * kRows);
}

// Reads every field of every row from the current one on, as a QVariant
// or through the typed accessor of the field's type; false when a field is
// of a type the benchmark does not read.
bool ReadRows(dao::Recordset& rs, bool typed, qint64* sum) {
  const int columns = rs.FieldCount();
  std::vector<dao::DataType> types;
  for (int c = 0; c < columns; ++c) types.push_back(rs.FieldAt(c).type);
  for (; !rs.Eof(); rs.MoveNext()) {
    for (int c = 0; c < columns; ++c) {
      if (!typed) {
        const QVariant v = rs.Value(c);
        *sum += v.isValid();
        benchmark::DoNotOptimize(v);
        continue;
      }
      switch (types[c]) {
        case dao::DataType::Byte:
        case dao::DataType::Integer:
        case dao::DataType::Long: *sum += rs.IntValue(c); break;
        case dao::DataType::Double: *sum += qint64(rs.DoubleValue(c)); break;
        case dao::DataType::Date: *sum += qint64(rs.DateValue(c).serial); break;
        case dao::DataType::Text: {
          const QString s = rs.TextValue(c);
          *sum += s.size();
          benchmark::DoNotOptimize(s);
          break;
        }
        default: return false;
      }
    }
  }
  return true;
}

// Every field of every row, as a QVariant or through the typed accessor of
// the field's type.
void ReadEveryField(benchmark::State& state, dao::RecordsetType type) {
  dao::Database& db = BenchDatabase();
  const bool typed = state.range(1) == 1;
  size_t held = 0;
  for (auto _ : state) {
    dao::Recordset rs = db.OpenRecordset(QString::fromLatin1(kQueries[state.range(0)]), type);
    held = rs.HeldBytes();
    qint64 sum = 0;
    if (!ReadRows(rs, typed, &sum)) {
      state.SkipWithError("a field type the benchmark does not read");
      return;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kRows);
  state.counters["bytes_per_row"] = double(held) / kRows;
}

void BM_Snapshot(benchmark::State& state) { ReadEveryField(state, dao::RecordsetType::Snapshot); }
void BM_Dynaset(benchmark::State& state) { ReadEveryField(state, dao::RecordsetType::Dynaset); }

constexpr char kSmallOrdered[] = "SELECT * FROM Eventos_Tambo ORDER BY N_Tambo, RP, Fecha_Evento, Cod_Evento";

dao::Recordset OpenSmall() {
  return BenchDatabase().OpenRecordset(QString::fromLatin1(kSmallOrdered), dao::RecordsetType::Dynaset);
}

// Searches of the 100,000-row dynaset of a farm's events, opened in the
// order the program keeps them:
//   /0 FindFirst "N_Evento = ?" (the row-id key), a random one
//   /1 FindFirst "RP = ?", a random RP (50 rows each)
//   /2 FindFirst "[N_Tambo] = ?", a random farm (5,000 rows each)
//   /3 FindNext "[N_Tambo] = ?" through a farm's rows (FindFirst at the end)
//   /4 FindNext "Observaciones Like ?" with "*parto*" (one row in 13)
//   /5 FindFirst "Observaciones Like ?" that no row meets: a whole pass
//   /6 FindFirst "RP = ? Or RP = ?" (one random RP twice): a criterion no
//      index serves, as the first search of a field: a pass up to the match
//   /7 the second search of a field ("RP = ?", on a dynaset just opened),
//      which makes the field's index
void BM_DynasetFind(benchmark::State& state) {
  const int which = static_cast<int>(state.range(0));
  dao::Recordset rs = OpenSmall();
  std::mt19937 rng(7);
  auto rp = [&] { return QVariant(QString::number(1000 + rng() % 2000)); };
  const QString byRp = QStringLiteral("RP = ?"), byTambo = QStringLiteral("[N_Tambo] = ?");
  const QString like = QStringLiteral("Observaciones Like ?");
  int tambo = 1;
  for (auto _ : state) {
    switch (which) {
      case 0: rs.FindFirst(QStringLiteral("N_Evento = ?"), {int(1 + rng() % kSmallRows)}); break;
      case 1: rs.FindFirst(byRp, {rp()}); break;
      case 2: rs.FindFirst(byTambo, {int(1 + rng() % 20)}); break;
      case 3:
        rs.FindNext(byTambo, {tambo});
        if (rs.NoMatch()) rs.FindFirst(byTambo, {tambo = 1 + tambo % 20});
        break;
      case 4:
        rs.FindNext(like, {QStringLiteral("*parto*")});
        if (rs.NoMatch()) rs.FindFirst(like, {QStringLiteral("*parto*")});
        break;
      case 5: rs.FindFirst(like, {QStringLiteral("*nada*")}); break;
      case 6: {
        const QVariant v = rp();
        rs.FindFirst(QStringLiteral("RP = ? Or RP = ?"), {v, v});
        break;
      }
      default: {
        state.PauseTiming();
        rs = OpenSmall();
        rs.FindFirst(byRp, {rp()});
        state.ResumeTiming();
        rs.FindFirst(byRp, {rp()});
        break;
      }
    }
    benchmark::DoNotOptimize(rs.NoMatch());
  }
  if (which != 5 && rs.NoMatch()) state.SkipWithError("no match");
}

// One pass over the rows of the 100,000-row dynaset, open already: every
// field of every row through the typed accessors.
void BM_DynasetPass(benchmark::State& state) {
  dao::Recordset rs = OpenSmall();
  for (auto _ : state) {
    rs.MoveFirst();
    qint64 sum = 0;
    ReadRows(rs, true, &sum);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kSmallRows);
}

// A full read of the 100,000-row dynaset after a write (not measured):
//   /0 none, /1 a row added to another table, /2 one row of its own table
//   changed, /3 a hundred rows of its own table changed.
void BM_ReadAfterWrite(benchmark::State& state) {
  dao::Database& db = BenchDatabase();
  dao::Recordset rs = OpenSmall();
  std::mt19937 rng(3);
  for (auto _ : state) {
    state.PauseTiming();
    switch (state.range(0)) {
      case 1: db.Execute(QStringLiteral("INSERT INTO Notas (Texto) VALUES (?)"), {QStringLiteral("nota")}); break;
      case 2:
        db.Execute(QStringLiteral("UPDATE Eventos_Tambo SET Dato_1 = Dato_1 + 1 WHERE N_Evento = ?"),
                   {int(1 + rng() % kSmallRows)});
        break;
      case 3: {
        const int first = int(1 + rng() % (kSmallRows - 1000));
        db.Execute(QStringLiteral("UPDATE Eventos_Tambo SET Dato_1 = Dato_1 + 1 "
                                  "WHERE N_Evento >= ? AND N_Evento < ? AND N_Evento % 10 = 0"),
                   {first, first + 1000});
        break;
      }
      default: break;
    }
    rs.MoveFirst();
    state.ResumeTiming();
    qint64 sum = 0;
    ReadRows(rs, true, &sum);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kSmallRows);
}

// Seek on the primary key (/0) and on farm and RP of the events index (/1).
void BM_TableSeek(benchmark::State& state) {
  dao::Recordset rs = BenchDatabase().OpenRecordset(QStringLiteral("Eventos"), dao::RecordsetType::Table);
  rs.SetIndex(state.range(0) == 0 ? QStringLiteral("PrimaryKey") : QStringLiteral("Eventos_Orden"));
  std::mt19937 rng(11);
  for (auto _ : state) {
    if (state.range(0) == 0) rs.Seek(QStringLiteral("="), {int(1 + rng() % kRows)});
    else rs.Seek(QStringLiteral("="), {int(1 + rng() % 20), QString::number(1000 + rng() % 2000)});
    benchmark::DoNotOptimize(rs.Value(4));
  }
  if (rs.NoMatch()) state.SkipWithError("no match");
}

}  // namespace

// Query × (bare: bytes or QString; layer: QVariant or typed).
BENCHMARK(BM_BareStep)->ArgsProduct({{0, 1}, {0, 1}})->Unit(benchmark::kMillisecond)->MinTime(1)->MinWarmUpTime(0.01);
BENCHMARK(BM_Snapshot)->ArgsProduct({{0, 1}, {0, 1}})->Unit(benchmark::kMillisecond)->MinTime(1)->MinWarmUpTime(0.01);
BENCHMARK(BM_Dynaset)->ArgsProduct({{0, 1}, {0, 1}})->Unit(benchmark::kMillisecond)->MinTime(1)->MinWarmUpTime(0.01);
BENCHMARK(BM_DynasetFind)->DenseRange(0, 6)->Unit(benchmark::kMicrosecond)->MinWarmUpTime(0.1);
BENCHMARK(BM_DynasetFind)->Arg(7)->Unit(benchmark::kMillisecond)->MinTime(0.2)->MinWarmUpTime(0.01);
BENCHMARK(BM_DynasetPass)->Unit(benchmark::kMillisecond)->MinWarmUpTime(0.1);
BENCHMARK(BM_ReadAfterWrite)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->MinTime(0.5)->MinWarmUpTime(0.01);
BENCHMARK(BM_TableSeek)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->MinWarmUpTime(0.1);

BENCHMARK_MAIN();
