// Stored values a field cannot hold, which another program wrote into the
// database: each reads as Null (the typed reads as their default), is told
// to the handler with its table and field, and stays stored as it was until
// the row is given a new value there.

#include <QList>
#include <map>
#include <set>
#include <vector>

#include "common/dao/recordset.h"
#include "common/platform/vb_values.h"
#include "engine_fixture.h"

using dao::RecordsetType;
using dao_test::EngineTest;
using dao_test::ErrorOf;

namespace {

constexpr RecordsetType kDamagedKinds[] = {RecordsetType::Table, RecordsetType::Dynaset, RecordsetType::Snapshot};

// The handler of damaged values for one test: what it was told.
class DamageSeen {
 public:
  DamageSeen() {
    previous_ = dao::SetDamagedValueHandler([this](const dao::DamagedValue& d) { told << d; });
  }
  ~DamageSeen() { dao::SetDamagedValueHandler(previous_); }
  DamageSeen(const DamageSeen&) = delete;
  DamageSeen& operator=(const DamageSeen&) = delete;
  QList<dao::DamagedValue> told;

 private:
  dao::DamagedValueHandler previous_;
};

// A table with a field of every kind, and its first row of good values.
void MakeKinds(dao::Database& db) {
  using dao::DataType;
  db.CreateTable(dao_test::TableOf(
      "Tipos", {{"Id", DataType::Long}, {"Octeto", DataType::Byte}, {"Corto", DataType::Integer},
                {"Largo", DataType::Long}, {"Simple", DataType::Single}, {"Doble", DataType::Double},
                {"Si", DataType::Boolean}, {"Fecha", DataType::Date}, {"Texto", DataType::Text}}));
  db.Execute(QStringLiteral("INSERT INTO Tipos (Octeto, Corto, Largo, Simple, Doble, Si, Fecha, Texto) "
                            "VALUES (7, 7, 7, 7, 7, 1, '2024-03-15', 'bien')"));
}

struct DamagedCase {
  const char* field;
  const char* stored;  // an SQL literal
  bool onServer;       // a server's typed column takes it too
};

// What another program may leave in each kind of field.
const DamagedCase kDamaged[] = {
    {"Octeto", "300", true},           {"Octeto", "-1", true},
    {"Corto", "40000", false},         {"Corto", "1e300", false},
    {"Corto", "'dos'", false},         {"Corto", "x'00ff'", false},
    {"Largo", "5000000000", false},    {"Largo", "'tres'", false},
    {"Simple", "1e300", false},        {"Simple", "'Infinity'", true},
    {"Doble", "'NaN'", true},          {"Doble", "'mucho'", false},
    {"Si", "'quizás'", false},         {"Si", "'NaN'", false},
    {"Si", "'nan'", false},            {"Si", "1e999", false},
    {"Si", "-1e999", false},           {"Si", "1e300", false},
    {"Si", "-1e300", false},           {"Si", "2", false},
    {"Si", "0.5", false},              {"Si", "'Infinity'", false},
    {"Fecha", "'0000-00-00'", true},
    {"Fecha", "'9999-99-99'", true},   {"Fecha", "'2024-02-30'", true},
    {"Fecha", "'ayer'", true},         {"Fecha", "45000", false},
};

}  // namespace

// Every damaged value reads as Null in every kind of result set, typed reads
// give the default, the handler hears of it with its table, field and stored
// text, and the rest of the row reads as it is. A search compares it as the
// text it holds.
TEST_P(EngineTest, ADamagedStoredValueReadsAsNullAndIsReported) {
  MakeKinds(db);
  for (const DamagedCase& c : kDamaged) {
    if (OnServer() && !c.onServer) continue;
    const QString field = QString::fromLatin1(c.field);
    SCOPED_TRACE(QStringLiteral("%1 = %2").arg(field, QString::fromUtf8(c.stored)).toStdString());
    db.Execute(QStringLiteral("UPDATE Tipos SET %1 = %2").arg(field, QString::fromUtf8(c.stored)));
    for (RecordsetType kind : kDamagedKinds) {
      DamageSeen seen;
      dao::Recordset rs = kind == RecordsetType::Table ? db.OpenRecordset(QStringLiteral("Tipos"), kind)
                                                       : db.OpenRecordset(QStringLiteral("SELECT * FROM Tipos"), kind);
      const int at = rs.FieldIndex(field);
      EXPECT_TRUE(vb::IsNull(rs.Value(at)));
      EXPECT_TRUE(rs.IsNullValue(at));
      EXPECT_EQ(rs.IntValue(at), 0);
      EXPECT_EQ(rs.DoubleValue(at), 0.0);
      EXPECT_FALSE(rs.BoolValue(at));
      EXPECT_TRUE(rs.DateValue(at).IsZero());
      EXPECT_EQ(rs.TextValue(at), QString());
      EXPECT_TRUE(rs.DamagedText(at).has_value());
      ASSERT_EQ(seen.told.size(), 7);
      EXPECT_EQ(seen.told[0].table.toLower(), QStringLiteral("tipos"));
      EXPECT_EQ(seen.told[0].field.toLower(), field.toLower());
      EXPECT_FALSE(seen.told[0].stored.isEmpty());
      EXPECT_EQ(rs.TextValue(rs.FieldIndex(QStringLiteral("Texto"))), QStringLiteral("bien"));
      EXPECT_EQ(rs.Value(QStringLiteral("Id")).toInt(), 1);
      // (A yes/no field reads a number it is searched by as yes or no.)
      bool numero = false;
      rs.DamagedText(at)->trimmed().toDouble(&numero);
      const bool siNumero = field == QLatin1String("Si") && numero;
      if (kind != RecordsetType::Table && !siNumero) {
        rs.FindFirst(field + QStringLiteral(" = ?"), {*rs.DamagedText(at)});
        EXPECT_FALSE(rs.NoMatch());
      }
    }
  }
}

// A damaged value is never written back by a change of the row's other
// fields; a value given to its field replaces it. While the row is edited
// the damaged field reads as Null.
TEST_P(EngineTest, ADamagedValueStaysStoredUntilItsFieldIsGivenAValue) {
  MakeKinds(db);
  db.Execute(QStringLiteral("UPDATE Tipos SET Fecha = '0000-00-00'"));
  for (RecordsetType kind : {RecordsetType::Table, RecordsetType::Dynaset}) {
    DamageSeen seen;
    dao::Recordset rs = kind == RecordsetType::Table ? db.OpenRecordset(QStringLiteral("Tipos"), kind)
                                                     : db.OpenRecordset(QStringLiteral("SELECT * FROM Tipos"), kind);
    rs.Edit();
    EXPECT_TRUE(vb::IsNull(rs.Value(QStringLiteral("Fecha"))));
    EXPECT_FALSE(seen.told.isEmpty());
    rs.SetValue(QStringLiteral("Texto"), QStringLiteral("otro"));
    rs.Update();
    EXPECT_EQ(db.Scalar(QStringLiteral("SELECT Fecha || '' FROM Tipos")).toString(),
              QStringLiteral("0000-00-00"));
  }
  dao::Recordset rs = db.OpenRecordset(QStringLiteral("Tipos"), RecordsetType::Table);
  rs.Edit();
  rs.SetValue(QStringLiteral("Fecha"), QDate(2020, 1, 2));
  rs.Update();
  EXPECT_EQ(rs.DateValue(rs.FieldIndex(QStringLiteral("Fecha"))).toQDate(), QDate(2020, 1, 2));
  EXPECT_FALSE(rs.DamagedText(rs.FieldIndex(QStringLiteral("Fecha"))).has_value());
}

// Values in range are no damage, at the very ends of each range too, and
// a number written as text where the engine keeps it so is read as that
// number.
TEST_P(EngineTest, ValuesAtTheEndsOfTheirRangesAreNoDamage) {
  MakeKinds(db);
  DamageSeen seen;
  db.Execute(QStringLiteral("UPDATE Tipos SET Octeto = 255, Corto = -32768, Largo = 2147483647, Simple = 3e38, "
                            "Doble = -1e300, Si = 0, Fecha = '9999-12-31 23:59:59'"));
  dao::Recordset rs = db.OpenRecordset(QStringLiteral("SELECT * FROM Tipos"), RecordsetType::Snapshot);
  EXPECT_EQ(rs.IntValue(rs.FieldIndex(QStringLiteral("Octeto"))), 255);
  EXPECT_EQ(rs.IntValue(rs.FieldIndex(QStringLiteral("Corto"))), -32768);
  EXPECT_EQ(rs.IntValue(rs.FieldIndex(QStringLiteral("Largo"))), 2147483647);
  EXPECT_FLOAT_EQ(static_cast<float>(rs.DoubleValue(rs.FieldIndex(QStringLiteral("Simple")))), 3e38f);
  EXPECT_EQ(rs.DoubleValue(rs.FieldIndex(QStringLiteral("Doble"))), -1e300);
  EXPECT_FALSE(rs.BoolValue(rs.FieldIndex(QStringLiteral("Si"))));
  EXPECT_EQ(rs.DateValue(rs.FieldIndex(QStringLiteral("Fecha"))).toQDate(), QDate(9999, 12, 31));
  if (!OnServer()) {
    // A text column's affinity leaves ' 12 ' as text in a number field of
    // another declared type.
    db.Execute(QStringLiteral("UPDATE Tipos SET Corto = ' 12 '"));
    rs.Requery();
    EXPECT_EQ(rs.IntValue(rs.FieldIndex(QStringLiteral("Corto"))), 12);
    // True as the engine stores it, and as the program's own -1.
    for (const char* verdadero : {"1", "-1", "'-1'", "1.0"}) {
      db.Execute(QStringLiteral("UPDATE Tipos SET Si = %1").arg(QLatin1String(verdadero)));
      rs.Requery();
      EXPECT_TRUE(rs.BoolValue(rs.FieldIndex(QStringLiteral("Si")))) << verdadero;
    }
  }
  EXPECT_TRUE(seen.told.isEmpty());
}

// A value read through Value that does not fit what the caller reads it
// into is reported as damaged with the field it came from.
TEST_P(EngineTest, AValueTooLargeForItsReaderIsReportedWithItsField) {
  MakeKinds(db);
  db.Execute(QStringLiteral("UPDATE Tipos SET Largo = 100000"));
  DamageSeen seen;
  dao::Recordset rs = db.OpenRecordset(QStringLiteral("SELECT * FROM Tipos"), RecordsetType::Snapshot);
  const QVariant largo = rs.Value(QStringLiteral("Largo"));
  EXPECT_EQ(dao::ReadStored<qint16>(largo, [&] { return vb::CInt(largo); }), 0);
  ASSERT_EQ(seen.told.size(), 1);
  EXPECT_EQ(seen.told[0].table.toLower(), QStringLiteral("tipos"));
  EXPECT_EQ(seen.told[0].field.toLower(), QStringLiteral("largo"));
  EXPECT_EQ(seen.told[0].stored, QStringLiteral("100000"));
  // Other errors go on to the caller.
  EXPECT_EQ(ErrorOf([&] { dao::ReadStored<int>(largo, []() -> int { vb::Raise(vb::err::DivisionByZero); }); }),
            vb::err::DivisionByZero);
}

// A field's hash is the same for the same stored value in any row and while
// the row is being edited, and another for any other value: a changed
// number, date, yes/no or text, Null apart from every value, a damaged value
// apart from Null and from another damaged one.
TEST_P(EngineTest, AFieldsHashTellsItsValueApartFromAnyOther) {
  MakeKinds(db);
  struct Cambio {
    const char* field;
    const char* stored;  // an SQL literal
    bool onServer;
  };
  const Cambio cambios[] = {
      {"Octeto", "8", true},        {"Octeto", "NULL", true},          {"Corto", "-7", true},
      {"Largo", "70000", true},     {"Largo", "0", true},              {"Simple", "7.5", true},
      {"Doble", "7.000001", true},  {"Si", "0", true},                 {"Si", "NULL", true},
      {"Fecha", "'2024-03-16'", true}, {"Fecha", "'2024-03-15 00:00:01'", true},
      {"Texto", "'bieN'", true},    {"Texto", "''", true},             {"Texto", "NULL", true},
      {"Texto", "'bien '", true},   {"Corto", "'dos'", false},         {"Corto", "'tres'", false},
  };
  const QString copiar = QStringLiteral(
      "INSERT INTO Tipos (Octeto, Corto, Largo, Simple, Doble, Si, Fecha, Texto) "
      "SELECT Octeto, Corto, Largo, Simple, Doble, Si, Fecha, Texto FROM Tipos WHERE Id = 1");
  db.Execute(copiar);  // row 2: the same values
  std::vector<const Cambio*> hechos;
  for (const Cambio& c : cambios) {
    if (OnServer() && !c.onServer) continue;
    db.Execute(copiar);
    db.Execute(QStringLiteral("UPDATE Tipos SET %1 = %2 WHERE Id = (SELECT max(Id) FROM Tipos)")
                   .arg(QLatin1String(c.field), QLatin1String(c.stored)));
    hechos.push_back(&c);
  }
  DamageSeen seen;
  dao::Recordset rs = db.OpenRecordset(QStringLiteral("SELECT * FROM Tipos ORDER BY Id"), RecordsetType::Dynaset);
  const int id = rs.FieldIndex(QStringLiteral("Id"));
  const auto hashes = [&] {
    std::vector<size_t> h;
    for (int i = 0; i < rs.FieldCount(); ++i) h.push_back(i == id ? 0 : rs.ValueHash(i, 1));
    return h;
  };
  const std::vector<size_t> primera = hashes();
  rs.Edit();
  EXPECT_EQ(hashes(), primera);  // the row being edited, as it is stored
  rs.CancelUpdate();
  rs.MoveNext();
  EXPECT_EQ(hashes(), primera);
  std::map<QString, std::set<size_t>> vistos;  // each field's hashes: all different
  for (int i = 0; i < rs.FieldCount(); ++i) vistos[rs.FieldAt(i).name.toLower()].insert(primera[static_cast<size_t>(i)]);
  for (const Cambio* c : hechos) {
    rs.MoveNext();
    ASSERT_FALSE(rs.Eof());
    const int campo = rs.FieldIndex(QString::fromLatin1(c->field));
    const std::vector<size_t> fila = hashes();
    for (int i = 0; i < rs.FieldCount(); ++i) {
      if (i == campo)
        EXPECT_TRUE(vistos[QString::fromLatin1(c->field).toLower()].insert(fila[static_cast<size_t>(i)]).second)
            << c->field << " = " << c->stored;
      else
        EXPECT_EQ(fila[static_cast<size_t>(i)], primera[static_cast<size_t>(i)]) << c->field << " = " << c->stored;
    }
  }
  // A damaged value is reported as a read of it would.
  EXPECT_EQ(seen.told.size(), OnServer() ? 0 : 2);
}
