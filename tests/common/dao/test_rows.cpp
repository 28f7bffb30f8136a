// The rows result sets keep and hand back: as QVariants and through the
// typed reads, with Null, conversions and the edit buffer.

#include <cmath>
#include <cstring>
#include <string>

#include "common/dao/values.h"
#include "dao_fixture.h"

using dao::RecordsetType;
using dao_test::DaoTest;
using dao_test::ErrorOf;

namespace {

constexpr RecordsetType kKinds[] = {RecordsetType::Table, RecordsetType::Dynaset, RecordsetType::Snapshot};

const char* KindName(RecordsetType t) {
  return t == RecordsetType::Table ? "table" : t == RecordsetType::Dynaset ? "dynaset" : "snapshot";
}

// The one row a query of constants gives, from a database in memory.
class OneRow {
 public:
  explicit OneRow(const char* sql) {
    sqlite3_open(":memory:", &db_);
    sqlite3_prepare_v2(db_, sql, -1, &st_, nullptr);
    EXPECT_EQ(sqlite3_step(st_), SQLITE_ROW) << sql;
  }
  ~OneRow() {
    sqlite3_finalize(st_);
    sqlite3_close(db_);
  }
  OneRow(const OneRow&) = delete;
  OneRow& operator=(const OneRow&) = delete;
  sqlite3_stmt* get() const { return st_; }

 private:
  sqlite3* db_ = nullptr;
  sqlite3_stmt* st_ = nullptr;
};

}  // namespace

TEST_F(DaoTest, TypedReadsGiveTheFieldsValuesNullAsTheDefault) {
  db.Execute(QStringLiteral("UPDATE Animales SET Hora_Alta = '08:30:00', Peso = 412.5, Activo = 0 WHERE N_Animal = 1"));
  for (RecordsetType kind : kKinds) {
    SCOPED_TRACE(KindName(kind));
    dao::Recordset rs = kind == RecordsetType::Table
                            ? db.OpenRecordset(QStringLiteral("Animales"), kind)
                            : db.OpenRecordset(QStringLiteral("SELECT * FROM Animales ORDER BY N_Animal"), kind);
    auto at = [&](const char* name) { return rs.FieldIndex(QString::fromLatin1(name)); };
    EXPECT_EQ(rs.Int64Value(at("N_Animal")), 1);
    EXPECT_EQ(rs.IntValue(at("N_Tambo")), 1);
    EXPECT_EQ(rs.TextValue(at("RP")), QStringLiteral("100"));
    EXPECT_EQ(rs.TextValue(at("Nombre")), QStringLiteral("Ñata"));
    EXPECT_EQ(rs.DateValue(at("Fecha_Nacimiento")).toQDate(), QDate(2019, 3, 15));
    EXPECT_EQ(rs.DateValue(at("Hora_Alta")).toIsoTime(), QStringLiteral("08:30:00"));
    EXPECT_FALSE(rs.BoolValue(at("Activo")));
    EXPECT_EQ(rs.DoubleValue(at("Peso")), 412.5);
    EXPECT_FALSE(rs.IsNullValue(at("Nombre")));
    // Another kind converts as the program's conversions do.
    EXPECT_EQ(rs.IntValue(at("RP")), 100);
    EXPECT_EQ(rs.DoubleValue(at("RP")), 100.0);
    EXPECT_EQ(rs.TextValue(at("N_Tambo")), QStringLiteral("1"));
    EXPECT_EQ(rs.IntValue(at("Peso")), 412);  // half to even
    EXPECT_EQ(rs.Int64Value(at("Peso")), 412);
    EXPECT_TRUE(rs.BoolValue(at("N_Tambo")));
    EXPECT_EQ(rs.DoubleValue(at("Fecha_Nacimiento")), vb::Date::FromQDate(QDate(2019, 3, 15)).serial);
    // A stored value that does not convert is damaged for that reading: the
    // type's default, told to the handler.
    {
      QStringList told;
      const dao::DamagedValueHandler before =
          dao::SetDamagedValueHandler([&](const dao::DamagedValue& d) { told << d.field; });
      EXPECT_EQ(rs.IntValue(at("Nombre")), 0);
      EXPECT_TRUE(rs.DateValue(at("Nombre")).IsZero());
      dao::SetDamagedValueHandler(before);
      EXPECT_EQ(told, QStringList({QStringLiteral("Nombre"), QStringLiteral("Nombre")}));
    }
    EXPECT_EQ(ErrorOf([&] { rs.IntValue(99); }), vb::err::ItemNotInCollection);

    rs.Move(3);  // N_Animal 4: no name, no birth date, no weight
    ASSERT_EQ(rs.Int64Value(at("N_Animal")), 4);
    EXPECT_TRUE(rs.IsNullValue(at("Nombre")));
    EXPECT_TRUE(rs.Fields(QStringLiteral("Nombre")).IsNull());
    EXPECT_EQ(rs.TextValue(at("Nombre")), QString());
    EXPECT_TRUE(rs.DateValue(at("Fecha_Nacimiento")).IsZero());
    EXPECT_EQ(rs.DoubleValue(at("Peso")), 0.0);
    EXPECT_EQ(rs.IntValue(at("Peso")), 0);
    EXPECT_TRUE(rs.BoolValue(at("Activo")));  // its default

    if (kind != RecordsetType::Snapshot) {
      // While a row is edited the reads show the values given to it.
      rs.Edit();
      rs.SetValue(QStringLiteral("Nombre"), QStringLiteral("Otra"));
      rs.SetValue(QStringLiteral("Peso"), 300);
      EXPECT_EQ(rs.TextValue(at("Nombre")), QStringLiteral("Otra"));
      EXPECT_EQ(rs.DoubleValue(at("Peso")), 300.0);
      EXPECT_TRUE(rs.IsNullValue(at("Fecha_Nacimiento")));
      EXPECT_TRUE(rs.DateValue(at("Fecha_Nacimiento")).IsZero());
      rs.CancelUpdate();
      EXPECT_TRUE(rs.IsNullValue(at("Nombre")));
    }
    rs.MoveLast();
    rs.MoveNext();
    EXPECT_EQ(ErrorOf([&] { rs.IntValue(0); }), vb::err::NoCurrentRecord);
    EXPECT_EQ(ErrorOf([&] { rs.IsNullValue(0); }), vb::err::NoCurrentRecord);
  }
  dao::Recordset big = db.OpenRecordset(QStringLiteral("SELECT 5000000000 AS Grande, 2.5 AS Medio"),
                                        RecordsetType::Snapshot);
  EXPECT_EQ(big.Int64Value(0), 5000000000LL);
  EXPECT_EQ(big.IntValue(0), 0);  // beyond 32 bits: damaged for that reading
  EXPECT_EQ(big.Int64Value(1), 2);  // half to even
}

// Enough rows for more than one run of stored rows, with values that need
// the wide form only from some row on, a text larger than a block of text,
// and a field without a declared type holding every kind of value.
TEST_F(DaoTest, ManyRowsOfEveryKindReadBackAsTheyWereStored) {
  constexpr int kRows = 70'000;
  db.Execute(QStringLiteral("CREATE TABLE Grande (Id INTEGER PRIMARY KEY, Entero BIGINT, Real DOUBLE, "
                            "Fecha DATETIME, Texto TEXT, Cualquiera)"));
  db.Execute(QStringLiteral(
                 "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?1) "
                 "INSERT INTO Grande SELECT i, CASE WHEN i > 68000 THEN (1 << 40) + i ELSE -i END, "
                 "CASE WHEN i >= 50000 AND i % 7 = 0 THEN i + 0.25 ELSE i END, "
                 "printf('%04d-%02d-%02d', 1990 + i % 30, 1 + i % 12, 1 + i % 28) || "
                 "CASE WHEN i % 3 = 0 THEN ' 10:20:30' ELSE '' END, "
                 "CASE WHEN i = 100 THEN replace(hex(zeroblob(750000)), '0', 'x') ELSE 'Texto ' || i END, "
                 "CASE i % 5 WHEN 0 THEN NULL WHEN 1 THEN i WHEN 2 THEN i + 0.5 WHEN 3 THEN 'c' || i "
                 "ELSE zeroblob(3) END FROM n"),
             {kRows});
  for (RecordsetType kind : kKinds) {
    SCOPED_TRACE(KindName(kind));
    dao::Recordset rs = kind == RecordsetType::Table
                            ? db.OpenRecordset(QStringLiteral("Grande"), kind)
                            : db.OpenRecordset(QStringLiteral("SELECT * FROM Grande ORDER BY Id"), kind);
    int wrong = 0;
    qint64 i = 0;
    for (; !rs.Eof(); rs.MoveNext()) {
      ++i;
      const qint64 whole = i > 68000 ? (qint64(1) << 40) + i : -i;
      const double real = i >= 50000 && i % 7 == 0 ? i + 0.25 : double(i);
      const QString date = QStringLiteral("%1-%2-%3%4")
                               .arg(1990 + i % 30)
                               .arg(1 + i % 12, 2, 10, QChar(u'0'))
                               .arg(1 + i % 28, 2, 10, QChar(u'0'))
                               .arg(i % 3 == 0 ? QStringLiteral(" 10:20:30") : QString());
      const QString text = i == 100 ? QString(1'500'000, QChar(u'x')) : QStringLiteral("Texto %1").arg(i);
      QVariant any;
      switch (i % 5) {
        case 0: any = vb::Null(); break;
        case 1: any = int(i); break;
        case 2: any = i + 0.5; break;
        case 3: any = QStringLiteral("c%1").arg(i); break;
        default: any = QByteArray(3, '\0'); break;
      }
      const bool same = rs.Int64Value(0) == i && rs.Value(1).toLongLong() == whole && rs.Int64Value(1) == whole &&
                        rs.Value(2).toDouble() == real && rs.DoubleValue(2) == real &&
                        rs.Value(3).value<vb::Date>() == *vb::Date::FromIso(date) &&
                        rs.DateValue(3) == *vb::Date::FromIso(date) && rs.Value(4).toString() == text &&
                        rs.TextValue(4) == text && rs.Value(5) == any && rs.IsNullValue(5) == vb::IsNull(any);
      if (!same && ++wrong <= 3) ADD_FAILURE() << "row " << i;
    }
    EXPECT_EQ(i, kRows);
    EXPECT_EQ(wrong, 0);
  }
}

// A damaged file may hold anything in a date field: a number, a text or
// bytes that are no date, a date before the year 100. Such a value reads as
// Null, never as a date, and the handler hears of it; the rest of its row
// reads as it is, and the row can be given a date again.
TEST_F(DaoTest, ADateFieldHoldingNoDateReadsAsNull) {
  const char* const stored[] = {"-1e48", "3e6", "45000", "'ayer'", "'0050-01-01'", "x'00ff'"};
  QStringList told;
  const dao::DamagedValueHandler before =
      dao::SetDamagedValueHandler([&](const dao::DamagedValue& d) { told << d.table + u'.' + d.field; });
  for (RecordsetType kind : kKinds) {
    SCOPED_TRACE(KindName(kind));
    for (const char* value : stored) {
      SCOPED_TRACE(value);
      db.Execute(QStringLiteral("UPDATE Animales SET Fecha_Nacimiento = %1 WHERE N_Animal = 2").arg(QLatin1String(value)));
      dao::Recordset rs = kind == RecordsetType::Table
                              ? db.OpenRecordset(QStringLiteral("Animales"), kind)
                              : db.OpenRecordset(QStringLiteral("SELECT * FROM Animales ORDER BY N_Animal"), kind);
      const int fecha = rs.FieldIndex(QStringLiteral("Fecha_Nacimiento"));
      rs.MoveNext();
      told.clear();
      EXPECT_TRUE(vb::IsNull(rs.Value(fecha)));
      EXPECT_TRUE(rs.DateValue(fecha).IsZero());
      EXPECT_EQ(rs.TextValue(fecha), QString());
      EXPECT_TRUE(rs.IsNullValue(fecha));
      EXPECT_EQ(told.size(), 4);
      EXPECT_EQ(told.value(0), QStringLiteral("Animales.Fecha_Nacimiento"));
      EXPECT_EQ(rs.TextValue(rs.FieldIndex(QStringLiteral("Nombre"))), QStringLiteral("nube"));
      if (kind != RecordsetType::Snapshot) {
        rs.Edit();
        EXPECT_TRUE(vb::IsNull(rs.Value(fecha)));
        rs.SetValue(fecha, QDate(2020, 1, 2));
        EXPECT_EQ(rs.DateValue(fecha).toQDate(), QDate(2020, 1, 2));
        rs.Update();
        EXPECT_EQ(rs.DateValue(fecha).toQDate(), QDate(2020, 1, 2));
        EXPECT_EQ(db.Scalar(QStringLiteral("SELECT Fecha_Nacimiento FROM Animales WHERE N_Animal = 2")),
                  QVariant::fromValue(vb::Date::FromQDate(QDate(2020, 1, 2))));
      }
    }
  }
  dao::SetDamagedValueHandler(before);
  db.Execute(QStringLiteral("UPDATE Animales SET Fecha_Nacimiento = 3e6 WHERE N_Animal = 2"));
  EXPECT_TRUE(vb::IsNull(db.Scalar(QStringLiteral("SELECT Fecha_Nacimiento FROM Animales WHERE N_Animal = 2"))));
  // A search over the field meets the row as the text it holds.
  dao::Recordset rs = db.OpenRecordset(QStringLiteral("SELECT * FROM Animales ORDER BY N_Animal"));
  rs.FindFirst(QStringLiteral("Fecha_Nacimiento < ?"), {QDate(2100, 1, 1)});
  EXPECT_EQ(rs.Value(0).toInt(), 1);
  rs.FindNext(QStringLiteral("Fecha_Nacimiento < ?"), {QDate(2100, 1, 1)});
  EXPECT_EQ(rs.Value(0).toInt(), 3);
  // A number out of the range of dates does not go into a date field.
  rs.Edit();
  EXPECT_EQ(ErrorOf([&] { rs.SetValue(QStringLiteral("Fecha_Nacimiento"), 1e300); }), vb::err::DbNumericOverflow);
  EXPECT_EQ(ErrorOf([&] { rs.SetValue(QStringLiteral("Fecha_Nacimiento"), QVariant::fromValue(vb::Date(-1e48))); }),
            vb::err::DbNumericOverflow);
  rs.CancelUpdate();
}

// A store moved into another keeps reading its fields by their types.
TEST(RowStore, AMovedStoreKeepsItsFieldTypes) {
  const OneRow row("SELECT '2024-03-15', 7, 1");
  sqlite3_stmt* st = row.get();
  const std::vector<dao::ColumnType> types = {{dao::DataType::Date, 8}, {dao::DataType::Text, 10},
                                              {dao::DataType::Boolean, 1}};
  dao::RowStore first;
  first.Reset(types);
  dao::RowStore moved(std::move(first));
  moved.AppendRow(st, 0);
  dao::RowStore assigned;
  assigned = std::move(moved);
  assigned.AppendRow(st, 0);
  for (qint64 row = 0; row < 2; ++row) {
    EXPECT_EQ(assigned.Value(row, 0).value<vb::Date>(), vb::Date::FromQDate(QDate(2024, 3, 15)));
    EXPECT_EQ(assigned.Value(row, 1), QVariant(QStringLiteral("7")));
    EXPECT_EQ(assigned.Value(row, 2), QVariant(true));
  }
}

// In debug builds a cell outside the store stops the program where it is
// asked for; release builds do not check.
TEST(RowStore, ACellOutsideTheStoreIsCaughtInDebugBuilds) {
#ifdef QT_NO_DEBUG
  GTEST_SKIP() << "checked in debug builds only";
#else
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const OneRow row("SELECT 1, 'a'");
  sqlite3_stmt* st = row.get();
  dao::RowStore store;
  store.Reset({{dao::DataType::Long, 4}, {dao::DataType::Text, 10}});
  store.AppendRow(st, 0);
  EXPECT_EQ(store.Value(0, 1), QVariant(QStringLiteral("a")));
  for (const auto& [row, column] : {std::pair{qint64(1), 0}, std::pair{qint64(-1), 0}, std::pair{qint64(0), 2}})
    EXPECT_DEATH(store.At(row, column), "cell out of the store");
#endif
}

// Rows that repeat a column's text or bytes (the rows of one invoice, say)
// store them once and read each back as its own kind; texts that differ
// (also only at their end), rows after them and a store filled again read
// back as they are.
TEST(RowStore, RepeatedTextsAreStoredOnceAndReadBackAsTheyAre) {
  const QString largo = QStringLiteral("Nombre muy largo ").repeated(600);
  const QString otro = largo.left(largo.size() - 1) + u'X';
  const QList<QVariant> valores = {largo, largo, otro, otro, QString(), QString(), QByteArray("abc"), QStringLiteral("abc"),
                                   largo};
  sqlite3* db = nullptr;
  sqlite3_open(":memory:", &db);
  sqlite3_exec(db, "CREATE TABLE t (n INTEGER PRIMARY KEY, v)", nullptr, nullptr, nullptr);
  sqlite3_stmt* insert = nullptr;
  sqlite3_prepare_v2(db, "INSERT INTO t (v) VALUES (?)", -1, &insert, nullptr);
  for (const QVariant& v : valores) {
    const QByteArray bytes = v.typeId() == QMetaType::QByteArray ? v.toByteArray() : v.toString().toUtf8();
    if (v.typeId() == QMetaType::QByteArray) sqlite3_bind_blob(insert, 1, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
    else sqlite3_bind_text(insert, 1, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
    sqlite3_step(insert);
    sqlite3_reset(insert);
  }
  sqlite3_finalize(insert);
  // The first row alone, then all rows into the same store emptied, then
  // 200 rows of the first one.
  const char* consultas[] = {"SELECT v FROM t WHERE n = 1", "SELECT v FROM t ORDER BY n",
                             ("WITH RECURSIVE c (i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < 200) "
                              "SELECT (SELECT v FROM t WHERE n = 1) FROM c")};
  dao::RowStore store;
  for (const char* consulta : consultas) {
    SCOPED_TRACE(consulta);
    sqlite3_stmt* select = nullptr;
    sqlite3_prepare_v2(db, consulta, -1, &select, nullptr);
    store.Reset({{dao::DataType::Variant, 0}});
    while (sqlite3_step(select) == SQLITE_ROW) store.AppendRow(select, 0);
    sqlite3_finalize(select);
    ASSERT_TRUE(store.rows() == 1 || store.rows() == valores.size() || store.rows() == 200);
    for (qint64 r = 0; r < store.rows(); ++r) {
      const QVariant& esperado = store.rows() == valores.size() ? valores[r] : valores[0];
      const QVariant leido = store.Value(r, 0);
      EXPECT_EQ(leido.typeId(), esperado.typeId()) << r;
      EXPECT_EQ(leido, esperado) << r;
    }
  }
  ASSERT_EQ(store.rows(), 200);
  EXPECT_LT(store.bytes(), size_t(10) * size_t(largo.size()));
  sqlite3_close(db);
}

// A store emptied and filled again (the cache of a table result set, at
// every Seek) keeps the memory it had, also when a row needs the wide form
// of a field each time.
TEST(RowStore, AStoreFilledAgainKeepsItsSize) {
  const OneRow row("SELECT 2.5, 5000000000, 'x'");
  sqlite3_stmt* st = row.get();
  const std::vector<dao::ColumnType> types = {
      {dao::DataType::Double, 8}, {dao::DataType::BigInt, 8}, {dao::DataType::Text, 10}};
  dao::RowStore store;
  size_t settled = 0;
  for (int i = 0; i < 2000; ++i) {
    store.Reset(types);
    store.AppendRow(st, 0);
    if (i == 10) settled = store.bytes();
  }
  EXPECT_EQ(store.bytes(), settled);
  EXPECT_EQ(store.Value(0, 0), QVariant(2.5));
  EXPECT_EQ(store.Value(0, 1), QVariant(qint64(5000000000)));
}

// A number given as text (as a server gives its values) reads as that
// number where its field holds it; a text beyond what a number holds at all
// is damaged, as one beyond its field's range, never read as 0 or No.
TEST(RowStore, ANumberGivenAsTextBeyondItsRangeIsDamagedNotZero) {
  using dao::DataType;
  struct Case {
    DataType type;
    const char* text;
    QVariant value;  // invalid: damaged
  } cases[] = {
      {DataType::Long, "99999999999999999999", {}},
      {DataType::Long, "-99999999999999999999", {}},
      {DataType::Long, "2147483648", {}},
      {DataType::Long, "1e999", {}},
      {DataType::BigInt, "9223372036854775808", {}},
      {DataType::Boolean, "1e999", {}},
      {DataType::Boolean, "-1e999", {}},
      {DataType::Single, "-1e400", {}},
      {DataType::Single, "1e39", {}},
      {DataType::Double, "1e400", {}},
      {DataType::Integer, "1e400", {}},
      {DataType::Long, " 2147483647 ", QVariant(2147483647)},
      {DataType::Long, "1e5", QVariant(100000)},
      {DataType::BigInt, "9223372036854774000", QVariant(Q_INT64_C(9223372036854774000))},
      {DataType::Boolean, "-1", QVariant(true)},
      {DataType::Boolean, "0", QVariant(false)},
      {DataType::Single, "-3e38", QVariant(-3e38)},
      {DataType::Double, "1e300", QVariant(1e300)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " as type " + std::to_string(static_cast<int>(c.type)));
    dao::RowStore store;
    store.Reset({{c.type, 8}});
    const char* texts[] = {c.text};
    const int lengths[] = {static_cast<int>(std::strlen(c.text))};
    const bool blob[] = {false};
    store.AppendTexts(texts, lengths, blob);
    const dao::RowStore::Cell cell = store.At(0, 0);
    if (!c.value.isValid()) {
      EXPECT_EQ(cell.kind(), dao::RowStore::kDamaged);
      EXPECT_EQ(cell.StoredValue().toString(), QString::fromLatin1(c.text));
    } else {
      EXPECT_NE(cell.kind(), dao::RowStore::kDamaged);
      EXPECT_EQ(cell.Value(), c.value);
    }
  }
}

// A whole number the engine gives is no damage up to the very ends of its
// field's range, and damaged one beyond them, in each kind of field.
TEST(RowStore, AWholeNumberFitsItsFieldUpToTheEndsOfItsRange) {
  using dao::DataType;
  struct Case {
    DataType type;
    const char* number;
    bool fits;
  } cases[] = {
      {DataType::Byte, "0", true},
      {DataType::Byte, "255", true},
      {DataType::Byte, "256", false},
      {DataType::Byte, "-1", false},
      {DataType::Integer, "32767", true},
      {DataType::Integer, "-32768", true},
      {DataType::Integer, "32768", false},
      {DataType::Integer, "-32769", false},
      {DataType::Long, "2147483647", true},
      {DataType::Long, "-2147483648", true},
      {DataType::Long, "2147483648", false},
      {DataType::Long, "-2147483649", false},
      {DataType::Long, "-9223372036854775808", false},
      {DataType::BigInt, "-9223372036854775808", true},
      {DataType::BigInt, "9223372036854774784", true},
      {DataType::Boolean, "-1", true},
      {DataType::Boolean, "1", true},
      {DataType::Boolean, "0", true},
      {DataType::Boolean, "2", false},
      {DataType::Boolean, "-9223372036854775808", false},
      {DataType::Currency, "922337203685477", true},
      {DataType::Currency, "-922337203685477", true},
      {DataType::Currency, "922337203685478", false},
      {DataType::Currency, "-922337203685478", false},
      {DataType::Single, "9223372036854775807", true},
      {DataType::Double, "-9223372036854775808", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.number) + " as type " + std::to_string(static_cast<int>(c.type)));
    const std::string sql = std::string("SELECT ") + c.number;
    const OneRow row(sql.c_str());
    ASSERT_EQ(sqlite3_column_type(row.get(), 0), SQLITE_INTEGER);
    dao::RowStore store;
    store.Reset({{c.type, 8}});
    store.AppendRow(row.get(), 0);
    EXPECT_EQ(store.At(0, 0).kind() != dao::RowStore::kDamaged, c.fits);
  }
}
