#pragma once
// Values between SQLite and the program: the declared types of the schema,
// the text a date is stored as, the conversions of a value written into a
// field, parameter binding, and the compact row storage that result sets keep
// (a row of cells over one byte arena, turned into QVariants when read).

#include <sqlite3.h>

#include <QString>
#include <QVariant>
#include <cstdint>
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
// dates as their stored text.
void BindValue(sqlite3_stmt* stmt, int index, const QVariant& value, bool timeOnly = false);

// The SQL literal of a value, for the few places SQL cannot take a parameter
// (a column's DEFAULT): numbers, quoted text with quotes doubled, NULL.
QString SqlLiteral(const QVariant& value, bool timeOnly = false);

// Rows of values packed one after another in large blocks of memory (a tag
// byte and the value's bytes per field), so that a result set holds many
// rows in little memory and never moves them once stored.
class RowStore {
 public:
  // Empties the store for rows of `columns` fields; keeps its first block.
  void Reset(int columns);
  int columns() const { return columns_; }
  qint64 rows() const { return static_cast<qint64>(rowStart_.size()); }
  size_t bytes() const;  // memory held
  // Appends the statement's current row, columns from `first` on, read as
  // `types`; the new row's number.
  qint64 AppendRow(sqlite3_stmt* stmt, int first, const std::vector<ColumnType>& types);
  QVariant Value(qint64 row, int column) const;

 private:
  const char* Field(qint64 row, int column) const;
  void Room(size_t need, char*& start, char*& w, char*& end);

  // Memory for rows; a large one is mapped with its pages present, which
  // costs far less than touching them one by one.
  class Block {
   public:
    explicit Block(size_t size);
    ~Block();
    Block(Block&& o) noexcept : data_(o.data_), size_(o.size_), mapped_(o.mapped_) { o.data_ = nullptr; }
    Block& operator=(Block&& o) noexcept {
      std::swap(data_, o.data_);
      std::swap(size_, o.size_);
      std::swap(mapped_, o.mapped_);
      return *this;
    }
    char* data() const { return data_; }
    size_t size() const { return size_; }

   private:
    char* data_ = nullptr;
    size_t size_ = 0;
    bool mapped_ = false;
  };

  int columns_ = 0;
  std::vector<Block> blocks_;
  size_t used_ = 0;  // bytes used in the last block
  std::vector<const char*> rowStart_;

  mutable qint64 decodedRow_ = -1;  // the row whose field positions are known
  mutable std::vector<const char*> fieldAt_;
};

// A value as the database engine compares it in a criterion: numbers with
// numbers, dates with dates, text with text the Spanish way without regard
// to case; a text is read as a number or a date to meet one. *isNull is set
// when either side is Null (then the result means nothing).
int CompareValues(const QVariant& a, const QVariant& b, bool* isNull);
// The text form of a value for Like.
QString ValueText(const QVariant& value);

}  // namespace dao
