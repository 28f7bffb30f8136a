#pragma once
// Types shared by the database layer.
//
// The databases are plain SQLite files. A column's declared type decides how
// its values are read and written; the schema uses these names (anything else
// is read by its SQLite storage class):
//
//   declared type                    DataType     value read           stored as
//   BOOLEAN (YESNO, BIT)             Boolean      bool                 0 / 1
//   BYTE (TINYINT)                   Byte         int                  integer
//   SMALLINT (SHORT)                 Integer      int                  integer
//   INTEGER (INT, LONG)              Long         int (qint64 beyond)  integer
//   BIGINT                           BigInt       qint64               integer
//   CURRENCY                         Currency     double               real
//   SINGLE (REAL)                    Single       double               real
//   DOUBLE (FLOAT)                   Double       double               real
//   DATE, DATETIME                   Date         vb::Date             "2024-03-15", "2024-03-15 10:20:00"
//   TIME                             Date         vb::Date             "10:20:00" (a time on the zero date)
//   TEXT(n) (VARCHAR(n), CHAR(n))    Text         QString              text of at most n characters
//   TEXT, LONGTEXT                   Memo         QString              text, unlimited
//   BLOB (LONGBINARY)                LongBinary   QByteArray           blob
//
// An autonumber is `INTEGER PRIMARY KEY AUTOINCREMENT` (numbers never reused).
// A Null value reads as vb::Null(). The zero date is stored as "1899-12-30";
// a time of day without a date as "HH:MM:SS". Anything else a date field
// holds (a number, another text, bytes, a date before the year 100: what a
// damaged or foreign file may hold) is no date and reads as error 13. Do not declare MEMO: SQLite
// gives that name numeric affinity and would store the text "007" as 7.
// Text columns compare as declared (binary unless COLLATE NOCASE); queries
// that must sort or match names the Spanish way say `COLLATE ES` (registered
// on every connection, never written into the schema, so that a plain
// sqlite3 still reads the file). Find criteria always compare text that way.

#include <QByteArray>
#include <QString>

namespace dao {

// Numbered as the engine the program was designed for numbers them, so that
// definitions compare and store the same way.
enum class DataType : int {
  Variant = 0,  // no declared type (an expression): read by storage class
  Boolean = 1,
  Byte = 2,
  Integer = 3,
  Long = 4,
  Currency = 5,
  Single = 6,
  Double = 7,
  Date = 8,
  Binary = 9,
  Text = 10,
  LongBinary = 11,
  Memo = 12,
  BigInt = 16,
};

enum class RecordsetType : int {
  Default = 0,  // a table name opens a Table, a SELECT a Dynaset
  Table = 1,    // one table in the order of its current index; Seek
  Dynaset = 2,  // keyset of rows taken at open, rows re-read, updatable
  Snapshot = 4  // read-only copy taken at open
};

enum RecordsetOption : int { NoOptions = 0, ReadOnly = 4 };

enum class EditMode : int { None = 0, Edit = 1, AddNew = 2 };

// Identifies a row of one result set (SetBookmark on the same result set).
using Bookmark = QByteArray;

// One field of a result set.
struct FieldInfo {
  QString name;
  DataType type = DataType::Variant;
  int size = 0;
  bool required = false;
  bool updatable = false;
  QString sourceTable;  // the table and column it comes from, when it is a plain column
  QString sourceField;
};

}  // namespace dao
