// Reading the values of a server's answer: in binary form where the layer
// reads the type so, else as text, each as the column's declared type.

#include <QMutex>
#include <QSet>
#include <array>
#include <charconv>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#include "common/dao/pg_internal.h"
#include "common/dao/recordset_impl.h"
#include "common/dao/sql_text.h"
#include "common/platform/vb_variant.h"

namespace dao {

namespace {

// Server types by oid (pg_type.h).
constexpr Oid kBoolOid = 16, kByteaOid = 17, kInt8Oid = 20, kInt2Oid = 21, kInt4Oid = 23, kFloat4Oid = 700,
              kFloat8Oid = 701, kNumericOid = 1700, kNameOid = 19, kTextOid = 25, kOidOid = 26, kBpcharOid = 1042,
              kVarcharOid = 1043, kVoidOid = 2278;

// Whether the layer reads a value of this type in binary form: whole
// numbers, floats, numeric (as its text), yes/no, bytes, and the texts,
// whose binary form is their text.
bool ReadableInBinary(Oid type) {
  switch (type) {
    case kBoolOid:
    case kByteaOid:
    case kInt8Oid:
    case kInt2Oid:
    case kInt4Oid:
    case kOidOid:
    case kFloat4Oid:
    case kFloat8Oid:
    case kNumericOid:
    case kNameOid:
    case kTextOid:
    case kBpcharOid:
    case kVarcharOid:
    case kVoidOid: return true;
    default: return false;
  }
}

// A big-endian whole number of `n` bytes (2, 4 or 8), signed.
std::int64_t BigEndian(const char* p, int n) {
  std::uint64_t v = 0;
  // Each byte passes through unsigned char: where char is signed, a byte such as 0xFE would
  // otherwise widen to a negative number and set all the higher bits.
  for (int i = 0; i < n; ++i) v = (v << 8) | static_cast<unsigned char>(p[i]);
  // With n = 2 the bytes FF FE give v = 0xFFFE; its bit 15 is set, so every bit from 16 up is
  // filled and the result is -2. Eight bytes already fill the word, and a shift by 64 would be
  // undefined, so they skip this.
  if (n < 8 && (v >> (8 * n - 1)) != 0) v |= ~std::uint64_t(0) << (8 * n);  // the sign
  return static_cast<std::int64_t>(v);
}

// The text the server gives for a numeric in binary form (as its output
// function writes it: every digit of its scale).
std::string NumericText(const char* p, int n) {
  // Four 2-byte fields come first: the count of digit groups, the weight, the sign and the scale.
  // The groups follow, each holding four decimal digits (0 to 9999). A value too short for the
  // four fields gives an empty text.
  if (n < 8) return {};
  // The weight is the power of 10000 that the first group stands for. 12345.678 comes as the
  // groups 1, 2345, 6780 with weight 1 and scale 3: groups 0 and 1 give "12345", and three digits
  // of group 2 give ".678".
  const int count = static_cast<int>(BigEndian(p, 2)), weight = static_cast<int>(BigEndian(p + 2, 2));
  const auto sign = static_cast<std::uint16_t>(BigEndian(p + 4, 2));
  const int scale = static_cast<int>(BigEndian(p + 6, 2));
  if (sign == 0xC000) return "NaN";
  if (sign == 0xD000) return "Infinity";
  if (sign == 0xF000) return "-Infinity";
  // A group outside those sent counts as 0. The server leaves out zero groups at either end, so
  // 10000 can come as the single group 1 with weight 1, and the loops below still ask for group 1.
  auto digit = [&](int d) { return d >= 0 && d < count && 8 + 2 * d + 2 <= n ? static_cast<int>(BigEndian(p + 8 + 2 * d, 2)) : 0; };
  std::string out;
  if (sign == 0x4000) out += '-';
  int d = 0;
  // Below 1 there is no whole part, and d may start negative so that the missing zero groups are
  // written after the point. 0.00001234 has the one group 1234 with weight -2: d starts at -1,
  // giving "0000", then group 0 gives "1234".
  if (weight < 0) {
    d = weight + 1;
    out += '0';
  } else {
    for (; d <= weight; ++d) {
      const int group = digit(d);
      char four[4] = {char('0' + group / 1000), char('0' + group / 100 % 10), char('0' + group / 10 % 10),
                      char('0' + group % 10)};
      int from = 0;
      // Only the first group is trimmed, and its last digit is always kept, so a zero group still
      // gives "0". Later groups keep their zeros: 1 and 23 mean 10023.
      if (d == 0)
        while (from < 3 && four[from] == '0') ++from;  // no leading zeros
      out.append(four + from, static_cast<size_t>(4 - from));
    }
  }
  if (scale > 0) {
    out += '.';
    for (int written = 0; written < scale; ++d) {
      const int group = digit(d);
      const char four[4] = {char('0' + group / 1000), char('0' + group / 100 % 10), char('0' + group / 10 % 10),
                            char('0' + group % 10)};
      // The scale counts decimal digits, not groups, so the last group may be cut: with scale 6
      // the loop takes four digits, then two.
      const int take = std::min(4, scale - written);
      out.append(four, static_cast<size_t>(take));
      written += take;
    }
  }
  return out;
}

// The statements whose rows come in text form (RunForRows), by their text
// for the server: a few, kept for the process.
struct TextStatements {
  QMutex mutex;
  QSet<QByteArray> of;
};
TextStatements& InText() {
  // The set is created at the first call and is never destroyed, so it can still be used while
  // other static objects are torn down at exit.
  static TextStatements* t = new TextStatements;
  return *t;
}

// The value a float4 column holds. The server prints a single as the
// shortest text that reads back as that single ("15.2"), which read as a
// double is not the single's value (15.19999980926513671875) that a file
// holds and that the program's singles compare equal to: it is read as a
// single and widened.
double SingleValue(const char* text, int length) {
  float value = 0;
  // strtof takes over where from_chars reports an error, for instance for a number outside the
  // range of a single. It ignores `length` and reads up to the terminating zero.
  if (std::from_chars(text, text + length, value).ec != std::errc()) value = std::strtof(text, nullptr);
  return static_cast<double>(value);
}

QVariant IntegerValue(qint64 v) {
  // The variant's type depends on the value: 2147483647 gives an int, 2147483648 a qint64.
  return v >= INT32_MIN && v <= INT32_MAX ? QVariant(static_cast<int>(v)) : QVariant(v);
}

}  // namespace

// Asks for binary form first and looks at the column types of the answer. If one of them can't be
// read in binary, the statement runs a second time as text and is remembered, so later calls go
// straight to text. The caller must therefore be ready for either form, and the statement must be
// one that may run twice.
PgResult PgConnection::RunForRows(const QString& sql, const QVariantList& values) const {
  int parameters = 0;
  const QByteArray text = TranslateForServer(sql, &parameters);
  TextStatements& inText = InText();
  bool binary = false;
  {
    // The lock covers the lookup alone, so threads don't wait for each other's statements. Two
    // threads may both try the same new statement in binary; the second insert then changes
    // nothing.
    const QMutexLocker lock(&inText.mutex);
    binary = !inText.of.contains(text);
  }
  if (binary) {
    PgResult r = Run(text, parameters, values, SqlOp::Read, true);
    bool readable = true;
    // The types belong to the answer and not to its rows, so an answer without rows is judged the
    // same way.
    for (int i = 0; i < PQnfields(r.get()) && readable; ++i) readable = ReadableInBinary(PQftype(r.get(), i));
    if (readable) return r;
    // A read has no effect of its own: it is run again in text form.
    const QMutexLocker lock(&inText.mutex);
    // Emptying the set bounds its size. A forgotten statement costs one more binary attempt before
    // it is entered again.
    if (inText.of.size() >= 1000) inText.of.clear();
    inText.of.insert(text);
  }
  return Run(text, parameters, values, SqlOp::Read);
}

// A column that comes straight from a table takes the type declared in its comment; any other
// takes a type derived from the server's. The declared types are kept in structure_.declared under
// the table's oid shifted left by 16 bits, with the column number in the low bits: column 3 of
// table 16384 has the key 1073741827. Column number 0 marks a table as already looked up.
std::vector<ColumnType> PgConnection::ColumnTypes(PGresult* result) const {
  KeepStructure();
  const int n = PQnfields(result);
  std::vector<ColumnType> types(static_cast<size_t>(n));
  QList<Oid> unknownTables;
  for (int i = 0; i < n; ++i) {
    const Oid table = PQftable(result, i);
    // A computed column has no table (InvalidOid). Several columns of one table enter it just
    // once, so it is queried once.
    if (table != InvalidOid && !structure_.declared.contains(quint64(table) << 16) && !unknownTables.contains(table))
      unknownTables.push_back(table);
  }
  for (Oid table : unknownTables) {
    // The declared types of the table's columns, from their comments.
    PgResult r = Run(QStringLiteral("SELECT a.attnum, col_description(a.attrelid, a.attnum) FROM pg_attribute a "
                                    "WHERE a.attrelid = ? AND a.attnum > 0 AND NOT a.attisdropped"),
                     {QVariant(static_cast<qint64>(table))}, SqlOp::Read);
    // Without this mark, a table whose columns have no comments would be queried again for every
    // answer. It is set after the query, so a query that throws leaves the table unknown.
    structure_.declared.insert(quint64(table) << 16, ColumnType{});  // the table is known
    for (int row = 0; row < PQntuples(r.get()); ++row) {
      // A column without a comment gets no entry and falls through to the server's type below.
      if (PQgetisnull(r.get(), row, 1)) continue;
      const int attnum = std::atoi(PQgetvalue(r.get(), row, 0));
      structure_.declared.insert((quint64(table) << 16) | quint64(attnum),
                       ClassifyDeclaredType(QString::fromUtf8(PQgetvalue(r.get(), row, 1))));
    }
  }
  for (int i = 0; i < n; ++i) {
    const Oid table = PQftable(result, i);
    if (table != InvalidOid) {
      const auto it = structure_.declared.constFind((quint64(table) << 16) | quint64(PQftablecol(result, i)));
      if (it != structure_.declared.constEnd()) {
        types[i] = *it;
        continue;
      }
    }
    switch (PQftype(result, i)) {
      case kBoolOid: types[i].type = DataType::Boolean; break;
      case kInt2Oid:
      case kInt4Oid: types[i].type = DataType::Long; break;
      case kInt8Oid: types[i].type = DataType::BigInt; break;
      case kFloat4Oid:
      case kFloat8Oid:
      case kNumericOid: types[i].type = DataType::Double; break;
      case kByteaOid: types[i].type = DataType::LongBinary; break;
      default: types[i].type = DataType::Variant; break;  // text: read as text
    }
  }
  return types;
}

// Expects an answer in text form. The declared type decides what kind of value comes out, while
// the server's type decides how the text is parsed; where the two don't fit together, the number
// or text is mostly handed on as it is.
QVariant PgConnection::Cell(PGresult* result, int row, int column, const ColumnType& type) {
  if (PQgetisnull(result, row, column)) return vb::Null();
  const char* text = PQgetvalue(result, row, column);
  const int length = PQgetlength(result, row, column);
  const Oid oid = PQftype(result, column);
  switch (type.type) {
    case DataType::Boolean:
      if (oid == kBoolOid) return QVariant(text[0] == 't');
      // A yes/no column stored as a number: "0" is False, any other number, such as "-1" or "1",
      // is True.
      return QVariant(std::strtod(text, nullptr) != 0.0);
    case DataType::Byte:
    case DataType::Integer:
    case DataType::Long:
    case DataType::BigInt:
      if (oid == kInt2Oid || oid == kInt4Oid || oid == kInt8Oid) {
        const qint64 v = std::atoll(text);
        // A BigInt column gives a qint64 even for small values; the other whole types give an int
        // wherever the value fits.
        return type.type == DataType::BigInt ? QVariant(v) : IntegerValue(v);
      }
      // A fraction in a column declared as whole is kept: "2.5" stays 2.5 and isn't cut to 2.
      if (oid == kFloat4Oid || oid == kFloat8Oid || oid == kNumericOid) return QVariant(std::strtod(text, nullptr));
      return QVariant(QString::fromUtf8(text, length));
    case DataType::Currency:
    case DataType::Single:
    case DataType::Double:
      if (oid == kFloat4Oid) return QVariant(SingleValue(text, length));
      if (oid == kInt2Oid || oid == kInt4Oid || oid == kInt8Oid || oid == kFloat8Oid || oid == kNumericOid)
        return QVariant(std::strtod(text, nullptr));
      return QVariant(QString::fromUtf8(text, length));
    case DataType::Date: {
      double serial = 0;
      if (!ParseStoredDate(text, length, &serial)) return vb::Null();  // damaged: no date
      return QVariant::fromValue(vb::Date(serial));
    }
    case DataType::Binary:
    case DataType::LongBinary: {
      if (oid != kByteaOid) return QVariant(QByteArray(text, length));
      size_t n = 0;
      // libpq allocates the unescaped bytes, so they are copied into the QByteArray first and then
      // released with PQfreemem.
      unsigned char* bytes = PQunescapeBytea(reinterpret_cast<const unsigned char*>(text), &n);
      QByteArray b(reinterpret_cast<const char*>(bytes), static_cast<qsizetype>(n));
      PQfreemem(bytes);
      return QVariant(b);
    }
    default: return QVariant(QString::fromUtf8(text, length));
  }
}

// The types are worked out once for the whole answer, then each row is converted and handed over
// in turn. The same list is refilled for every row, so a callback that keeps a row must copy it.
void PgConnection::ReadRows(const QString& sql, const QVariantList& values,
                            const std::function<void(const QVariantList& row)>& each) const {
  PgResult r = Run(sql, values, SqlOp::Read);
  const std::vector<ColumnType> types = ColumnTypes(r.get());
  const int rows = PQntuples(r.get()), columns = PQnfields(r.get());
  QVariantList row;
  row.reserve(columns);
  for (int i = 0; i < rows; ++i) {
    row.clear();
    for (int j = 0; j < columns; ++j) row.push_back(Cell(r.get(), i, j, types[j]));
    each(row);
  }
}

// Reads a whole number from an answer in either form. A null gives 0, so the caller can't tell it
// from a stored zero; a binary value of another width than 2, 4 or 8 bytes gives 0 too.
qint64 PgConnection::WholeCell(PGresult* result, int row, int column) {
  if (PQgetisnull(result, row, column)) return 0;
  const char* p = PQgetvalue(result, row, column);
  if (PQfformat(result, column) == 0) return std::atoll(p);
  const int n = PQgetlength(result, row, column);
  return n == 2 || n == 4 || n == 8 ? BigEndian(p, n) : 0;
}

// Prepares the buffers for the one form the answer has; Append refills them for each row. They are
// indexed by position in `columns`, not by result column: with columns {4, 1}, types_[0] is the
// type of result column 4.
ResultRows::ResultRows(PGresult* result, std::vector<int> columns)
    : result_(result), columns_(std::move(columns)), binary_(PQbinaryTuples(result) != 0) {
  const size_t n = columns_.size();
  types_.reserve(n);
  for (int column : columns_) types_.push_back(PQftype(result, column));
  if (binary_) {
    given_.resize(n);
  } else {
    texts_.resize(n);
    lengths_.resize(n);
    // A plain array, since a std::vector<bool> packs its bits and has no bool pointer to hand to
    // AppendTexts.
    blob_ = std::make_unique<bool[]>(n);
  }
}

// Describes the chosen cells of one row and passes them to the store, whose result it returns. The
// descriptions point into the answer or into this object's buffers, which the next call
// overwrites.
qint64 ResultRows::Append(int row, RowStore& store) {
  const size_t n = columns_.size();
  if (binary_) {
    using Given = RowStore::Given;
    for (size_t i = 0; i < n; ++i) {
      const int column = columns_[i];
      Given& g = given_[i];
      // Set before the null test because the entry still holds the previous row's cell.
      g.kind = Given::kNull;
      if (PQgetisnull(result_, row, column)) continue;
      const char* p = PQgetvalue(result_, row, column);
      const int length = PQgetlength(result_, row, column);
      switch (types_[i]) {
        case kInt2Oid:
        case kInt4Oid:
        case kInt8Oid:
          if (length != 2 && length != 4 && length != 8) vb::Raise(vb::err::DbEngineError);
          g.kind = Given::kWhole;
          g.whole = BigEndian(p, length);
          break;
        case kOidOid:
          if (length != 4) vb::Raise(vb::err::DbEngineError);
          g.kind = Given::kWhole;
          // An oid is unsigned, but BigEndian extends the sign: the bytes FF FF FF FF come back as
          // -1, and the mask turns that into 4294967295.
          g.whole = BigEndian(p, 4) & 0xFFFFFFFF;
          break;
        case kFloat4Oid: {
          if (length != 4) vb::Raise(vb::err::DbEngineError);
          // BigEndian puts the bytes in the machine's own order, and the cast drops the extended
          // sign. Copying the bits then gives the float itself: 3F 80 00 00 becomes 1.0.
          const auto bits = static_cast<std::uint32_t>(BigEndian(p, 4));
          float f = 0;
          std::memcpy(&f, &bits, sizeof f);
          g.kind = Given::kSingle;
          g.number = static_cast<double>(f);
          break;
        }
        case kFloat8Oid: {
          if (length != 8) vb::Raise(vb::err::DbEngineError);
          const auto bits = static_cast<std::uint64_t>(BigEndian(p, 8));
          std::memcpy(&g.number, &bits, sizeof g.number);
          g.kind = Given::kDouble;
          break;
        }
        case kBoolOid:
          g.kind = Given::kText;
          // Given as the letter the server writes in text form, so the store meets the same yes/no
          // text either way. The literals outlive the call.
          g.p = length > 0 && p[0] ? "t" : "f";
          g.n = 1;
          break;
        case kNumericOid:
          // Sized for all columns at once: growing it in the middle of a row could move short
          // strings, and cells already described would point to freed memory.
          if (numerics_.empty()) numerics_.resize(n);  // the cells point into it
          numerics_[i] = NumericText(p, length);
          g.kind = Given::kText;
          g.p = numerics_[i].data();
          g.n = static_cast<int>(numerics_[i].size());
          break;
        case kByteaOid:
          g.kind = Given::kBlob;
          g.p = p;
          g.n = length;
          break;
        default:  // a text: its bytes
          g.kind = Given::kText;
          g.p = p;
          g.n = length;
          break;
      }
    }
    return store.AppendGiven(given_.data());
  }
  bytes_.clear();
  for (size_t i = 0; i < n; ++i) {
    const int column = columns_[i];
    blob_[i] = false;
    if (PQgetisnull(result_, row, column)) {
      // A null pointer stands for null; an empty text has a pointer and length 0.
      texts_[i] = nullptr;
      lengths_[i] = 0;
      continue;
    }
    texts_[i] = PQgetvalue(result_, row, column);
    lengths_[i] = PQgetlength(result_, row, column);
    const Oid oid = types_[i];
    if (oid == kFloat4Oid) {
      if (singles_.empty()) singles_.resize(n);  // the texts point into it
      std::array<char, 32>& text = singles_[i];
      // Writes the widened value out in full: "15.2" becomes "15.199999809265137", which reads
      // back as the double that the single holds. The text has no terminating zero, so its length
      // comes from written.ptr.
      const auto written = std::to_chars(text.data(), text.data() + text.size(), SingleValue(texts_[i], lengths_[i]));
      texts_[i] = text.data();
      lengths_[i] = static_cast<int>(written.ptr - text.data());
    } else if (oid == kByteaOid) {
      size_t length = 0;
      // In text form bytes arrive escaped; they are decoded here, and blob_ tells the store that
      // this cell holds bytes and not text.
      unsigned char* b = PQunescapeBytea(reinterpret_cast<const unsigned char*>(texts_[i]), &length);
      if (bytes_.capacity() < n) bytes_.reserve(n);  // the texts point into it
      bytes_.emplace_back(reinterpret_cast<const char*>(b), static_cast<qsizetype>(length));
      PQfreemem(b);
      texts_[i] = bytes_.back().constData();
      lengths_[i] = static_cast<int>(bytes_.back().size());
      blob_[i] = true;
    }
  }
  return store.AppendTexts(texts_.data(), lengths_.data(), blob_.get());
}

}  // namespace dao
