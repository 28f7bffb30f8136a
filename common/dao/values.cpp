/*
 * Carries values between QVariants, SQLite's statements and the compact row memory of RowStore. A
 * declared type name is classified into a ColumnType, which steers both ConvertForField, where an
 * unsuitable value raises an error, and the plan RowStore::Reset picks for each column. Values on
 * their way out are sorted by KindOf and then bound, written as text or compared. Rows on their
 * way in are appended cell by cell: each cell becomes a Payload that Put writes, and a value its
 * column cannot hold is kept as damaged instead of refused. Dates are serials, days counted from
 * 1899-12-30, stored as ISO text. Reset must come before the first append, as it sets the columns
 * and their plans.
 */
#include "common/dao/values.h"

#include <sys/mman.h>

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QTime>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <limits>
#include <mutex>
#include <optional>

#include "common/platform/vb_error.h"
#include "common/platform/vb_strings.h"
#include "common/platform/vb_variant.h"

namespace dao {
namespace {

// Days from 1970-01-01 to a Gregorian date. The year is counted from March, which puts the leap
// day last, and 400 years always have 146097 days. For 1970-01-01: y = 1969, era 4, yoe 369, doy
// 306, doe 135080, and 4 * 146097 + 135080 - 719468 = 0.
constexpr std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
  y -= m <= 2;
  // Rounds down for negative years too, where plain division would round towards zero and make yoe
  // negative.
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

// Day zero of the date serials, -25569 days from 1970-01-01.
constexpr std::int64_t kZeroDays = DaysFromCivil(1899, 12, 30);

// The month must be 1 to 12, as it indexes the table. By the leap rule February 1900 has 28 days
// and February 2000 has 29.
int DaysInMonth(int y, int m) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (m == 2 && ((y % 4 == 0 && y % 100 != 0) || y % 400 == 0)) return 29;
  return kDays[m - 1];
}

// The number two digits make; -1 when either is not a digit.
inline int TwoDigits(const char* s) {
  // A character below '0' wraps to a large unsigned number, so the one test against 9 catches both
  // sides.
  const unsigned tens = static_cast<unsigned char>(s[0]) - unsigned('0');
  const unsigned units = static_cast<unsigned char>(s[1]) - unsigned('0');
  return ((tens > 9) | (units > 9)) ? -1 : static_cast<int>(tens * 10 + units);
}

// "HH:MM[:SS[.fff]]" from s to s + n: the fraction of a day.
inline bool ParseTime(const char* s, int n, double* fraction) {
  if (n < 5 || s[2] != ':') return false;
  const int h = TwoDigits(s), mi = TwoDigits(s + 3);
  int sec = 0;
  double extra = 0.0;
  if (n > 5) {
    // Seconds need their colon and both digits: "12:30:" and "12:30:5" are refused.
    if (n < 8 || s[5] != ':') return false;
    sec = TwoDigits(s + 6);
    if (n > 8) {
      // A point must be followed by at least one digit.
      if (s[8] != '.' || n == 9) return false;
      double scale = 0.1;
      for (int i = 9; i < n; ++i) {
        if (s[i] < '0' || s[i] > '9') return false;
        // Each digit weighs a tenth of the one before: ".25" adds 0.2 and 0.05.
        extra += (s[i] - '0') * scale;
        scale /= 10;
      }
    }
  }
  // The tests below zero catch the -1 of TwoDigits. "24:00" is refused; "18:00" gives 64800 /
  // 86400 = 0.75. On failure *fraction is left as it was.
  if ((h < 0) | (mi < 0) | (sec < 0) | (h > 23) | (mi > 59) | (sec > 59)) return false;
  *fraction = (h * 3600 + mi * 60 + sec + extra) / 86400.0;
  return true;
}

// The families the many variant types fall into; conversions, binding and comparison choose by
// these.
enum class Kind { Null, Bool, Int, Double, Date, Text, Bytes, Other };

// Looks at the type, not the content: an empty or null QString is still Text. Invalid variants and
// nullptr are Null.
Kind KindOf(const QVariant& v) {
  if (!v.isValid()) return Kind::Null;
  switch (v.metaType().id()) {
    case QMetaType::Nullptr: return Kind::Null;
    case QMetaType::Bool: return Kind::Bool;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar: return Kind::Int;
    case QMetaType::Double:
    case QMetaType::Float: return Kind::Double;
    case QMetaType::QString:
    case QMetaType::QChar: return Kind::Text;
    case QMetaType::QByteArray: return Kind::Bytes;
    case QMetaType::QDate:
    case QMetaType::QDateTime:
    case QMetaType::QTime: return Kind::Date;
    default: break;
  }
  // vb::Date is no built-in Qt type with an id to switch on, so it is compared here.
  if (v.metaType() == QMetaType::fromType<vb::Date>()) return Kind::Date;
  return Kind::Other;
}

// Only for values KindOf calls Date: whatever is not one of Qt's three types is read as a
// vb::Date.
double DateSerial(const QVariant& v) {
  switch (v.metaType().id()) {
    case QMetaType::QDate: return vb::Date::FromQDate(v.toDate()).serial;
    case QMetaType::QDateTime: return vb::Date::FromQDateTime(v.toDateTime()).serial;
    case QMetaType::QTime: return vb::Date::FromQTime(v.toTime()).serial;
    default: return v.value<vb::Date>().serial;
  }
}

// The plain form with a decimal point goes first, the system's locale second. A text both can read
// takes the first: "1.500" is 1.5 even where a point groups thousands.
std::optional<double> TextNumber(const QString& text) {
  const QString t = text.trimmed();
  if (t.isEmpty()) return std::nullopt;
  bool ok = false;
  double d = t.toDouble(&ok);
  if (ok) return d;
  d = QLocale::system().toDouble(t, &ok);
  if (ok) return d;
  return std::nullopt;
}

// A text as a date: the stored forms, then the day-first forms the program
// shows ("15/03/2024", with a time or not).
std::optional<double> TextDate(const QString& text) {
  double serial;
  const QString t = text.trimmed();
  if (ParseStoredDate(t, &serial)) return serial;
  for (const char* format : {"d/M/yyyy", "d/M/yy", "d/M/yyyy H:mm:ss", "d/M/yyyy H:mm"}) {
    const QDateTime dt = QDateTime::fromString(t, QString::fromLatin1(format));
    // The date alone is tried when no valid date-time comes out of the format.
    const QDate d = dt.isValid() ? dt.date() : QDate::fromString(t, QString::fromLatin1(format));
    if (!d.isValid()) continue;
    serial = dt.isValid() ? vb::Date::FromQDateTime(dt).serial : vb::Date::FromQDate(d).serial;
    // A date outside the range of serials does not end the search; the next format gets its turn.
    if (vb::Date::InRange(serial)) return serial;
  }
  return std::nullopt;
}

// Raises the error with the field's name after its description; it never returns, so callers need
// no value after it.
[[noreturn]] void ConversionError(int number, const QString& field) {
  vb::Raise(number, vb::ErrorDescription(number) + QStringLiteral(" (%1)").arg(field));
}

template <typename T>
int Sign(T a, T b) {
  // Gives -1, 0 or 1 without subtracting, so large numbers of opposite sign cannot overflow.
  return (a > b) - (a < b);
}

// The range is tested after rounding: for a Byte 255.4 becomes 255 and passes, while 255.5 becomes
// 256 and raises an overflow.
QVariant WholeNumber(double d, DataType type, const QString& field) {
  const double r = std::nearbyint(d);  // half to even
  double lo, hi;
  switch (type) {
    case DataType::Byte: lo = 0, hi = 255; break;
    case DataType::Integer: lo = -32768, hi = 32767; break;
    case DataType::Long: lo = std::numeric_limits<qint32>::min(), hi = std::numeric_limits<qint32>::max(); break;
    // The upper limit is the largest double below 2^63. 2^63 itself would pass a looser test and
    // then not fit the qint64.
    default: lo = -9.2233720368547758e18, hi = 9.2233720368547748e18; break;
  }
  if (!std::isfinite(r) || r < lo || r > hi) ConversionError(vb::err::DbNumericOverflow, field);
  const qint64 v = static_cast<qint64>(r);
  // An int where it fits, a qint64 otherwise, the same choice Cell::Value makes for stored rows.
  return v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max() ? QVariant(int(v))
                                                                                      : QVariant(v);
}

}  // namespace

// Takes a length in parentheses off the name, looks for known names exactly, and only then
// searches for parts of names. That order matters: "BIGINT" and "TINYINT" contain INT and would
// otherwise both become Long.
ColumnType ClassifyDeclaredType(QStringView declared) {
  QString up = declared.trimmed().toString().toUpper();
  int size = 0;
  const qsizetype paren = up.indexOf(u'(');
  if (paren >= 0) {
    // Only the first number counts: "DECIMAL(10,2)" gives 10. No digits leave the size at 0, and
    // whatever follows the parenthesis is dropped.
    qsizetype end = paren + 1;
    while (end < up.size() && up[end].isSpace()) ++end;
    const qsizetype digits = end;
    while (end < up.size() && up[end].isDigit()) ++end;
    size = up.mid(digits, end - digits).toInt();
    up = up.left(paren).trimmed();
  }
  // Inner blanks are made single, so that "DOUBLE   PRECISION" matches its entry.
  up = up.simplified();
  auto is = [&](std::initializer_list<const char*> names) {
    for (const char* n : names)
      if (up == QLatin1String(n)) return true;
    return false;
  };
  // A column declared without a type takes any value unchanged.
  if (up.isEmpty()) return {DataType::Variant, 0};
  if (is({"BOOLEAN", "BOOL", "YESNO", "BIT", "LOGICAL"})) return {DataType::Boolean, 1};
  if (is({"BYTE", "TINYINT"})) return {DataType::Byte, 1};
  if (is({"SMALLINT", "SHORT", "INT2"})) return {DataType::Integer, 2};
  if (is({"INTEGER", "INT", "LONG", "INT4", "MEDIUMINT", "COUNTER", "AUTOINCREMENT"})) return {DataType::Long, 4};
  if (is({"BIGINT", "INT8", "UNSIGNED BIG INT"})) return {DataType::BigInt, 8};
  if (is({"CURRENCY", "MONEY", "DECIMAL", "NUMERIC"})) return {DataType::Currency, 8};
  if (is({"SINGLE", "REAL", "FLOAT4"})) return {DataType::Single, 4};
  if (is({"DOUBLE", "FLOAT", "FLOAT8", "DOUBLE PRECISION"})) return {DataType::Double, 8};
  if (is({"DATE", "DATETIME", "TIMESTAMP"})) return {DataType::Date, 8};
  // The third value marks the column as time-only, which decides how day zero is written.
  if (is({"TIME"})) return {DataType::Date, 8, true};
  if (is({"TEXT", "VARCHAR", "CHAR", "NVARCHAR", "NCHAR", "CHARACTER", "VARYING CHARACTER"})) {
    if (size > 0) return {DataType::Text, size};
    // Without a length TEXT is a Memo, while VARCHAR and the others become Text of 255. "TEXT(50)"
    // was already settled above as Text of 50.
    return up == QLatin1String("TEXT") ? ColumnType{DataType::Memo, 0} : ColumnType{DataType::Text, 255};
  }
  if (is({"LONGTEXT", "MEMO", "NOTE", "CLOB"})) return {DataType::Memo, 0};
  if (is({"BINARY", "VARBINARY"})) return {DataType::Binary, size > 0 ? size : 255};
  if (is({"BLOB", "LONGBINARY", "IMAGE", "OLEOBJECT"})) return {DataType::LongBinary, 0};
  // Anything else by SQLite's affinity rules.
  if (up.contains(QLatin1String("INT"))) return {DataType::Long, 4};
  if (up.contains(QLatin1String("CHAR")) || up.contains(QLatin1String("CLOB")) ||
      up.contains(QLatin1String("TEXT")))
    return size > 0 ? ColumnType{DataType::Text, size} : ColumnType{DataType::Memo, 0};
  if (up.contains(QLatin1String("BLOB"))) return {DataType::LongBinary, 0};
  if (up.contains(QLatin1String("REAL")) || up.contains(QLatin1String("FLOA")) ||
      up.contains(QLatin1String("DOUB")))
    return {DataType::Double, 8};
  return {DataType::Variant, 0};
}

// In bytes, or characters for Text; 0 for the types without a fixed size.
int DefaultFieldSize(DataType type) {
  switch (type) {
    case DataType::Boolean:
    case DataType::Byte: return 1;
    case DataType::Integer: return 2;
    case DataType::Long:
    case DataType::Single: return 4;
    case DataType::BigInt:
    case DataType::Currency:
    case DataType::Double:
    case DataType::Date: return 8;
    case DataType::Text:
    case DataType::Binary: return 255;
    default: return 0;
  }
}

bool IsTextType(DataType type) { return type == DataType::Text || type == DataType::Memo; }

// The reverse of ClassifyDeclaredType: each name given here is classified back to the same type.
// Text is written with its length because a bare TEXT would come back as Memo, and Variant has an
// empty name.
QString DeclaredTypeName(const ColumnType& t) {
  const int size = t.size > 0 ? t.size : 255;
  switch (t.type) {
    case DataType::Boolean: return QStringLiteral("BOOLEAN");
    case DataType::Byte: return QStringLiteral("BYTE");
    case DataType::Integer: return QStringLiteral("SMALLINT");
    case DataType::Long: return QStringLiteral("INTEGER");
    case DataType::BigInt: return QStringLiteral("BIGINT");
    case DataType::Currency: return QStringLiteral("CURRENCY");
    case DataType::Single: return QStringLiteral("SINGLE");
    case DataType::Double: return QStringLiteral("DOUBLE");
    case DataType::Date: return t.timeOnly ? QStringLiteral("TIME") : QStringLiteral("DATETIME");
    case DataType::Text: return QStringLiteral("TEXT(%1)").arg(size);
    case DataType::Memo: return QStringLiteral("LONGTEXT");
    case DataType::Binary: return QStringLiteral("VARBINARY(%1)").arg(size);
    case DataType::LongBinary: return QStringLiteral("BLOB");
    case DataType::Variant: break;
  }
  return QString();
}

namespace {

// A whole day of the years 1000 to 9999 as "yyyy-mm-dd" in `out`, without
// going through QDate; false for any other serial (a time of day, a day
// outside those years) and for day zero when only a time is stored.
bool IsoDay(double serial, bool timeOnly, char (&out)[10]) {
  // The limits are 1000-01-01 and 9999-12-31. The test is written negated so that a NaN, which
  // fails any comparison, is refused as well.
  if (!(serial >= -328716.0 && serial <= 2958465.0) || std::trunc(serial) != serial) return false;
  if (serial == 0.0 && timeOnly) return false;
  // Days since 1970-01-01 to the civil date (proleptic Gregorian).
  const std::int64_t z = static_cast<std::int64_t>(serial) + kZeroDays + 719468;
  // DaysFromCivil run backwards. Serial 45292: z = 739191, era 5, doe 8706, yoe 23, doy 306, mp
  // 10, hence day 1, month 1 and year 23 + 2000 + 1, that is 2024-01-01.
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  const unsigned d = doy - (153 * mp + 2) / 5 + 1;
  const unsigned m = mp < 10 ? mp + 3 : mp - 9;
  const std::int64_t y = static_cast<std::int64_t>(yoe) + era * 400 + (m <= 2);
  if (y < 1000 || y > 9999) return false;
  const unsigned yy = static_cast<unsigned>(y);
  out[0] = static_cast<char>('0' + yy / 1000);
  out[1] = static_cast<char>('0' + yy / 100 % 10);
  out[2] = static_cast<char>('0' + yy / 10 % 10);
  out[3] = static_cast<char>('0' + yy % 10);
  out[4] = '-';
  out[5] = static_cast<char>('0' + m / 10);
  out[6] = static_cast<char>('0' + m % 10);
  out[7] = '-';
  out[8] = static_cast<char>('0' + d / 10);
  out[9] = static_cast<char>('0' + d % 10);
  return true;
}

}  // namespace

QString DateStorageText(const vb::Date& date, bool timeOnly) {
  // Most of the work is spared for whole days, which need no QDate.
  if (char day[10]; IsoDay(date.serial, timeOnly, day)) return QString::fromLatin1(day, 10);
  const bool onZeroDay = date.toQDate() == QDate(1899, 12, 30);
  // A time on day zero is stored as the time alone. Day zero without a time is stored as a date,
  // except in a time-only column.
  if (onZeroDay && (timeOnly || date.HasTime())) return date.toIsoTime();
  return date.toIso();
}

// Accepts a time alone, a date alone, or both parted by a blank or "T". *serial is set only on
// success.
bool ParseStoredDate(const char* s, int n, double* serial) {
  double fraction = 0.0;
  // A colon in third place marks a time alone, up to "HH:MM:SS.fff"; its serial is just the
  // fraction, on day zero.
  if (n >= 5 && n <= 12 && s[2] == ':') {
    if (!ParseTime(s, n, &fraction)) return false;
    *serial = fraction;
    return true;
  }
  // The length is tested first, so that the places of the dashes exist.
  if (n < 10 || s[4] != '-' || s[7] != '-') return false;
  const int century = TwoDigits(s), year = TwoDigits(s + 2), m = TwoDigits(s + 5), d = TwoDigits(s + 8);
  // The month has to be in range before DaysInMonth uses it as an index.
  if ((century < 0) | (year < 0) | (m < 1) | (m > 12) | (d < 1)) return false;
  const int y = century * 100 + year;
  if (y < 100 || d > DaysInMonth(y, m)) return false;  // years before 100 are no dates
  if (n > 10) {
    // A separator with no time after it is refused, as ParseTime wants at least five characters.
    if ((s[10] != ' ' && s[10] != 'T') || !ParseTime(s + 11, n - 11, &fraction)) return false;
  }
  // Before day zero the time is counted away from zero: 1899-12-29 06:00 is day -1 with a fraction
  // of 0.25, so -1.25 and not -0.75.
  const double days = static_cast<double>(DaysFromCivil(y, m, d) - kZeroDays);
  *serial = days < 0 ? days - fraction : days + fraction;
  return true;
}

bool ParseStoredDate(const QString& text, double* serial) {
  // The stored forms are plain ASCII, so going through Latin-1 loses nothing that could match.
  const QByteArray latin = text.toLatin1();
  return ParseStoredDate(latin.constData(), static_cast<int>(latin.size()), serial);
}

// Makes a value fit for a column or raises: a conversion error when its kind or text cannot be
// read as that type, an overflow when it is out of range, and a size error for a text too long.
// Null passes for any type.
QVariant ConvertForField(const QVariant& value, const ColumnType& type, const QString& field) {
  const Kind k = KindOf(value);
  if (k == Kind::Null) return vb::Null();
  // Declared to return a QVariant only so that cases can write "return fail()"; it always raises.
  auto fail = [&]() -> QVariant { ConversionError(vb::err::DbConversionError, field); };
  switch (type.type) {
    case DataType::Variant: return value;
    case DataType::Boolean:
      switch (k) {
        case Kind::Bool: return value.toBool();
        case Kind::Int:
        case Kind::Double: return value.toDouble() != 0.0;
        case Kind::Date: return DateSerial(value) != 0.0;
        // The words are tried first, then a number: "0" is False and "-1" or "2" is True. Any
        // other text raises.
        case Kind::Text: {
          const QString t = value.toString().trimmed().toLower();
          if (t == u"true" || t == u"verdadero" || t == u"sí" || t == u"si" || t == u"yes") return true;
          if (t == u"false" || t == u"falso" || t == u"no") return false;
          if (auto n = TextNumber(t)) return *n != 0.0;
          return fail();
        }
        default: return fail();
      }
    case DataType::Byte:
    case DataType::Integer:
    case DataType::Long:
    case DataType::BigInt:
    case DataType::Currency:
    case DataType::Single:
    case DataType::Double: {
      double d;
      switch (k) {
        // True becomes -1 in a number field, as in Visual Basic. BindValue, ValueText and
        // ValueNumber use 1.
        case Kind::Bool: d = value.toBool() ? -1.0 : 0.0; break;
        case Kind::Int:
          // Returned without passing through a double, which holds whole numbers exactly only up
          // to 2^53.
          if (type.type == DataType::BigInt) return value.toLongLong();
          d = value.toDouble();
          break;
        case Kind::Double: d = value.toDouble(); break;
        case Kind::Date: d = DateSerial(value); break;
        case Kind::Text: {
          auto n = TextNumber(value.toString());
          if (!n) return fail();
          d = *n;
          break;
        }
        default: return fail();
      }
      // These three keep the double with its fraction; the whole-number types go on to WholeNumber
      // to be rounded and checked.
      if (type.type == DataType::Currency || type.type == DataType::Single || type.type == DataType::Double) {
        if (!std::isfinite(d)) ConversionError(vb::err::DbNumericOverflow, field);
        return d;
      }
      return WholeNumber(d, type.type, field);
    }
    case DataType::Date:
      switch (k) {
        case Kind::Date:
        case Kind::Int:
        case Kind::Double: {
          // A number is taken as a serial, so 45292 becomes 2024-01-01.
          const double serial = k == Kind::Date ? DateSerial(value) : value.toDouble();
          if (!vb::Date::InRange(serial)) ConversionError(vb::err::DbNumericOverflow, field);
          return QVariant::fromValue(vb::Date(serial));
        }
        case Kind::Text: {
          auto serial = TextDate(value.toString());
          if (!serial) return fail();
          return QVariant::fromValue(vb::Date(*serial));
        }
        default: return fail();
      }
    case DataType::Text:
    case DataType::Memo: {
      const QString text = ValueText(value);
      // A text too long raises instead of being cut. The length is counted in UTF-16 units; Memo
      // fields and a size of 0 have no limit.
      if (type.type == DataType::Text && type.size > 0 && text.size() > type.size)
        ConversionError(vb::err::DbFieldTooSmall, field);
      return text;
    }
    case DataType::Binary:
    case DataType::LongBinary:
      if (k == Kind::Bytes) return value;
      // A text given to a binary field is stored as its UTF-8 bytes.
      if (k == Kind::Text) return value.toString().toUtf8();
      return fail();
  }
  return value;
}

// With `kept` given, the statement points into that buffer: it must stay alive and unchanged until
// the parameter is bound again or the statement is finished with, and each parameter needs its
// own. Blobs are copied by SQLite either way.
void BindValue(sqlite3_stmt* stmt, int index, const QVariant& value, bool timeOnly, QByteArray* kept) {
  // A text is copied by the engine, or kept in *kept and bound where it is.
  const auto text = [&](const char* bytes, qsizetype size) {
    if (!kept) {
      sqlite3_bind_text(stmt, index, bytes, static_cast<int>(size), SQLITE_TRANSIENT);
      return;
    }
    kept->resize(size);
    if (size > 0) std::memcpy(kept->data(), bytes, static_cast<size_t>(size));
    // SQLITE_STATIC makes SQLite use the bytes in place, which holds only because they were first
    // copied to *kept; `bytes` itself often points to a local buffer of the caller.
    sqlite3_bind_text(stmt, index, kept->constData(), static_cast<int>(size), SQLITE_STATIC);
  };
  switch (KindOf(value)) {
    case Kind::Null: sqlite3_bind_null(stmt, index); return;
    case Kind::Bool: sqlite3_bind_int(stmt, index, value.toBool() ? 1 : 0); return;
    case Kind::Int: {
      // The common widths read in place, without the variant's conversion.
      const void* p = value.constData();
      switch (value.metaType().id()) {
        case QMetaType::Int: sqlite3_bind_int64(stmt, index, *static_cast<const int*>(p)); return;
        case QMetaType::Short: sqlite3_bind_int64(stmt, index, *static_cast<const short*>(p)); return;
        case QMetaType::LongLong: sqlite3_bind_int64(stmt, index, *static_cast<const qlonglong*>(p)); return;
        case QMetaType::ULongLong:
          // SQLite's integers are signed 64-bit. A larger value is bound as a double, losing its
          // last digits, where the plain conversion would make it negative.
          if (value.toULongLong() > quint64(INT64_MAX)) {
            sqlite3_bind_double(stmt, index, value.toDouble());
            return;
          }
          break;
        default: break;
      }
      sqlite3_bind_int64(stmt, index, value.toLongLong());
      return;
    }
    case Kind::Double:
      if (value.metaType().id() == QMetaType::Float)
        sqlite3_bind_double(stmt, index, *static_cast<const float*>(value.constData()));
      else if (value.metaType().id() == QMetaType::Double)
        sqlite3_bind_double(stmt, index, *static_cast<const double*>(value.constData()));
      else
        sqlite3_bind_double(stmt, index, value.toDouble());
      return;
    case Kind::Bytes: {
      const QByteArray b = value.toByteArray();
      // The byte array is a local, so SQLite has to take its own copy.
      sqlite3_bind_blob64(stmt, index, b.constData(), static_cast<sqlite3_uint64>(b.size()), SQLITE_TRANSIENT);
      return;
    }
    case Kind::Date: {
      const double serial = DateSerial(value);
      // A whole day is written into ten bytes on the stack, without making a QString.
      if (char day[10]; IsoDay(serial, timeOnly, day)) {
        text(day, 10);
        return;
      }
      const QByteArray t = DateStorageText(vb::Date(serial), timeOnly).toUtf8();
      text(t.constData(), t.size());
      return;
    }
    case Kind::Text:
      if (value.metaType().id() == QMetaType::QString) {
        // A short text of ASCII alone is its own UTF-8: copied as it is.
        const QString& s = *static_cast<const QString*>(value.constData());
        constexpr qsizetype kCorto = 256;
        if (s.size() <= kCorto) {
          char bytes[kCorto];
          const char16_t* c = reinterpret_cast<const char16_t*>(s.constData());
          qsizetype i = 0;
          // Stops at the first character beyond ASCII: "año" stops at 1, short of its length 3,
          // and goes on to the full conversion below.
          for (; i < s.size() && c[i] < 0x80; ++i) bytes[i] = static_cast<char>(c[i]);
          if (i == s.size()) {
            text(bytes, i);
            return;
          }
        }
      }
      [[fallthrough]];
    case Kind::Other: {
      // The files keep their texts in UTF-8: handed over as such, the engine
      // need not translate them.
      const QByteArray t = value.toString().toUtf8();
      text(t.constData(), t.size());
      return;
    }
  }
}

// Gives the value as text for a parameter, or raw bytes with *isBytes set. An empty result may be
// an empty text as well as a null, so callers must look at *isNull.
QByteArray ParameterText(const QVariant& value, bool* isNull, bool* isBytes) {
  *isNull = false;
  *isBytes = false;
  switch (KindOf(value)) {
    case Kind::Null: *isNull = true; return {};
    case Kind::Bool: return value.toBool() ? QByteArrayLiteral("1") : QByteArrayLiteral("0");
    case Kind::Int:
      // Read unsigned, since toLongLong would turn values above the signed limit negative.
      if (value.metaType().id() == QMetaType::ULongLong) return QByteArray::number(value.toULongLong());
      return QByteArray::number(value.toLongLong());
    // 17 significant digits are enough to read back the same double.
    case Kind::Double: return QByteArray::number(value.toDouble(), 'g', 17);
    case Kind::Bytes: *isBytes = true; return value.toByteArray();
    case Kind::Date: return DateStorageText(vb::Date(DateSerial(value))).toUtf8();
    default: return value.toString().toUtf8();
  }
}

// The value as it can stand in the text of a statement: bytes in hexadecimal as X'...', dates and
// texts in single quotes.
QString SqlLiteral(const QVariant& value, bool timeOnly) {
  QString text;
  switch (KindOf(value)) {
    case Kind::Null: return QStringLiteral("NULL");
    case Kind::Bool: return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case Kind::Int: return QString::number(value.toLongLong());
    case Kind::Double: return QString::number(value.toDouble(), 'g', 17);
    case Kind::Date: text = DateStorageText(vb::Date(DateSerial(value)), timeOnly); break;
    case Kind::Bytes: return QStringLiteral("X'%1'").arg(QString::fromLatin1(value.toByteArray().toHex()));
    default: text = value.toString(); break;
  }
  // Doubling the quotes keeps the text inside its literal: O'Brien becomes 'O''Brien'.
  text.replace(u'\'', QStringLiteral("''"));
  return u'\'' + text + u'\'';
}

namespace {

bool FitsNarrow(std::int64_t v) {
  return v >= std::numeric_limits<std::int32_t>::min() && v <= std::numeric_limits<std::int32_t>::max();
}

// 2^18 bytes, 256 KiB; smaller pieces come from malloc and are not kept.
constexpr size_t kMapBytes = size_t(1) << 18;  // pieces from this size on are mapped
// At most 64 MiB wait for reuse; memory in use by stores is not counted.
constexpr size_t kKeptBytes = size_t(64) << 20;
constexpr qint64 kFirstRows = 16;
constexpr size_t kFirstTextBytes = 4096;

// Large pieces of memory the stores gave back, kept for the next ones (up
// to kKeptBytes): mapping fresh memory and giving it back cost more than
// filling it. Never destroyed, as stores may outlive static objects.
struct KeptPieces {
  // Guards both fields below, which belong together: `bytes` is the sum of the sizes in `pieces`.
  // All stores share them, whichever thread they are on.
  std::mutex lock;
  std::vector<std::pair<char*, size_t>> pieces;
  size_t bytes = 0;
};

KeptPieces& Kept() {
  static KeptPieces* kept = new KeptPieces;
  return *kept;
}

}  // namespace

// The piece may be larger than asked for, and a reused one still holds old contents, so callers
// must not expect zeros. Throws bad_alloc when nothing can be had.
RowStore::Memory RowStore::Allocate(size_t size) {
  Memory m;
  m.size = size;
  if (size >= kMapBytes) {
    {
      // The smallest kept piece that is large enough, and not twice as large.
      KeptPieces& kept = Kept();
      // Held only for the search; mapping new memory below happens without the lock.
      std::lock_guard<std::mutex> hold(kept.lock);
      auto best = kept.pieces.end();
      for (auto it = kept.pieces.begin(); it != kept.pieces.end(); ++it)
        if (it->second >= size && it->second <= 2 * size && (best == kept.pieces.end() || it->second < best->second))
          best = it;
      if (best != kept.pieces.end()) {
        m.data = best->first;
        m.size = best->second;
        m.mapped = true;
        kept.bytes -= best->second;
        kept.pieces.erase(best);
        return m;
      }
    }
    // MAP_POPULATE brings the pages in at once, sparing a page fault for each one while rows are
    // filled in. If mapping fails, malloc is tried.
    void* p = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
    if (p != MAP_FAILED) {
      m.data = static_cast<char*>(p);
      m.mapped = true;
      return m;
    }
  }
  // At least one byte, as malloc(0) may return null and would then look like a failure.
  m.data = static_cast<char*>(std::malloc(std::max<size_t>(size, 1)));
  if (!m.data) throw std::bad_alloc();
  return m;
}

void RowStore::Release(Memory& m) {
  if (m.mapped) {
    KeptPieces& kept = Kept();
    // A unique_lock, so that it can be let go before munmap and other threads need not wait for
    // that call.
    std::unique_lock<std::mutex> hold(kept.lock);
    if (kept.bytes + m.size <= kKeptBytes) {
      kept.pieces.emplace_back(m.data, m.size);
      kept.bytes += m.size;
    } else {
      hold.unlock();
      ::munmap(m.data, m.size);
    }
  } else {
    std::free(m.data);
  }
  m = Memory();
}

RowStore::~RowStore() { Free(); }

// Exchanges the handles only; rows and texts stay where they are in memory.
void RowStore::Swap(RowStore& o) noexcept {
  std::swap(columns_, o.columns_);
  std::swap(plans_, o.plans_);
  std::swap(rows_, o.rows_);
  std::swap(capacity_, o.capacity_);
  std::swap(runs_, o.runs_);
  std::swap(text_, o.text_);
  std::swap(lastBytes_, o.lastBytes_);
}

// Memory is a plain handle that frees nothing by itself, so each piece is released before its
// vector is cleared. Columns and plans stay, so rows can be appended again.
void RowStore::Free() {
  for (Run& r : runs_) Release(r.memory);
  runs_.clear();
  for (TextBlock& b : text_) Release(b.memory);
  text_.clear();
  // The remembered places point into the blocks just released and must not be compared with again.
  lastBytes_.assign(lastBytes_.size(), -1);
  rows_ = capacity_ = 0;
}

// Empties the store for a new set of rows but keeps the first run and first text block, so that
// repeated reads need not allocate. With another number of columns everything is freed.
void RowStore::Reset(const std::vector<ColumnType>& types) {
  const int columns = static_cast<int>(types.size());
  if (columns != columns_) Free();
  columns_ = columns;
  plans_.clear();
  for (const ColumnType& t : types) {
    switch (t.type) {
      case DataType::Byte: plans_.push_back(Plan::Byte); break;
      case DataType::Integer: plans_.push_back(Plan::Integer); break;
      case DataType::Long: plans_.push_back(Plan::Long); break;
      case DataType::BigInt: plans_.push_back(Plan::Whole); break;
      case DataType::Currency: plans_.push_back(Plan::Currency); break;
      case DataType::Single: plans_.push_back(Plan::Single); break;
      case DataType::Double: plans_.push_back(Plan::Real); break;
      case DataType::Boolean: plans_.push_back(Plan::Boolean); break;
      case DataType::Date: plans_.push_back(Plan::Date); break;
      case DataType::Text:
      case DataType::Memo: plans_.push_back(Plan::Text); break;
      // Variant and the binary types take values as they come.
      default: plans_.push_back(Plan::Any); break;
    }
  }
  for (size_t i = 1; i < runs_.size(); ++i) Release(runs_[i].memory);
  runs_.resize(std::min<size_t>(runs_.size(), 1));
  capacity_ = 0;
  if (!runs_.empty()) {
    Run& r = runs_[0];
    LayOut(r, std::vector<bool>(static_cast<size_t>(columns)));
    // As many rows as before: laid out narrow again the memory would hold
    // more, and each widening would then take a larger piece than the last.
    r.capacity = std::min<qint64>(r.capacity, static_cast<qint64>(r.memory.size / r.stride));
    capacity_ = r.capacity;
  }
  // The first text block stays, unless it held one text larger than a block.
  const size_t keepText = !text_.empty() && text_[0].room <= (size_t(1) << kTextShift) ? 1 : 0;
  for (size_t i = keepText; i < text_.size(); ++i) Release(text_[i].memory);
  text_.resize(keepText);
  if (!text_.empty()) text_[0].used = 0;
  // The first block will be overwritten from its start, so places remembered in it no longer mean
  // anything.
  lastBytes_.assign(static_cast<size_t>(columns), -1);
  rows_ = 0;
}

// Memory held, including the part not filled yet; pieces waiting in Kept() are not counted.
size_t RowStore::bytes() const {
  size_t total = 0;
  for (const Run& r : runs_) total += r.memory.size;
  for (const TextBlock& b : text_) total += b.memory.size;
  return total;
}

// The places of a row's payloads, after its kinds, 4 or 8 bytes each.
void RowStore::LayOut(Run& r, const std::vector<bool>& wide) const {
  // One entry more than there are columns, so that at[c + 1] - at[c] is the width of any column,
  // the last included. Three columns with the second wide give 3, 7, 15, 19 and a stride of 19.
  // Payloads are thus not aligned and are copied with memcpy.
  r.at.assign(static_cast<size_t>(columns_) + 1, 0);
  std::uint32_t p = static_cast<std::uint32_t>(columns_);
  for (size_t c = 0; c < static_cast<size_t>(columns_); ++c) {
    r.at[c] = p;
    p += wide[c] ? 8 : 4;
  }
  r.at.back() = p;
  r.stride = std::max<std::uint32_t>(p, 1);  // a row without fields still has a place
}

// Room for more rows: the first run doubles until it is whole, then whole
// runs are added, laid out as the one before.
void RowStore::Grow() {
  if (runs_.empty()) {
    runs_.emplace_back();
    LayOut(runs_.back(), std::vector<bool>(static_cast<size_t>(columns_)));
  }
  Run& last = runs_.back();
  // Only a first run can be below full size, so the rows copied here are all the rows of the
  // store.
  if (last.capacity < kRunRows) {
    const qint64 capacity = std::max(kFirstRows, last.capacity * 2);
    Memory m = Allocate(static_cast<size_t>(capacity) * last.stride);
    if (rows_ > 0) std::memcpy(m.data, last.memory.data, static_cast<size_t>(rows_) * last.stride);
    Release(last.memory);
    last.memory = m;
    last.capacity = capacity;
    capacity_ = capacity;
  } else {
    Run added;
    // A column widened earlier starts wide in the new run, which saves widening it again.
    added.at = last.at;
    added.stride = last.stride;
    added.capacity = kRunRows;
    added.memory = Allocate(static_cast<size_t>(kRunRows) * added.stride);
    runs_.push_back(std::move(added));
    capacity_ += kRunRows;
  }
}

// The last run's payloads of `column` grow from 4 bytes to 8: its rows, the
// one being appended included, move to new memory, where a whole number
// stays one and the number of the double kinds becomes a double.
void RowStore::Widen(int column) {
  // Only the last run changes. Each run has its own offsets, so earlier ones stay narrow and
  // remain readable.
  Run& r = runs_.back();
  Run moved;
  std::vector<bool> wide(static_cast<size_t>(columns_));
  for (int c = 0; c < columns_; ++c) wide[static_cast<size_t>(c)] = r.Wide(c) || c == column;
  LayOut(moved, wide);
  moved.capacity = r.capacity;
  moved.memory = Allocate(static_cast<size_t>(r.capacity) * moved.stride);
  // The rows of the last run plus the one under way, whose first cells are already written: with
  // one run and rows_ = 5, six rows are moved.
  const qint64 count = std::min(r.capacity, rows_ - (static_cast<qint64>(runs_.size()) - 1) * kRunRows + 1);
  for (qint64 i = 0; i < count; ++i) {
    const char* from = r.memory.data + i * r.stride;
    char* to = moved.memory.data + i * moved.stride;
    std::memcpy(to, from, static_cast<size_t>(columns_));
    for (int c = 0; c < columns_; ++c) {
      const char* p = from + r.at[static_cast<size_t>(c)];
      char* q = to + moved.at[static_cast<size_t>(c)];
      if (c != column || r.Wide(c)) {
        // Columns that keep their width are copied as bytes, whatever their kind.
        std::memcpy(q, p, r.Wide(c) ? 8 : 4);
      } else if (from[c] == kDouble || from[c] == kDate) {
        // The narrow form of a double is the whole number it equals: a stored 5 has to become the
        // bits of 5.0, not the integer 5.
        const double d = Load<std::int32_t>(p);
        std::memcpy(q, &d, sizeof d);
      } else {
        const std::int64_t v = Load<std::int32_t>(p);
        std::memcpy(q, &v, sizeof v);
      }
    }
  }
  // The old memory goes away here, so a Target taken before is no longer valid; Put takes a new
  // one.
  Release(r.memory);
  r = std::move(moved);
}

// A cell's payload in its wide form and, when `fits`, in its narrow one: a
// number of the double kinds as its bits, or as the whole number it is.
RowStore::Payload RowStore::Payload::Number(Kind kind, double d) {
  Payload c;
  c.kind = kind;
  std::memcpy(&c.wide, &d, sizeof d);
  c.fits = false;  // beyond 32 bits, or with a fraction: only the wide form
  // Tested before the cast, which is undefined for doubles outside the range; a NaN fails the test
  // and stays wide.
  if (d >= std::numeric_limits<std::int32_t>::min() && d <= std::numeric_limits<std::int32_t>::max()) {
    c.narrow = static_cast<std::int32_t>(d);
    // 12.0 fits as 12, but 12.5 is cut to 12 and differs, so it needs the wide form. So does -0.0,
    // whose sign an integer would lose.
    c.fits = c.narrow == d && (c.narrow != 0 || !std::signbit(d));
  }
  return c;
}

// The place of the row being appended, whose number is rows_. The mask gives its position in the
// run, which needs kRunRows to be a power of two. The pointers last until Grow or Widen moves the
// run.
RowStore::Target RowStore::LastRow() {
  Run& r = runs_.back();
  return {r.memory.data + (rows_ & (kRunRows - 1)) * r.stride, r.at.data()};
}

// Writes the kind byte and the payload in the column's present width. `t` is taken by reference
// because widening moves the row, and the caller goes on with the new place for its next cells.
inline void RowStore::Put(Target& t, int column, const Payload& cell) {
  std::uint32_t at = t.at[column];
  bool wide = t.at[column + 1] - at == 8;
  if (!wide && !cell.fits) {
    Widen(column);
    t = LastRow();
    at = t.at[column];
    wide = true;
  }
  t.row[column] = static_cast<char>(cell.kind);
  if (wide) std::memcpy(t.row + at, &cell.wide, sizeof cell.wide);
  else std::memcpy(t.row + at, &cell.narrow, sizeof cell.narrow);
}

// Bytes go into the last text block: the first one doubles until it is
// whole, then whole blocks are added, and bytes larger than a block get
// one of their own. Their place: the block's number and the offset in it.
std::int64_t RowStore::PutBytes(const void* p, int n) {
  // Each text is stored with its length in four bytes before it.
  const size_t need = sizeof(std::uint32_t) + static_cast<size_t>(n);
  const size_t whole = size_t(1) << kTextShift;
  TextBlock* b = text_.empty() ? nullptr : &text_.back();
  if (!b || b->room - b->used < need) {
    // Only a sole block below full size is enlarged. Its contents may move because cells hold
    // offsets, not pointers.
    if (b && text_.size() == 1 && b->room < whole && b->used + need <= whole) {
      size_t size = b->room;
      while (size - b->used < need) size *= 2;
      b->room = std::min(size, whole);
      Memory m = Allocate(b->room);
      std::memcpy(m.data, b->memory.data, b->used);
      Release(b->memory);
      b->memory = m;
    } else {
      TextBlock added;
      // A block made for an oversized text has exactly the room for it, so nothing else follows
      // there and offsets stay below 2^kTextShift.
      added.room = text_.empty() ? std::max(kFirstTextBytes, need) : std::max(whole, need);
      added.memory = Allocate(added.room);
      text_.push_back(added);
      b = &text_.back();
    }
  }
  const size_t at = b->used;
  const auto length = static_cast<std::uint32_t>(n);
  std::memcpy(b->memory.data + at, &length, sizeof length);
  if (n > 0) std::memcpy(b->memory.data + at + sizeof length, p, static_cast<size_t>(n));
  b->used += need;
  // The block number goes above the kTextShift low bits, the offset into them; PutColumnBytes
  // takes the two apart again.
  return static_cast<std::int64_t>(((text_.size() - 1) << kTextShift) | at);
}

// Rows in order often repeat a column's text (a centre, a name, a code):
// a long one is then stored once.
std::int64_t RowStore::PutColumnBytes(int column, const void* p, int n) {
  // Only the column's latest stored text is compared, not earlier ones: A, A, B, A stores A twice.
  // -1 means none yet.
  std::int64_t& last = lastBytes_[static_cast<size_t>(column)];
  if (last >= 0) {
    const auto place = static_cast<quint64>(last);
    const char* stored = text_[place >> kTextShift].memory.data + (place & kTextMask);
    // Lengths are compared first, so memcmp does not read beyond the stored text.
    if (Load<std::uint32_t>(stored) == static_cast<std::uint32_t>(n) &&
        (n == 0 || std::memcmp(stored + sizeof(std::uint32_t), p, static_cast<size_t>(n)) == 0))
      return last;
  }
  return last = PutBytes(p, n);
}

// Whether a column can hold the number; if not, the cell is kept as damaged.
bool RowStore::Fits(Plan plan, double d) {
  // A yes/no field holds False (0) and True (-1, or 1 as it is stored).
  if (plan == Plan::Boolean) return d == 0 || d == 1 || d == -1;
  if (!std::isfinite(d)) return plan == Plan::Any;
  // Whole-number fields are judged by the rounded value, so 255.4 fits a Byte although its
  // fraction is kept in the store.
  const double r = std::nearbyint(d);  // half to even
  switch (plan) {
    case Plan::Byte: return r >= 0 && r <= 255;
    case Plan::Integer: return r >= -32768 && r <= 32767;
    case Plan::Long: return r >= std::numeric_limits<qint32>::min() && r <= std::numeric_limits<qint32>::max();
    // Strictly below the upper limit, because that double is 2^63, one more than a 64-bit integer
    // holds.
    case Plan::Whole: return r >= -9.2233720368547758e18 && r < 9.2233720368547758e18;
    case Plan::Single: return std::fabs(d) <= std::numeric_limits<float>::max();
    // The limits of a 64-bit integer counted in ten-thousandths.
    case Plan::Currency: return std::fabs(d) <= 922337203685477.5807;
    default: return true;
  }
}

// The limits of Fits for a number that is already whole, mostly without the detour through a
// double.
inline bool RowStore::FitsWhole(Plan plan, std::int64_t v) {
  switch (plan) {
    case Plan::Boolean: return v == 0 || v == 1 || v == -1;
    case Plan::Byte: return v >= 0 && v <= 255;
    case Plan::Integer: return v >= -32768 && v <= 32767;
    case Plan::Long: return FitsNarrow(v);
    case Plan::Single:
    case Plan::Real: return true;
    case Plan::Currency: return v >= -922337203685477 && v <= 922337203685477;
    default: return Fits(plan, static_cast<double>(v));  // beyond 2^53 a double rounds
  }
}

// Reads a text found in a number or yes/no column. Blanks around it are ignored, but all of the
// rest must be a number: "12abc" is damaged.
RowStore::Payload RowStore::TextInNumberField(Plan plan, const char* p, int n) {
  const char* end = p + n;
  const char* from = p;
  while (from < end && (*from == ' ' || *from == '\t')) ++from;
  while (end > from && (end[-1] == ' ' || end[-1] == '\t')) --end;
  // std::from_chars does not accept a leading plus sign.
  if (from < end && *from == '+') ++from;
  // A number beyond what its reading holds ("99999999999999999999",
  // "1e999", "-1e400") is damaged, never the 0 the reading leaves.
  std::int64_t whole = 0;
  double d = 0;
  std::from_chars_result r{};
  // "12.0" stops this reading at the point and is read again as a double. A whole number too long
  // is consumed to its end and then fails inside, so it goes to damaged without a second reading.
  if (from < end && IsWhole(plan) && (r = std::from_chars(from, end, whole)).ptr == end) {
    if (r.ec == std::errc() && Fits(plan, static_cast<double>(whole))) return Payload::Whole(kInt, whole);
  } else if (from < end && (r = std::from_chars(from, end, d)).ptr == end && r.ec == std::errc() && Fits(plan, d)) {
    if (plan == Plan::Boolean) return Payload::Of(d != 0.0 ? kTrue : kFalse);
    // "12.0" ends as the whole number 12, while "12.5" stays a double.
    if (IsWhole(plan) && d == std::trunc(d)) return Payload::Whole(kInt, static_cast<std::int64_t>(d));
    return Payload::Number(kDouble, d);
  }
  // The text is kept as it came, blanks and sign included.
  return Damaged(p, n);
}

// Numbers go to whole numbers in whole-number fields (a double only when
// it has a fraction), to doubles in the others and to True/False in boolean
// ones; a text field takes any number as its text; a date field reads its
// stored text as a date. A value the field cannot hold (see kDamaged) is
// kept as damaged.
qint64 RowStore::AppendRow(sqlite3_stmt* st, int first) {
  // `first` is the statement's column for the store's first one, and the statement must stand on a
  // row. The new row's index is returned; rows_ rises only at the end, so a row broken off by an
  // exception is not counted.
  if (rows_ == capacity_) Grow();
  Target target = LastRow();
  const Plan* plans = plans_.data();
  for (int i = 0; i < columns_; ++i) {
    // One call into SQLite per cell: the column's value, then its parts.
    sqlite3_value* value = sqlite3_column_value(st, first + i);
    const Plan plan = plans[i];
    Payload cell;
    switch (sqlite3_value_type(value)) {
      case SQLITE_INTEGER: {
        // Text and date columns read a number through its text. In a date column the number 45292
        // gives "45292", which is no stored date, so the cell is damaged.
        if (plan == Plan::Text || plan == Plan::Date) goto text;
        const std::int64_t v = sqlite3_value_int64(value);
        switch (plan) {
          case Plan::Boolean:
            if (!FitsWhole(plan, v)) goto damaged;
            cell = Payload::Of(v != 0 ? kTrue : kFalse);
            break;
          case Plan::Byte:
          case Plan::Integer:
          case Plan::Long:
            if (!FitsWhole(plan, v)) goto damaged;
            cell = Payload::Whole(kInt, v);
            break;
          case Plan::Single:
          case Plan::Currency:
          case Plan::Real:
            if (!FitsWhole(plan, v)) goto damaged;
            cell = Payload::Number(kDouble, static_cast<double>(v));
            break;
          default: cell = Payload::Whole(kInt, v); break;
        }
        break;
      }
      case SQLITE_FLOAT: {
        if (plan == Plan::Text || plan == Plan::Date) goto text;
        const double d = sqlite3_value_double(value);
        if (!Fits(plan, d)) goto damaged;
        if (plan == Plan::Boolean) {
          cell = Payload::Of(d != 0.0 ? kTrue : kFalse);
        } else if (IsWhole(plan) && d == std::trunc(d)) {
          cell = Payload::Whole(kInt, static_cast<std::int64_t>(d));
        } else {
          cell = Payload::Number(kDouble, d);
        }
        break;
      }
      case SQLITE_TEXT:
      text: {
        // The text is asked for before its length: the call may convert the value, and only then
        // does sqlite3_value_bytes give the length of this form.
        const char* p = reinterpret_cast<const char*>(sqlite3_value_text(value));
        const int n = sqlite3_value_bytes(value);
        double serial;
        if (plan == Plan::Date) {
          if (ParseStoredDate(p, n, &serial)) cell = Payload::Number(kDate, serial);
          else cell = Damaged(p, n);
        } else if (plan == Plan::Text || plan == Plan::Any) {
          cell = Payload::Whole(kText, PutColumnBytes(i, p, n));
        } else {
          cell = TextInNumberField(plan, p, n);
        }
        break;
      }
      damaged: {
        // The value's text form is kept, so that StoredValue can still give it.
        const char* p = reinterpret_cast<const char*>(sqlite3_value_text(value));
        cell = Damaged(p, sqlite3_value_bytes(value));
        break;
      }
      case SQLITE_BLOB: {
        const void* p = sqlite3_value_blob(value);
        const int n = sqlite3_value_bytes(value);
        // Only text and untyped columns take bytes; in a number, date or yes/no column they are
        // damaged.
        cell = plan == Plan::Text || plan == Plan::Any ? Payload::Whole(kBlob, PutColumnBytes(i, p, n)) : Damaged(p, n);
        break;
      }
      default: cell = Payload::Of(kNull); break;
    }
    // May move the whole run, in which case `target` is brought up to date for the next columns.
    Put(target, i, cell);
  }
  return rows_++;
}

// Turns one cell given as text or bytes into a payload by its column's plan; a null pointer is a
// null value.
RowStore::Payload RowStore::TextPayload(int i, const char* p, int n, bool blob) {
  const Plan plan = plans_[i];
  if (!p) return Payload::Of(kNull);
  if (blob) return plan == Plan::Text || plan == Plan::Any ? Payload::Whole(kBlob, PutColumnBytes(i, p, n)) : Damaged(p, n);
  switch (plan) {
    case Plan::Boolean:
      // A yes/no value may come as the single letter t or f; otherwise it is read as a number,
      // such as "1".
      if (n == 1 && (*p == 't' || *p == 'f')) return Payload::Of(*p == 't' ? kTrue : kFalse);
      return TextInNumberField(plan, p, n);
    case Plan::Date: {
      double d = 0;
      if (ParseStoredDate(p, n, &d)) return Payload::Number(kDate, d);
      return Damaged(p, n);
    }
    case Plan::Text:
    case Plan::Any: return Payload::Whole(kText, PutColumnBytes(i, p, n));
    default: return TextInNumberField(plan, p, n);
  }
}

// Like AppendRow, with the cells already at hand: the three arrays need an entry for each column
// of the store.
qint64 RowStore::AppendTexts(const char* const* texts, const int* lengths, const bool* blob) {
  if (rows_ == capacity_) Grow();
  Target target = LastRow();
  for (int i = 0; i < columns_; ++i) Put(target, i, TextPayload(i, texts[i], lengths[i], blob[i]));
  return rows_++;
}

// A number goes straight to a field that holds it as a number; anything
// else is read from the text the server would have given.
qint64 RowStore::AppendGiven(const Given* cells) {
  if (rows_ == capacity_) Grow();
  Target target = LastRow();
  for (int i = 0; i < columns_; ++i) {
    const Given& g = cells[i];
    const Plan plan = plans_[i];
    Payload cell;
    // Stays false for a number its column cannot take as such. The number 300 for a Byte column is
    // then written as "300" and read by TextPayload, which keeps that text as damaged.
    bool direct = false;
    switch (g.kind) {
      case Given::kNull:
        cell = Payload::Of(kNull);
        direct = true;
        break;
      case Given::kText:
      case Given::kBlob:
        cell = TextPayload(i, g.p, g.n, g.kind == Given::kBlob);
        direct = true;
        break;
      case Given::kWhole: {
        const double d = static_cast<double>(g.whole);
        if (IsWhole(plan) && Fits(plan, d)) {
          cell = Payload::Whole(kInt, g.whole);
          direct = true;
        } else if ((plan == Plan::Boolean || IsReal(plan)) && Fits(plan, d)) {
          cell = plan == Plan::Boolean ? Payload::Of(d != 0.0 ? kTrue : kFalse) : Payload::Number(kDouble, d);
          direct = true;
        }
        break;
      }
      case Given::kDouble:
      case Given::kSingle:
        if (IsReal(plan) && Fits(plan, g.number)) {
          cell = Payload::Number(kDouble, g.number);
          direct = true;
        }
        break;
    }
    if (!direct) {
      // Room for the longest case: 20 characters for a 64-bit integer, 24 for a double.
      char text[40];
      int n = 0;
      if (g.kind == Given::kWhole) {
        n = static_cast<int>(std::to_chars(text, text + sizeof text, g.whole).ptr - text);
      } else if (g.kind == Given::kDouble) {
        n = ServerDoubleText(g.number, text);
      } else {
        // Any NaN reads as the one the text "NaN" gives.
        const double d = std::isnan(g.number) ? std::numeric_limits<double>::quiet_NaN() : g.number;
        n = static_cast<int>(std::to_chars(text, text + sizeof text, d).ptr - text);
      }
      cell = TextPayload(i, text, n, false);
    }
    Put(target, i, cell);
  }
  return rows_++;
}

// Writes a double in plain notation for exponents from -4 to 14 and in exponent notation outside.
// Returns the length; callers must go by it, as numbers get no terminating zero.
int ServerDoubleText(double d, char* out) {
  if (std::isnan(d)) return static_cast<int>(std::strlen(std::strcpy(out, "NaN")));
  if (std::isinf(d)) return static_cast<int>(std::strlen(std::strcpy(out, d < 0 ? "-Infinity" : "Infinity")));
  // The shortest exact digits, in exponent notation: [-]d[.ddd]e±XX.
  char sci[32];
  const char* end = std::to_chars(sci, sci + sizeof sci, d, std::chars_format::scientific).ptr;
  const char* e = std::find(static_cast<const char*>(sci), end, 'e');
  int exponent = 0;
  // The plus sign is stepped over because std::from_chars refuses it.
  std::from_chars(e + 1 + (e[1] == '+'), end, exponent);
  // 1e15 stays as "1e+15", while 123456, with exponent 5, is written out.
  if (exponent < -4 || exponent >= 15) {
    std::memcpy(out, sci, static_cast<size_t>(end - sci));
    return static_cast<int>(end - sci);
  }
  char digits[20];
  int count = 0;
  const char* p = sci;
  char* o = out;
  if (*p == '-') *o++ = *p++;
  for (; p < e; ++p)
    if (*p != '.') digits[count++] = *p;
  if (exponent < 0) {
    *o++ = '0';
    *o++ = '.';
    // 0.00012 is 1.2e-04: three zeros after the point, then the digits 12.
    for (int z = 0; z < -exponent - 1; ++z) *o++ = '0';
    for (int k = 0; k < count; ++k) *o++ = digits[k];
  } else {
    // Missing places are filled with zeros: 1200 has the digits 12 and exponent 3, so two zeros
    // follow.
    for (int k = 0; k <= exponent; ++k) *o++ = k < count ? digits[k] : '0';
    if (count > exponent + 1) {
      *o++ = '.';
      // What is left of the digits goes after the point: 125 with exponent 1 gives 12.5.
      for (int k = exponent + 1; k < count; ++k) *o++ = digits[k];
    }
  }
  return static_cast<int>(o - out);
}

// The cell as a variant of its own: texts and bytes are copied out of the store. A damaged cell
// gives Null here, just as an empty one does; StoredValue tells them apart.
QVariant RowStore::Cell::Value() const {
  switch (kind()) {
    case kInt: {
      const qint64 v = whole();
      return FitsNarrow(v) ? QVariant(static_cast<int>(v)) : QVariant(v);
    }
    case kDouble: return QVariant(number());
    case kDate: return QVariant::fromValue(vb::Date(number()));
    case kFalse: return QVariant(false);
    case kTrue: return QVariant(true);
    case kText: {
      const auto [p, n] = bytes();
      return QVariant(QString::fromUtf8(p, n));
    }
    case kBlob: {
      const auto [p, n] = bytes();
      return QVariant(QByteArray(p, n));
    }
    default: return vb::Null();
  }
}

QVariant RowStore::Cell::StoredValue() const {
  if (kind() != kDamaged) return Value();
  const auto [p, n] = bytes();
  // What the damaged cell held, as text.
  return QString::fromUtf8(p, n);
}

QString ValueText(const QVariant& value) {
  switch (KindOf(value)) {
    case Kind::Null: return QString();
    case Kind::Bool: return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case Kind::Int: return QString::number(value.toLongLong());
    // 15 digits, for reading rather than for exact storage: 0.1 + 0.2 gives "0.3", where the 17
    // digits of SqlLiteral would show the rounding error.
    case Kind::Double: return QString::number(value.toDouble(), 'g', 15);
    case Kind::Date: return DateStorageText(vb::Date(DateSerial(value)));
    case Kind::Bytes: return QString::fromUtf8(value.toByteArray());
    default: return value.toString();
  }
}

// A text gives nothing here even when it reads as a number; a date gives its serial, and True
// gives 1.
std::optional<double> ValueNumber(const QVariant& value) {
  switch (KindOf(value)) {
    case Kind::Bool: return value.toBool() ? 1.0 : 0.0;
    case Kind::Int:
    case Kind::Double: return value.toDouble();
    case Kind::Date: return DateSerial(value);
    default: return std::nullopt;
  }
}

// Returns -1, 0 or 1. With a null on either side the result is 0 and *isNull is set, so callers
// must look at it before taking 0 as equal.
int CompareValues(const QVariant& a, const QVariant& b, bool* isNull) {
  const Kind ka = KindOf(a), kb = KindOf(b);
  *isNull = ka == Kind::Null || kb == Kind::Null;
  if (*isNull) return 0;
  auto numeric = [](Kind k) { return k == Kind::Bool || k == Kind::Int || k == Kind::Double; };
  auto number = [](const QVariant& v, Kind k) { return k == Kind::Bool ? (v.toBool() ? 1.0 : 0.0) : v.toDouble(); };
  if (numeric(ka) && numeric(kb)) {
    // Whole numbers are compared as 64-bit integers, since beyond 2^53 two different ones could
    // become the same double.
    if (ka != Kind::Double && kb != Kind::Double) {
      const qint64 x = ka == Kind::Bool ? a.toBool() : a.toLongLong();
      const qint64 y = kb == Kind::Bool ? b.toBool() : b.toLongLong();
      return Sign(x, y);
    }
    return Sign(number(a, ka), number(b, kb));
  }
  if (ka == Kind::Date && kb == Kind::Date) return Sign(DateSerial(a), DateSerial(b));
  if (ka == Kind::Date && numeric(kb)) return Sign(DateSerial(a), number(b, kb));
  if (numeric(ka) && kb == Kind::Date) return Sign(number(a, ka), DateSerial(b));
  // A text beside a date or a number is read as one, so "10" is greater than 9. If it cannot be
  // read, the comparison falls through to the texts at the end.
  if (ka == Kind::Date && kb == Kind::Text) {
    if (auto d = TextDate(b.toString())) return Sign(DateSerial(a), *d);
  } else if (ka == Kind::Text && kb == Kind::Date) {
    if (auto d = TextDate(a.toString())) return Sign(*d, DateSerial(b));
  } else if (numeric(ka) && kb == Kind::Text) {
    if (auto n = TextNumber(b.toString())) return Sign(number(a, ka), *n);
  } else if (ka == Kind::Text && numeric(kb)) {
    if (auto n = TextNumber(a.toString())) return Sign(*n, number(b, kb));
  } else if (ka == Kind::Bytes && kb == Kind::Bytes) {
    // Bytes are compared as they are, and the result is brought to -1, 0 or 1.
    const int r = a.toByteArray().compare(b.toByteArray());
    return (r > 0) - (r < 0);
  }
  // Two texts, and pairs with no common reading, are compared as ValueText writes them.
  return vb::StrComp(ValueText(a), ValueText(b), true);
}

}  // namespace dao
