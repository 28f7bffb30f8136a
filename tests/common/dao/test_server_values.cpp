// The values a server's rows give, which come in binary form to the result
// sets: each reads exactly as the same row given in text form does (the
// numbers, the dates kept as text, Nulls, bytes), stored values a field
// cannot hold included, and computed columns of every type.

#include <cmath>
#include <cstring>
#include <limits>
#include <numeric>

#include "common/dao/pg_connection.h"
#include "common/dao/recordset.h"
#include "common/platform/vb_date.h"
#include "common/platform/vb_variant.h"
#include "server_fixture.h"

using dao::DataType;
using dao::RecordsetType;
using dao::RowStore;
using dao_test::ServerTest;

namespace {

// A table with a field of every kind the schema uses.
void MakeKinds(dao::Database& db) {
  dao::TableDef t = dao_test::TableOf(
      "Tipos", {{"Id", DataType::Long},       {"Octeto", DataType::Byte},     {"Corto", DataType::Integer},
                {"Largo", DataType::Long},    {"Grande", DataType::BigInt},   {"Simple", DataType::Single},
                {"Doble", DataType::Double},  {"Moneda", DataType::Currency}, {"Si", DataType::Boolean},
                {"Fecha", DataType::Date},    {"Texto", DataType::Text},      {"Memo", DataType::Memo},
                {"Bytes", DataType::LongBinary}});
  db.CreateTable(t);
}

QVariant DateOf(const char* iso) {
  double serial = 0;
  EXPECT_TRUE(dao::ParseStoredDate(QString::fromLatin1(iso), &serial)) << iso;
  return QVariant::fromValue(vb::Date(serial));
}

struct ValueCase {
  const char* field;
  QVariant stored;  // bound as a parameter
  QVariant read;    // what the field reads
};

std::vector<ValueCase> ValueCases() {
  const QByteArray zeros("\0\x01\0\xff", 4);
  const QString plain = QStringLiteral("ñandú € 😀 \"x\"");
  return {
      {"Octeto", 0, 0},
      {"Octeto", 255, 255},
      {"Corto", -32768, -32768},
      {"Largo", std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::min()},
      {"Largo", std::numeric_limits<qint32>::max(), std::numeric_limits<qint32>::max()},
      {"Grande", Q_INT64_C(9007199254740993), Q_INT64_C(9007199254740993)},
      {"Grande", Q_INT64_C(-9223372036854775807), Q_INT64_C(-9223372036854775807)},
      {"Grande", 5, 5},
      {"Simple", 15.2, static_cast<double>(15.2f)},
      {"Simple", -3.4e38, static_cast<double>(-3.4e38f)},
      {"Simple", 1e-40, static_cast<double>(1e-40f)},
      {"Doble", 0.1 + 0.2, 0.1 + 0.2},
      {"Doble", -1.2345678901234567e300, -1.2345678901234567e300},
      {"Doble", 4.9406564584124654e-324, 4.9406564584124654e-324},
      {"Doble", 123456789.123456789, 123456789.123456789},
      {"Doble", 100.0, 100.0},
      {"Moneda", 922337203685477.5, 922337203685477.5},
      {"Si", true, true},
      {"Si", false, false},
      {"Fecha", DateOf("1850-03-01"), DateOf("1850-03-01")},
      {"Fecha", DateOf("1899-12-30"), DateOf("1899-12-30")},
      {"Fecha", DateOf("9999-12-31 23:59:59"), DateOf("9999-12-31 23:59:59")},
      {"Fecha", DateOf("2024-02-29 06:30:00"), DateOf("2024-02-29 06:30:00")},
      {"Texto", QStringLiteral(""), QStringLiteral("")},
      {"Texto", plain, plain},
      {"Memo", QString(5000, u'ü'), QString(5000, u'ü')},
      {"Bytes", zeros, zeros},
      {"Bytes", QByteArray(), QByteArray()},
  };
}

// Two values alike in kind and in every bit (a negative zero, a NaN).
void ExpectSame(const QVariant& read, const QVariant& expected, const QString& where) {
  SCOPED_TRACE(where.toStdString());
  ASSERT_EQ(read.metaType(), expected.metaType());
  if (expected.metaType().id() == QMetaType::Double) {
    const double a = read.toDouble(), b = expected.toDouble();
    EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0) << a << " vs " << b;
  } else if (expected.metaType() == QMetaType::fromType<vb::Date>()) {
    EXPECT_EQ(read.value<vb::Date>().serial, expected.value<vb::Date>().serial);
  } else {
    EXPECT_EQ(read, expected);
  }
}

// Cells of two stores alike: the same kind and payload.
void ExpectSameCells(const RowStore& a, const RowStore& b, const QString& what) {
  ASSERT_EQ(a.rows(), b.rows()) << what.toStdString();
  for (qint64 r = 0; r < a.rows(); ++r)
    for (int c = 0; c < a.columns(); ++c) {
      SCOPED_TRACE(QStringLiteral("%1, row %2, column %3").arg(what).arg(r).arg(c).toStdString());
      const RowStore::Cell x = a.At(r, c), y = b.At(r, c);
      ASSERT_EQ(x.kind(), y.kind());
      switch (x.kind()) {
        case RowStore::kInt: EXPECT_EQ(x.whole(), y.whole()); break;
        case RowStore::kDouble:
        case RowStore::kDate: {
          const double p = x.number(), q = y.number();
          EXPECT_EQ(std::memcmp(&p, &q, sizeof p), 0) << p << " vs " << q;
          break;
        }
        case RowStore::kText:
        case RowStore::kBlob:
        case RowStore::kDamaged: {
          const auto [p, n] = x.bytes();
          const auto [q, m] = y.bytes();
          EXPECT_EQ(QByteArray(p, n), QByteArray(q, m));
          break;
        }
        default: break;
      }
    }
}

// The rows of `sql` as a result set keeps them, given in text form and in
// binary form: alike, cell by cell.
void ExpectBothFormsAlike(dao::PgConnection& server, const QString& sql) {
  int parameters = 0;
  const QByteArray text = dao::TranslateForServer(sql, &parameters);
  const dao::PgResult asText = server.Run(text, parameters, {}, dao::SqlOp::Read);
  const dao::PgResult asBinary = server.Run(text, parameters, {}, dao::SqlOp::Read, true);
  ASSERT_TRUE(PQbinaryTuples(asBinary.get()));
  const std::vector<dao::ColumnType> types = server.ColumnTypes(asText.get());
  std::vector<int> columns(types.size());
  std::iota(columns.begin(), columns.end(), 0);
  RowStore fromText, fromBinary;
  fromText.Reset(types);
  fromBinary.Reset(types);
  dao::ResultRows textRows(asText.get(), columns), binaryRows(asBinary.get(), columns);
  for (int i = 0; i < PQntuples(asText.get()); ++i) textRows.Append(i, fromText);
  for (int i = 0; i < PQntuples(asBinary.get()); ++i) binaryRows.Append(i, fromBinary);
  ExpectSameCells(fromText, fromBinary, sql);
}

}  // namespace

// Each kind of field reads back what was stored, in every kind of result set.
TEST_F(ServerTest, EveryKindOfFieldReadsAsStored) {
  MakeKinds(db);
  const std::vector<ValueCase> cases = ValueCases();
  for (const ValueCase& c : cases)
    db.Execute(QStringLiteral("INSERT INTO Tipos (%1) VALUES (?)").arg(QLatin1String(c.field)), {c.stored});
  db.Execute(QStringLiteral("INSERT INTO Tipos (Texto) VALUES (NULL)"));  // a row of Nulls
  for (RecordsetType kind : {RecordsetType::Snapshot, RecordsetType::Dynaset, RecordsetType::Table}) {
    dao::Recordset rs = db.OpenRecordset(
        kind == RecordsetType::Table ? QStringLiteral("Tipos") : QStringLiteral("SELECT * FROM Tipos ORDER BY Id"), kind);
    for (const ValueCase& c : cases) {
      ASSERT_FALSE(rs.Eof());
      const QString field = QLatin1String(c.field);
      ExpectSame(rs.Value(field), c.read, QStringLiteral("%1 = %2").arg(field, c.stored.toString()));
      // The other fields of its row are Null.
      for (int i = 1; i < rs.FieldCount(); ++i) {
        if (rs.FieldAt(i).name.compare(field, Qt::CaseInsensitive) == 0) continue;
        EXPECT_TRUE(vb::IsNull(rs.Value(i))) << rs.FieldAt(i).name.toStdString();
      }
      rs.MoveNext();
    }
    for (int i = 1; i < rs.FieldCount(); ++i) EXPECT_TRUE(vb::IsNull(rs.Value(i)));
  }
}

// Stored values a field cannot hold, Nulls, and columns a statement computes
// (numeric sums and averages, yes/no, counts, texts, Nulls of every type)
// read alike from both forms; a column of a type the layer does not read in
// binary form (a date) comes in text form.
TEST_F(ServerTest, RowsReadAlikeInBinaryAndTextForm) {
  MakeKinds(db);
  for (const ValueCase& c : ValueCases())
    db.Execute(QStringLiteral("INSERT INTO Tipos (%1) VALUES (?)").arg(QLatin1String(c.field)), {c.stored});
  // Each damaged value in a row of its own, written as another program would.
  const char* writes[] = {"Octeto = 300", "Octeto = -1", "Si = 2",  "Si = -1", "Si = 1",
                          "Doble = 'NaN'", "Doble = '-Infinity'", "Simple = 'Infinity'", "Simple = 'NaN'",
                          "Moneda = 1e300", "Moneda = -1e15", "Fecha = 'ayer'", "Fecha = '2024-02-30'", "Texto = ''"};
  for (const char* write : writes) {
    SCOPED_TRACE(write);
    db.Execute(QStringLiteral("INSERT INTO Tipos DEFAULT VALUES"));
    db.Execute(QStringLiteral("UPDATE Tipos SET %1 WHERE Id = (SELECT MAX(Id) FROM Tipos)").arg(QLatin1String(write)));
  }

  std::shared_ptr<dao::PgConnection> server = dao::PgConnection::Open(this->server, false, 2000, true);
  ExpectBothFormsAlike(*server, QStringLiteral("SELECT * FROM Tipos ORDER BY Id"));
  ExpectBothFormsAlike(*server,
                       QStringLiteral("SELECT SUM(Grande), AVG(Largo), SUM(Doble), COUNT(*), MAX(Texto) || 'x', "
                                      "bool_or(Si <> 0), 1.50, -12345678901234567890.0012300, 0.000123, "
                                      "CAST('Infinity' AS numeric), CAST(NULL AS numeric), CAST(NULL AS boolean), "
                                      "CAST('NaN' AS numeric), CAST(12 AS oid), CAST(1e15 AS float8), "
                                      "CAST(0.0001 AS float8), CAST(1e-5 AS float8), CAST(2.5 AS real), "
                                      "CAST('abc' AS char(5)), CAST('nombre' AS name), CAST(0 AS numeric), "
                                      "CAST(-0.5 AS numeric), CAST(10000 AS numeric), CAST(1e20 AS numeric) "
                                      "FROM Tipos"));
  // Numbers of every size in each kind of field as computed columns.
  ExpectBothFormsAlike(*server, QStringLiteral("SELECT Grande, CAST(Grande AS float8), CAST(Doble AS numeric), "
                                               "Doble * 3, Doble + 1 FROM Tipos"));

  // A date column: rows in text form, read as text.
  dao::Recordset hoy = db.OpenRecordset(QStringLiteral("SELECT CURRENT_DATE, Largo FROM Tipos ORDER BY Id"),
                                        RecordsetType::Snapshot);
  EXPECT_EQ(hoy.Value(0).toString(), QDate::currentDate().toString(Qt::ISODate));
}

// The text a double gives is the server's own, for the few readings that
// take it (a value its field cannot hold is kept as it was given).
TEST_F(ServerTest, ADoubleIsWrittenAsTheServerWritesIt) {
  const double values[] = {0.0,     -0.0,   1.0,     100.0,    1e14,   1e15,    123456789012345.6, 999999999999999.0,
                           1234567890123456.0, 1e-4, 1e-5, 0.000123, 1e300, -1.5e-300, 5e-324, 0.1 + 0.2,
                           -2.5,    1e22,   1.7976931348623157e308, std::numeric_limits<double>::infinity(),
                           -std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()};
  std::shared_ptr<dao::PgConnection> server = dao::PgConnection::Open(this->server, false, 2000, true);
  for (double d : values) {
    char text[40];
    const int n = dao::ServerDoubleText(d, text);
    const dao::PgResult r =
        server->Run(QStringLiteral("SELECT CAST(CAST(? AS text) AS float8)"),
                    {std::isnan(d)                  ? QStringLiteral("NaN")
                     : std::isinf(d)                ? QString::fromLatin1(d > 0 ? "Infinity" : "-Infinity")
                     : d == 0 && std::signbit(d)    ? QStringLiteral("-0")
                                                    : QString::number(d, 'g', 17)},
                    dao::SqlOp::Read);
    EXPECT_EQ(QByteArray(text, n), QByteArray(PQgetvalue(r.get(), 0, 0))) << d;
  }
}
