// Values between SQLite and the program: declared types, stored dates, conversions.

#include <gtest/gtest.h>

#include "common/dao/values.h"
#include "common/platform/vb_error.h"
#include "common/platform/vb_variant.h"
#include "dao_fixture.h"

using dao::ColumnType;
using dao::DataType;
using dao_test::DaoTest;
using dao_test::ErrorOf;

// Every declaration is classified, and the type it yields is turned back into a declared name and
// classified again. Letter case and spaces inside the brackets must not matter, and a length
// decides between the two kinds of text: TEXT(12) is Text of size 12, while TEXT alone is Memo of
// size 0.
TEST(DaoValues, DeclaredTypesOfTheSchema) {
  struct Case {
    const char* declared;
    ColumnType expected;
  } cases[] = {
      {"BOOLEAN", {DataType::Boolean, 1}},   {"yesno", {DataType::Boolean, 1}},
      {"BYTE", {DataType::Byte, 1}},         {"SMALLINT", {DataType::Integer, 2}},
      {"INTEGER", {DataType::Long, 4}},      {"BIGINT", {DataType::BigInt, 8}},
      {"CURRENCY", {DataType::Currency, 8}}, {"SINGLE", {DataType::Single, 4}},
      {"REAL", {DataType::Single, 4}},       {"DOUBLE", {DataType::Double, 8}},
      {"DATE", {DataType::Date, 8}},         {"DATETIME", {DataType::Date, 8}},
      {"TIME", {DataType::Date, 8, true}},   {"TEXT(12)", {DataType::Text, 12}},
      {"varchar( 40 )", {DataType::Text, 40}}, {"TEXT", {DataType::Memo, 0}},
      {"LONGTEXT", {DataType::Memo, 0}},     {"BLOB", {DataType::LongBinary, 0}},
      {"", {DataType::Variant, 0}},          {"UNSIGNED INTEGER", {DataType::Long, 4}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.declared);
    EXPECT_EQ(dao::ClassifyDeclaredType(QString::fromLatin1(c.declared)), c.expected);
    // Variant is left out of the way back. For the others only the kind is compared, so a size
    // lost or changed in the name would not show here.
    if (c.expected.type != DataType::Variant) {
      EXPECT_EQ(dao::ClassifyDeclaredType(dao::DeclaredTypeName(c.expected)).type, c.expected.type);
    }
  }
}

TEST(DaoValues, StoredDatesReadAsTheProgramsDates) {
  // These expected serials come from FromIso, so a text added to this list must be one that
  // FromIso takes as well. A time without a day is the fraction alone: 12:30:15 is about 0.521.
  for (const char* text : {"2024-03-15", "2024-03-15 10:20:00", "2024-03-15T10:20:30", "1899-12-30", "1899-12-29 06:00:00",
                           "1900-02-28", "2000-02-29", "12:30:15", "00:00:00"}) {
    SCOPED_TRACE(text);
    // None of the texts stands for -99, so a parser that returns true without writing the serial
    // fails the comparison.
    double serial = -99;
    ASSERT_TRUE(dao::ParseStoredDate(QString::fromLatin1(text), &serial));
    EXPECT_DOUBLE_EQ(serial, vb::Date::FromIso(QString::fromLatin1(text))->serial);
  }
  // Each is refused for its own reason: 29 February of a common year, month 13, hour 24, day-first
  // order, an hour without minutes, and no text at all.
  for (const char* text : {"2023-02-29", "2024-13-01", "24:00:00", "15/03/2024", "2024-03-15 10", ""}) {
    SCOPED_TRACE(text);
    double serial;
    EXPECT_FALSE(dao::ParseStoredDate(QString::fromLatin1(text), &serial));
  }
  // The flag matters for serial 0.0, which is either the day 1899-12-30 or midnight. A fraction on
  // day zero is written as a time even without the flag, so 0.5 gives 12:00:00; 38061.75 has a day
  // too and gives both parts.
  struct Stored {
    double serial;
    bool timeOnly;
    const char* text;
  } stored[] = {{0.0, false, "1899-12-30"}, {0.0, true, "00:00:00"}, {0.5, false, "12:00:00"},
                {38061.0, false, "2004-03-15"}, {38061.75, false, "2004-03-15 18:00:00"}};
  for (const auto& s : stored) EXPECT_EQ(dao::DateStorageText(vb::Date(s.serial), s.timeOnly), QString::fromLatin1(s.text));
}

// Whole days are written without the calendar classes: every day written
// is the calendar's own, the first and last years of four digits and the
// leap days included; days before them keep the calendar's text.
TEST(DaoValues, WholeDaysStoredAsTheCalendarWritesThem) {
  // Starting on 25 December 999 puts seven days with a three-digit year before the change to year
  // 1000.
  const double primero = vb::Date::FromQDate(QDate(999, 12, 25)).serial;
  const double ultimo = vb::Date::FromQDate(QDate(9999, 12, 31)).serial;
  // The first 20 days are taken one by one to cross that change, then one day in 97 to keep the
  // loop short. Those steps do not land on the last day, which is why the list below names it.
  for (double serial = primero; serial <= ultimo; serial += serial < primero + 20 ? 1 : 97) {
    const vb::Date dia(serial);
    ASSERT_EQ(dao::DateStorageText(dia), dia.toQDate().toString(QStringLiteral("yyyy-MM-dd"))) << serial;
  }
  // 1900 and 2100 have no 29 February while 2000 and 2024 do, so these days sit where a wrong leap
  // rule would shift the result by one. 1899-12-30 is serial 0.
  for (const QDate d : {QDate(1000, 1, 1), QDate(1900, 2, 28), QDate(1900, 3, 1), QDate(2000, 2, 29),
                        QDate(2024, 2, 29), QDate(2100, 3, 1), QDate(9999, 12, 31), QDate(1899, 12, 30)}) {
    SCOPED_TRACE(d.toString(Qt::ISODate).toStdString());
    EXPECT_EQ(dao::DateStorageText(vb::Date::FromQDate(d)), d.toString(QStringLiteral("yyyy-MM-dd")));
  }
}

TEST(DaoValues, AssignmentsConvertAsTheEngineDoes) {
  const QString f = QStringLiteral("Campo");
  auto conv = [&](const QVariant& v, ColumnType t) { return dao::ConvertForField(v, t, f); };
  EXPECT_EQ(conv(2.5, {DataType::Integer}), QVariant(2));  // half to even
  EXPECT_EQ(conv(3.5, {DataType::Long}), QVariant(4));
  // True becomes -1, not 1, when it goes into a number.
  EXPECT_EQ(conv(true, {DataType::Long}), QVariant(-1));
  EXPECT_EQ(conv(QStringLiteral(" 12 "), {DataType::Long}), QVariant(12));
  EXPECT_EQ(conv(QStringLiteral("Sí"), {DataType::Boolean}), QVariant(true));
  EXPECT_EQ(conv(-1, {DataType::Boolean}), QVariant(true));
  EXPECT_EQ(conv(QStringLiteral("15/03/2024"), {DataType::Date}).value<vb::Date>().toQDate(), QDate(2024, 3, 15));
  // A plain number given to a date field is taken as a day serial, whereas text is read day first,
  // as in the line before.
  EXPECT_EQ(conv(38061, {DataType::Date}).value<vb::Date>().toIsoDate(), QStringLiteral("2004-03-15"));
  EXPECT_EQ(conv(7, {DataType::Text, 5}), QVariant(QStringLiteral("7")));
  // An invalid QVariant passes through as Null even for a numeric field; it is not a conversion
  // error.
  EXPECT_TRUE(vb::IsNull(conv(QVariant(), {DataType::Long})));
  // The error number tells the cases apart: text that cannot be read as the type, a number outside
  // its range (300 is above a Byte's 255, -40000 below an Integer's -32768), and six characters
  // for a field of five.
  struct Refused {
    QVariant value;
    ColumnType type;
    int error;
  } refused[] = {{QStringLiteral(""), {DataType::Long}, vb::err::DbConversionError},
                 {QStringLiteral("abc"), {DataType::Double}, vb::err::DbConversionError},
                 {QStringLiteral("mañana"), {DataType::Date}, vb::err::DbConversionError},
                 {300, {DataType::Byte}, vb::err::DbNumericOverflow},
                 {-40000, {DataType::Integer}, vb::err::DbNumericOverflow},
                 {QStringLiteral("123456"), {DataType::Text, 5}, vb::err::DbFieldTooSmall}};
  for (const auto& r : refused) {
    SCOPED_TRACE(r.value.toString().toStdString());
    EXPECT_EQ(dao_test::ErrorOf([&] { conv(r.value, r.type); }), r.error);
  }
}

// Each kind of value a statement takes is stored as the engine's own: the
// narrow and wide whole numbers, single and double precision, days with and
// without a time, texts.
TEST_F(DaoTest, StatementValuesStoredAsTheirKind) {
  // The quint64 case is above the largest signed 64-bit integer, about 9.22e18, so it is expected
  // as a real. A null QString is expected as text, not as NULL. Serial 45351.75 is 2024-02-29 plus
  // three quarters of a day, hence 18:00:00.
  struct Case {
    QVariant value;
    const char* type;
    const char* text;
  } cases[] = {
      {QVariant::fromValue<qint16>(-1), "integer", "-1"},
      {QVariant::fromValue<qint16>(32767), "integer", "32767"},
      {QVariant(-7), "integer", "-7"},
      {QVariant::fromValue<qlonglong>(9'000'000'000LL), "integer", "9000000000"},
      {QVariant::fromValue<quint64>(18'000'000'000'000'000'000ULL), "real", "1.8e+19"},
      {QVariant::fromValue<quint8>(200), "integer", "200"},
      {QVariant(2.5f), "real", "2.5"},
      {QVariant(0.1), "real", "0.1"},
      {QVariant::fromValue(vb::Date::FromQDate(QDate(2024, 2, 29))), "text", "2024-02-29"},
      {QVariant::fromValue(vb::Date(45351.75)), "text", "2024-02-29 18:00:00"},
      {QVariant(QDate(1000, 1, 1)), "text", "1000-01-01"},
      {QVariant(QStringLiteral("Ñata")), "text", "Ñata"},
      {QVariant(QString()), "text", ""},
  };
  // Once through single statements, once through one statement prepared
  // for every row (whose texts are bound in place), a refused row between.
  db.Execute(QStringLiteral("CREATE TABLE Valores (N INTEGER PRIMARY KEY, V)"));
  // V has no declared type in either table, so SQLite applies no numeric or text affinity and
  // typeof reports the kind that was bound.
  db.Execute(QStringLiteral("CREATE TABLE Preparados (N INTEGER PRIMARY KEY, V)"));
  dao::PreparedStatement preparada = db.Prepare(QStringLiteral("INSERT INTO Preparados VALUES (?, ?)"));
  for (size_t i = 0; i < std::size(cases); ++i) {
    db.Execute(QStringLiteral("INSERT INTO Valores VALUES (?, ?)"), {static_cast<int>(i), cases[i].value});
    preparada.Run({static_cast<int>(i), cases[i].value});
    // Row 0 exists from the first turn on, so this insert breaks the primary key each time. The
    // same statement must then take the next row, with nothing left over from the refused values.
    EXPECT_NE(ErrorOf([&] { preparada.Run({0, QStringLiteral("repetida")}); }), 0);
  }
  // The only character outside ASCII comes after 300 plain ones, so a conversion that starts out
  // on plain characters has to cope with it at the end. The next text is shorter, so a leftover
  // tail from this one would show in row 101.
  const QString largo = QString(300, u'x') + QStringLiteral("ñ");
  preparada.Run({100, largo});
  preparada.Run({101, QString(300, u'y')});
  for (const char* tabla : {"Valores", "Preparados"}) {
    for (size_t i = 0; i < std::size(cases); ++i) {
      SCOPED_TRACE(std::string(tabla) + " " + cases[i].text);
      const QVariantList n{static_cast<int>(i)};
      // Reads one expression for row i of the table under test; the expression and table name are
      // put into the SQL, the key is bound.
      auto leer = [&](const char* que) {
        const QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE N = ?");
        return db.Scalar(sql.arg(QLatin1String(que), QLatin1String(tabla)), n).toString();
      };
      EXPECT_EQ(leer("typeof(V)"), QString::fromLatin1(cases[i].type));
      // The expected texts are read as UTF-8 because one holds Ñ, which Latin-1 would turn into
      // two characters.
      EXPECT_EQ(leer("CAST(V AS TEXT)"), QString::fromUtf8(cases[i].text));
    }
  }
  EXPECT_EQ(db.Scalar(QStringLiteral("SELECT V FROM Preparados WHERE N = 100")).toString(), largo);
  EXPECT_EQ(db.Scalar(QStringLiteral("SELECT V FROM Preparados WHERE N = 101")).toString(),
            QString(300, u'y'));
}
