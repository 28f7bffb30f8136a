#pragma once
// Values between SQLite and the program: the declared types of the schema,
// the text a date is stored as, the conversions of a value written into a
// field, parameter binding, and the compact row storage that result sets keep
// (typed columns, turned into QVariants only when read).

#include <sqlite3.h>

#include <QString>
#include <QVariant>
#include <QtGlobal>
#include <cstdint>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

#include "common/dao/dao_types.h"
#include "common/platform/vb_date.h"

namespace dao {

struct ColumnType {
  DataType type = DataType::Variant;
  int size = 0;          // Text: the most characters; others: the type's size
  bool timeOnly = false;  // TIME: a time of day on the zero date
  bool operator==(const ColumnType&) const = default;
};

ColumnType ClassifyDeclaredType(QStringView declared);
// The declared type this layer writes for a field it creates.
QString DeclaredTypeName(const ColumnType& type);
int DefaultFieldSize(DataType type);
bool IsTextType(DataType type);

// The stored text of a date: "YYYY-MM-DD", with " HH:MM:SS" when it has a
// time, "HH:MM:SS" alone for a time on the zero date (always so in a TIME
// column).
QString DateStorageText(const vb::Date& date, bool timeOnly = false);
// Reads a stored date text (the forms above, also with "T"); false when the
// text is none of them.
bool ParseStoredDate(const char* text, int length, double* serial);
bool ParseStoredDate(const QString& text, double* serial);

// The value a field of `type` takes when `value` is assigned to it, with the
// engine's rules: numbers rounded half to even into whole types, True as -1
// in a number, text read as a number or a date. Raises 3421 when the value
// does not convert, 3349 when it does not fit, 3163 when a text is longer
// than the field.
QVariant ConvertForField(const QVariant& value, const ColumnType& type, const QString& fieldName);

// Binds a value as a parameter: Null and Empty as NULL, booleans as 0/1,
// dates as their stored text. With `kept`, a text or date is written into
// *kept and bound from there without the engine's copy: *kept must stay
// unchanged until the statement has run and its parameters are cleared.
void BindValue(sqlite3_stmt* stmt, int index, const QVariant& value, bool timeOnly = false,
               QByteArray* kept = nullptr);

// A value as a server takes a parameter in text form: Null and Empty as
// none (*isNull), booleans as 1/0, dates as their stored text, bytes as
// they are (*isBytes: to be sent in binary form).
QByteArray ParameterText(const QVariant& value, bool* isNull, bool* isBytes);

// The text a PostgreSQL server gives for a double precision value: its
// shortest exact digits, in fixed notation for exponents from -4 to 14
// ("0.0001", "123.5"), else in exponent notation ("1e-05", "1e+15"); "NaN",
// "Infinity", "-Infinity". Writes at most 32 characters; their count.
int ServerDoubleText(double d, char* out);

// The SQL literal of a value, for the few places SQL cannot take a parameter
// (a column's DEFAULT): numbers, quoted text with quotes doubled, NULL.
QString SqlLiteral(const QVariant& value, bool timeOnly = false);

// The rows a result set keeps: a row is a kind per field (one byte each),
// then a payload per field of 4 bytes, or of 8 where a value of the field
// needs them (a number beyond 32 bits, a fraction); texts and blobs as
// their stored bytes (UTF-8 for a text) in an arena, turned into a QString
// only when read. Rows are appended straight from a statement's columns
// and read back as QVariants or, without one, as typed values. Rows come
// in runs that never move once full, so that a large result set is stored
// without being copied as it grows.
class RowStore {
 public:
  // kDamaged: a stored value its field cannot hold, which another program
  // wrote there (SQLite keeps whatever it is given): text or bytes in a
  // number or yes/no field, a number beyond the field's range, in a date
  // field anything that is no date. It reads as Null; its stored bytes are
  // kept for the few who show them as they are.
  enum Kind : std::uint8_t { kNull, kInt, kDouble, kFalse, kTrue, kDate, kText, kBlob, kDamaged };

  // One cell: its kind, and its payload as kInt's whole number, as the
  // number of kDouble and kDate (a date's serial), or as the bytes of
  // kText, kBlob and kDamaged (a number there as its text).
  class Cell {
   public:
    Kind kind() const { return static_cast<Kind>(*kind_); }
    qint64 whole() const { return wide_ ? Load<qint64>(payload_) : Load<std::int32_t>(payload_); }
    double number() const { return wide_ ? Load<double>(payload_) : Load<std::int32_t>(payload_); }
    std::pair<const char*, qsizetype> bytes() const {
      const auto place = static_cast<quint64>(whole());
      const char* p = store_->text_[place >> kTextShift].memory.data + (place & kTextMask);
      return {p + sizeof(std::uint32_t), static_cast<qsizetype>(Load<std::uint32_t>(p))};
    }
    QVariant Value() const;
    // The value, a damaged one as the text it holds.
    QVariant StoredValue() const;

   private:
    friend class RowStore;
    const RowStore* store_ = nullptr;
    const char* kind_ = nullptr;
    const char* payload_ = nullptr;
    bool wide_ = false;
  };

  RowStore() = default;
  ~RowStore();
  RowStore(RowStore&& o) noexcept { Swap(o); }
  RowStore& operator=(RowStore&& o) noexcept {
    RowStore gone(std::move(*this));
    Swap(o);
    return *this;
  }
  RowStore(const RowStore&) = delete;
  RowStore& operator=(const RowStore&) = delete;

  // Empties the store for rows of fields of `types`; keeps its first run.
  void Reset(const std::vector<ColumnType>& types);
  int columns() const { return columns_; }
  qint64 rows() const { return rows_; }
  size_t bytes() const;  // memory held
  // Appends the statement's current row, its columns from `first` on
  // read as the store's types; the new row's number.
  qint64 AppendRow(sqlite3_stmt* stmt, int first);
  // Appends a row given in a server's text form, read as the store's types:
  // texts[i] null for a Null, blob[i] when its bytes are a blob's.
  qint64 AppendTexts(const char* const* texts, const int* lengths, const bool* blob);
  // A cell as a server gives it in binary form: a Null, text, bytes, or a
  // number (a single as its value widened).
  struct Given {
    enum Kind : std::uint8_t { kNull, kText, kBlob, kWhole, kDouble, kSingle };
    Kind kind = kNull;
    const char* p = nullptr;  // kText, kBlob: the bytes
    int n = 0;
    std::int64_t whole = 0;  // kWhole
    double number = 0;       // kDouble, kSingle
  };
  // Appends a row of such cells, read as AppendTexts reads the text the
  // server gives for each in text form (ServerDoubleText for a double; for a
  // single, as the layer reads that text: the shortest text of its value
  // widened).
  qint64 AppendGiven(const Given* cells);
  // Where a row is, to read several of its cells; good until a row is
  // appended or the store emptied.
  struct RowRef {
    const RowStore* store = nullptr;
    const char* bytes = nullptr;
    const std::uint32_t* at = nullptr;  // where each payload is in the row, and past the last one
  };
  [[gnu::always_inline]] RowRef Row(qint64 row) const {
    Q_ASSERT_X(row >= 0 && row < rows_, "RowStore::Row", "row out of the store");
    const Run& r = runs_[static_cast<size_t>(row >> kRunShift)];
    return {this, r.memory.data + (row & (kRunRows - 1)) * r.stride, r.at.data()};
  }
  [[gnu::always_inline]] static Cell At(const RowRef& row, int column) {
    Q_ASSERT_X(column >= 0 && column < row.store->columns_, "RowStore::At", "cell out of the store");
    Cell c;
    c.store_ = row.store;
    c.kind_ = row.bytes + column;
    c.payload_ = row.bytes + row.at[column];
    c.wide_ = row.at[column + 1] - row.at[column] == 8;
    return c;
  }
  // A cell of a row and column of the store (checked in debug builds).
  [[gnu::always_inline]] Cell At(qint64 row, int column) const {
    Q_ASSERT_X(row >= 0 && row < rows_ && column >= 0 && column < columns_, "RowStore::At", "cell out of the store");
    return At(Row(row), column);
  }
  QVariant Value(qint64 row, int column) const { return At(row, column).Value(); }

 private:
  static constexpr int kRunShift = 16;  // rows in a whole run: 65,536
  static constexpr qint64 kRunRows = qint64(1) << kRunShift;
  static constexpr int kTextShift = 20;  // bytes in a whole text block: 1 MiB
  static constexpr quint64 kTextMask = (quint64(1) << kTextShift) - 1;

  // Memory from the heap, or for a large piece mapped with its pages
  // present, which costs far less than touching its pages one by one (or
  // such a piece another store gave back; it may be larger than asked).
  struct Memory {
    char* data = nullptr;
    size_t size = 0;
    bool mapped = false;
  };
  static Memory Allocate(size_t size);
  static void Release(Memory& m);

  struct Run {
    Memory memory;
    qint64 capacity = 0;            // rows
    std::vector<std::uint32_t> at;  // where each payload is in a row, and past the last one
    std::uint32_t stride = 1;       // bytes of a row
    bool Wide(int column) const { return at[static_cast<size_t>(column) + 1] - at[static_cast<size_t>(column)] == 8; }
  };
  struct TextBlock {
    Memory memory;
    size_t room = 0;  // bytes it takes: a whole block holds no more than one
    size_t used = 0;
  };

  template <typename T>
  static T Load(const char* p) {
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
  }
  void Swap(RowStore& o) noexcept;
  void Free();
  void LayOut(Run& r, const std::vector<bool>& wide) const;
  void Grow();
  // A value about to be stored.
  struct Payload {
    Kind kind = kNull;
    bool fits = true;  // the narrow form holds it
    std::int32_t narrow = 0;
    std::int64_t wide = 0;
    static Payload Of(Kind kind) {  // Null, False, True: no value
      Payload c;
      c.kind = kind;
      return c;
    }
    static Payload Whole(Kind kind, std::int64_t v) {
      Payload c;
      c.kind = kind;
      c.narrow = static_cast<std::int32_t>(v);
      c.fits = c.narrow == v;
      c.wide = v;
      return c;
    }
    static Payload Number(Kind kind, double d);
  };
  // Where the row being appended goes (until a payload is widened).
  struct Target {
    char* row;
    const std::uint32_t* at;
  };
  Target LastRow();
  void Put(Target& target, int column, const Payload& cell);
  void Widen(int column);  // in the last run
  std::int64_t PutBytes(const void* p, int n);
  // A text's or blob's bytes in `column` of the row being appended: the
  // place of the column's bytes in the row before when they are the same.
  std::int64_t PutColumnBytes(int column, const void* p, int n);

  // What a field makes of SQLite's values, by its declared type: whole
  // numbers of 8, 16, 32 and 64 bits, doubles of the single, currency and
  // double ranges, yes/no, dates, texts, anything.
  enum class Plan : std::uint8_t { Any, Byte, Integer, Long, Whole, Single, Currency, Real, Boolean, Date, Text };
  static bool IsWhole(Plan p) { return p >= Plan::Byte && p <= Plan::Whole; }
  static bool IsReal(Plan p) { return p >= Plan::Single && p <= Plan::Real; }
  // Whether a number fits a number field of `plan` (a whole one takes it
  // rounded half to even).
  static bool Fits(Plan plan, double d);
  // The same of a whole number, without making it a double first.
  static bool FitsWhole(Plan plan, std::int64_t v);
  Payload Damaged(const void* p, int n) { return Payload::Whole(kDamaged, PutBytes(p, n)); }
  // A text stored in a number or yes/no field: the number it spells, when
  // it is one the field holds; else a damaged value.
  Payload TextInNumberField(Plan plan, const char* p, int n);
  // A cell given in a server's text form (bytes of a blob when `blob`).
  Payload TextPayload(int column, const char* p, int n, bool blob);

  int columns_ = 0;
  std::vector<Plan> plans_;
  qint64 rows_ = 0;
  qint64 capacity_ = 0;  // rows there is room for
  std::vector<Run> runs_;
  std::vector<TextBlock> text_;
  // Per column, the place of the bytes last stored for it (-1: none), which
  // a row that repeats them shares.
  std::vector<std::int64_t> lastBytes_;
};

// A value as the database engine compares it in a criterion: numbers with
// numbers, dates with dates, text with text the Spanish way without regard
// to case; a text is read as a number or a date to meet one. *isNull is set
// when either side is Null (then the result means nothing).
int CompareValues(const QVariant& a, const QVariant& b, bool* isNull);
// The text form of a value for Like.
QString ValueText(const QVariant& value);
// The number a value is as CompareValues compares it with another number:
// numbers as they are, yes/no as 1 and 0, dates as their serials; nothing
// for a value of another kind.
std::optional<double> ValueNumber(const QVariant& value);

}  // namespace dao
