#include "common/dao/values.h"

#include <sys/mman.h>

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QTime>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>

#include "common/platform/vb_error.h"
#include "common/platform/vb_strings.h"
#include "common/platform/vb_variant.h"

namespace dao {
namespace {

constexpr std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
  y -= m <= 2;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

constexpr std::int64_t kZeroDays = DaysFromCivil(1899, 12, 30);

int DaysInMonth(int y, int m) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (m == 2 && ((y % 4 == 0 && y % 100 != 0) || y % 400 == 0)) return 29;
  return kDays[m - 1];
}

bool Digits(const char* s, int count, int* out) {
  int v = 0;
  for (int i = 0; i < count; ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
    v = v * 10 + (s[i] - '0');
  }
  *out = v;
  return true;
}

// "HH:MM[:SS[.fff]]" from s to s + n: the fraction of a day.
bool ParseTime(const char* s, int n, double* fraction) {
  int h, mi, sec = 0;
  if (n < 5 || s[2] != ':' || !Digits(s, 2, &h) || !Digits(s + 3, 2, &mi)) return false;
  double extra = 0.0;
  if (n > 5) {
    if (n < 8 || s[5] != ':' || !Digits(s + 6, 2, &sec)) return false;
    if (n > 8) {
      if (s[8] != '.' || n == 9) return false;
      double scale = 0.1;
      for (int i = 9; i < n; ++i) {
        if (s[i] < '0' || s[i] > '9') return false;
        extra += (s[i] - '0') * scale;
        scale /= 10;
      }
    }
  }
  if (h > 23 || mi > 59 || sec > 59) return false;
  *fraction = (h * 3600 + mi * 60 + sec + extra) / 86400.0;
  return true;
}

enum class Kind { Null, Bool, Int, Double, Date, Text, Bytes, Other };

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
  if (v.metaType() == QMetaType::fromType<vb::Date>()) return Kind::Date;
  return Kind::Other;
}

double DateSerial(const QVariant& v) {
  switch (v.metaType().id()) {
    case QMetaType::QDate: return vb::Date::FromQDate(v.toDate()).serial;
    case QMetaType::QDateTime: return vb::Date::FromQDateTime(v.toDateTime()).serial;
    case QMetaType::QTime: return vb::Date::FromQTime(v.toTime()).serial;
    default: return v.value<vb::Date>().serial;
  }
}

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
    if (dt.isValid()) return vb::Date::FromQDateTime(dt).serial;
    const QDate d = QDate::fromString(t, QString::fromLatin1(format));
    if (d.isValid()) return vb::Date::FromQDate(d).serial;
  }
  return std::nullopt;
}

[[noreturn]] void ConversionError(int number, const QString& field) {
  vb::Raise(number, vb::ErrorDescription(number) + QStringLiteral(" (%1)").arg(field));
}

template <typename T>
int Sign(T a, T b) {
  return (a > b) - (a < b);
}

QVariant WholeNumber(double d, DataType type, const QString& field) {
  const double r = std::nearbyint(d);  // half to even
  double lo, hi;
  switch (type) {
    case DataType::Byte: lo = 0, hi = 255; break;
    case DataType::Integer: lo = -32768, hi = 32767; break;
    case DataType::Long: lo = std::numeric_limits<qint32>::min(), hi = std::numeric_limits<qint32>::max(); break;
    default: lo = -9.2233720368547758e18, hi = 9.2233720368547748e18; break;
  }
  if (!std::isfinite(r) || r < lo || r > hi) ConversionError(vb::err::DbNumericOverflow, field);
  const qint64 v = static_cast<qint64>(r);
  return v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max() ? QVariant(int(v))
                                                                                      : QVariant(v);
}

}  // namespace

ColumnType ClassifyDeclaredType(QStringView declared) {
  QString up = declared.trimmed().toString().toUpper();
  int size = 0;
  const qsizetype paren = up.indexOf(u'(');
  if (paren >= 0) {
    qsizetype end = paren + 1;
    while (end < up.size() && up[end].isSpace()) ++end;
    const qsizetype digits = end;
    while (end < up.size() && up[end].isDigit()) ++end;
    size = up.mid(digits, end - digits).toInt();
    up = up.left(paren).trimmed();
  }
  up = up.simplified();
  auto is = [&](std::initializer_list<const char*> names) {
    for (const char* n : names)
      if (up == QLatin1String(n)) return true;
    return false;
  };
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
  if (is({"TIME"})) return {DataType::Date, 8, true};
  if (is({"TEXT", "VARCHAR", "CHAR", "NVARCHAR", "NCHAR", "CHARACTER", "VARYING CHARACTER"})) {
    if (size > 0) return {DataType::Text, size};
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

QString DateStorageText(const vb::Date& date, bool timeOnly) {
  const bool onZeroDay = date.toQDate() == QDate(1899, 12, 30);
  if (onZeroDay && (timeOnly || date.HasTime())) return date.toIsoTime();
  return date.toIso();
}

bool ParseStoredDate(const char* s, int n, double* serial) {
  double fraction = 0.0;
  if (n >= 5 && n <= 12 && s[2] == ':') {
    if (!ParseTime(s, n, &fraction)) return false;
    *serial = fraction;
    return true;
  }
  int y, m, d;
  if (n < 10 || s[4] != '-' || s[7] != '-' || !Digits(s, 4, &y) || !Digits(s + 5, 2, &m) ||
      !Digits(s + 8, 2, &d))
    return false;
  if (m < 1 || m > 12 || d < 1 || d > DaysInMonth(y, m)) return false;
  if (n > 10) {
    if ((s[10] != ' ' && s[10] != 'T') || !ParseTime(s + 11, n - 11, &fraction)) return false;
  }
  const double days = static_cast<double>(DaysFromCivil(y, m, d) - kZeroDays);
  *serial = days < 0 ? days - fraction : days + fraction;
  return true;
}

bool ParseStoredDate(const QString& text, double* serial) {
  const QByteArray latin = text.toLatin1();
  return ParseStoredDate(latin.constData(), static_cast<int>(latin.size()), serial);
}

QVariant ConvertForField(const QVariant& value, const ColumnType& type, const QString& field) {
  const Kind k = KindOf(value);
  if (k == Kind::Null) return vb::Null();
  auto fail = [&]() -> QVariant { ConversionError(vb::err::DbConversionError, field); };
  switch (type.type) {
    case DataType::Variant: return value;
    case DataType::Boolean:
      switch (k) {
        case Kind::Bool: return value.toBool();
        case Kind::Int:
        case Kind::Double: return value.toDouble() != 0.0;
        case Kind::Date: return DateSerial(value) != 0.0;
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
        case Kind::Bool: d = value.toBool() ? -1.0 : 0.0; break;
        case Kind::Int:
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
      if (type.type == DataType::Currency || type.type == DataType::Single || type.type == DataType::Double) {
        if (!std::isfinite(d)) ConversionError(vb::err::DbNumericOverflow, field);
        return d;
      }
      return WholeNumber(d, type.type, field);
    }
    case DataType::Date:
      switch (k) {
        case Kind::Date: return QVariant::fromValue(vb::Date(DateSerial(value)));
        case Kind::Int:
        case Kind::Double: return QVariant::fromValue(vb::Date(value.toDouble()));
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
      if (type.type == DataType::Text && type.size > 0 && text.size() > type.size)
        ConversionError(vb::err::DbFieldTooSmall, field);
      return text;
    }
    case DataType::Binary:
    case DataType::LongBinary:
      if (k == Kind::Bytes) return value;
      if (k == Kind::Text) return value.toString().toUtf8();
      return fail();
  }
  return value;
}

void BindValue(sqlite3_stmt* stmt, int index, const QVariant& value, bool timeOnly) {
  switch (KindOf(value)) {
    case Kind::Null: sqlite3_bind_null(stmt, index); return;
    case Kind::Bool: sqlite3_bind_int(stmt, index, value.toBool() ? 1 : 0); return;
    case Kind::Int:
      if (value.metaType().id() == QMetaType::ULongLong && value.toULongLong() > quint64(INT64_MAX))
        sqlite3_bind_double(stmt, index, value.toDouble());
      else
        sqlite3_bind_int64(stmt, index, value.toLongLong());
      return;
    case Kind::Double: sqlite3_bind_double(stmt, index, value.toDouble()); return;
    case Kind::Bytes: {
      const QByteArray b = value.toByteArray();
      sqlite3_bind_blob64(stmt, index, b.constData(), static_cast<sqlite3_uint64>(b.size()), SQLITE_TRANSIENT);
      return;
    }
    case Kind::Date: {
      const QByteArray t = DateStorageText(vb::Date(DateSerial(value)), timeOnly).toUtf8();
      sqlite3_bind_text(stmt, index, t.constData(), static_cast<int>(t.size()), SQLITE_TRANSIENT);
      return;
    }
    case Kind::Text:
    case Kind::Other: {
      const QString s = value.toString();
      sqlite3_bind_text16(stmt, index, s.utf16(), static_cast<int>(s.size() * 2), SQLITE_TRANSIENT);
      return;
    }
  }
}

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
  text.replace(u'\'', QStringLiteral("''"));
  return u'\'' + text + u'\'';
}

namespace {

enum Tag : char { kNull, kInt, kDouble, kFalse, kTrue, kDate, kText, kBlob };
constexpr size_t kFirstBlockBytes = 4096;
constexpr size_t kBlockBytes = 1 << 20;

void PutVarint(char*& w, std::uint64_t v) {
  while (v >= 0x80) {
    *w++ = static_cast<char>(v | 0x80);
    v >>= 7;
  }
  *w++ = static_cast<char>(v);
}

std::uint64_t GetVarint(const char*& p) {
  std::uint64_t v = 0;
  for (int shift = 0;; shift += 7) {
    const auto b = static_cast<unsigned char>(*p++);
    v |= std::uint64_t(b & 0x7f) << shift;
    if (!(b & 0x80)) return v;
  }
}

void PutInt(char*& w, std::int64_t v) {
  *w++ = kInt;
  PutVarint(w, (static_cast<std::uint64_t>(v) << 1) ^ static_cast<std::uint64_t>(v >> 63));
}

void PutDouble(char*& w, Tag tag, double d) {
  *w++ = tag;
  std::memcpy(w, &d, sizeof d);
  w += sizeof d;
}

void PutBytes(char*& w, Tag tag, const void* p, int n) {
  *w++ = tag;
  PutVarint(w, static_cast<std::uint64_t>(n));
  if (n > 0) std::memcpy(w, p, static_cast<size_t>(n));
  w += n;
}

// The most bytes a field takes besides its text or blob.
constexpr size_t kFieldBytes = 1 + 10;

const char* SkipField(const char* p) {
  switch (*p++) {
    case kInt: GetVarint(p); return p;
    case kDouble:
    case kDate: return p + sizeof(double);
    case kText:
    case kBlob: {
      const std::uint64_t n = GetVarint(p);
      return p + n;
    }
    default: return p;
  }
}

}  // namespace

RowStore::Block::Block(size_t size) : size_(size) {
  if (size >= kBlockBytes) {
    void* p = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
    if (p != MAP_FAILED) {
      data_ = static_cast<char*>(p);
      mapped_ = true;
      return;
    }
  }
  data_ = new char[size];
}

RowStore::Block::~Block() {
  if (!data_) return;
  if (mapped_) ::munmap(data_, size_);
  else delete[] data_;
}

void RowStore::Reset(int columns) {
  columns_ = columns;
  if (blocks_.size() > 1) blocks_.erase(blocks_.begin() + 1, blocks_.end());
  used_ = 0;
  rowStart_.clear();
  decodedRow_ = -1;
  fieldAt_.assign(columns, nullptr);
}

// Makes room for `need` more bytes of the row being written from `start`
// to `w`: a row that does not fit moves, whole, to a new block (rows never
// span blocks; blocks grow from small to large, so that a store of a few
// rows stays small). `end` is where the block ends.
void RowStore::Room(size_t need, char*& start, char*& w, char*& end) {
  const size_t written = static_cast<size_t>(w - start);
  const size_t grown = blocks_.empty() ? kFirstBlockBytes : std::min(kBlockBytes, blocks_.back().size() * 2);
  Block block(std::max(grown, 2 * (written + need)));
  if (written > 0) std::memcpy(block.data(), start, written);
  blocks_.push_back(std::move(block));
  used_ = 0;
  start = blocks_.back().data();
  end = start + blocks_.back().size();
  w = start + written;
}

qint64 RowStore::AppendRow(sqlite3_stmt* st, int first, const std::vector<ColumnType>& types) {
  char* start = blocks_.empty() ? nullptr : blocks_.back().data() + used_;
  char* end = blocks_.empty() ? nullptr : blocks_.back().data() + blocks_.back().size();
  char* w = start;
  auto room = [&](size_t need) {
    if (static_cast<size_t>(end - w) < need) Room(need, start, w, end);
  };
  for (int c = 0; c < columns_; ++c) {
    const int col = first + c;
    const DataType t = types[c].type;
    int storage = sqlite3_column_type(st, col);
    if (storage == SQLITE_INTEGER || storage == SQLITE_FLOAT) {
      if (IsTextType(t)) storage = SQLITE_TEXT;
    }
    if (storage == SQLITE_TEXT || storage == SQLITE_BLOB) {
      const char* p = storage == SQLITE_TEXT ? reinterpret_cast<const char*>(sqlite3_column_text(st, col))
                                             : static_cast<const char*>(sqlite3_column_blob(st, col));
      const int n = sqlite3_column_bytes(st, col);
      room(kFieldBytes + static_cast<size_t>(n));
      double serial;
      if (storage == SQLITE_TEXT && t == DataType::Date && ParseStoredDate(p, n, &serial)) PutDouble(w, kDate, serial);
      else PutBytes(w, storage == SQLITE_TEXT ? kText : kBlob, p, n);
      continue;
    }
    room(kFieldBytes);
    if (storage == SQLITE_NULL) {
      *w++ = kNull;
    } else if (storage == SQLITE_INTEGER) {
      const std::int64_t v = sqlite3_column_int64(st, col);
      switch (t) {
        case DataType::Boolean: *w++ = v != 0 ? kTrue : kFalse; break;
        case DataType::Currency:
        case DataType::Single:
        case DataType::Double: PutDouble(w, kDouble, static_cast<double>(v)); break;
        case DataType::Date: PutDouble(w, kDate, static_cast<double>(v)); break;
        default: PutInt(w, v); break;
      }
    } else {
      const double d = sqlite3_column_double(st, col);
      switch (t) {
        case DataType::Boolean: *w++ = d != 0.0 ? kTrue : kFalse; break;
        case DataType::Date: PutDouble(w, kDate, d); break;
        case DataType::Byte:
        case DataType::Integer:
        case DataType::Long:
        case DataType::BigInt:
          if (d == std::trunc(d) && std::fabs(d) < 9.2e18) {
            PutInt(w, static_cast<std::int64_t>(d));
            break;
          }
          [[fallthrough]];
        default: PutDouble(w, kDouble, d); break;
      }
    }
  }
  if (!start) Room(1, start, w, end);  // a row without fields still has a place
  used_ += static_cast<size_t>(w - start);
  rowStart_.push_back(start);
  return rows() - 1;
}

size_t RowStore::bytes() const {
  size_t total = rowStart_.capacity() * sizeof(const char*);
  for (const Block& b : blocks_) total += b.size();
  return total;
}

const char* RowStore::Field(qint64 row, int column) const {
  if (row != decodedRow_) {
    const char* p = rowStart_[static_cast<size_t>(row)];
    for (int c = 0; c < columns_; ++c) {
      fieldAt_[c] = p;
      p = SkipField(p);
    }
    decodedRow_ = row;
  }
  return fieldAt_[column];
}

QVariant RowStore::Value(qint64 row, int column) const {
  const char* p = Field(row, column);
  const char tag = *p++;
  switch (tag) {
    case kInt: {
      const std::uint64_t z = GetVarint(p);
      const auto v = static_cast<std::int64_t>((z >> 1) ^ (~(z & 1) + 1));
      if (v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max())
        return QVariant(static_cast<int>(v));
      return QVariant(static_cast<qint64>(v));
    }
    case kDouble:
    case kDate: {
      double d;
      std::memcpy(&d, p, sizeof d);
      return tag == kDate ? QVariant::fromValue(vb::Date(d)) : QVariant(d);
    }
    case kFalse: return QVariant(false);
    case kTrue: return QVariant(true);
    case kText: {
      const std::uint64_t n = GetVarint(p);
      return QVariant(QString::fromUtf8(p, static_cast<qsizetype>(n)));
    }
    case kBlob: {
      const std::uint64_t n = GetVarint(p);
      return QVariant(QByteArray(p, static_cast<qsizetype>(n)));
    }
    default: return vb::Null();
  }
}

QString ValueText(const QVariant& value) {
  switch (KindOf(value)) {
    case Kind::Null: return QString();
    case Kind::Bool: return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case Kind::Int: return QString::number(value.toLongLong());
    case Kind::Double: return QString::number(value.toDouble(), 'g', 15);
    case Kind::Date: return DateStorageText(vb::Date(DateSerial(value)));
    case Kind::Bytes: return QString::fromUtf8(value.toByteArray());
    default: return value.toString();
  }
}

int CompareValues(const QVariant& a, const QVariant& b, bool* isNull) {
  const Kind ka = KindOf(a), kb = KindOf(b);
  *isNull = ka == Kind::Null || kb == Kind::Null;
  if (*isNull) return 0;
  auto numeric = [](Kind k) { return k == Kind::Bool || k == Kind::Int || k == Kind::Double; };
  auto number = [](const QVariant& v, Kind k) { return k == Kind::Bool ? (v.toBool() ? 1.0 : 0.0) : v.toDouble(); };
  if (numeric(ka) && numeric(kb)) {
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
  if (ka == Kind::Date && kb == Kind::Text) {
    if (auto d = TextDate(b.toString())) return Sign(DateSerial(a), *d);
  } else if (ka == Kind::Text && kb == Kind::Date) {
    if (auto d = TextDate(a.toString())) return Sign(*d, DateSerial(b));
  } else if (numeric(ka) && kb == Kind::Text) {
    if (auto n = TextNumber(b.toString())) return Sign(number(a, ka), *n);
  } else if (ka == Kind::Text && numeric(kb)) {
    if (auto n = TextNumber(a.toString())) return Sign(*n, number(b, kb));
  } else if (ka == Kind::Bytes && kb == Kind::Bytes) {
    const int r = a.toByteArray().compare(b.toByteArray());
    return (r > 0) - (r < 0);
  }
  return vb::StrComp(ValueText(a), ValueText(b), true);
}

}  // namespace dao
