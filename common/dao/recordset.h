#pragma once
// A result set over a database, with the cursor the program's routines are
// written against: a current row, BOF/EOF, moves, exact record counts,
// bookmarks, Seek on an index (table kind), Find with a criterion (dynaset
// and snapshot kinds), and AddNew/Edit/Update/Delete that write through at
// once. Opened by Database::OpenRecordset.
//
// Kinds:
// - Table: the rows of one table in the order of its current index (Index,
//   "PrimaryKey" or an index name; none: the order rows were added). It
//   always shows the table as it is now. Seek finds a row by its key.
// - Dynaset: the rows a SELECT gave when opened (a keyset), each read again
//   when visited, so changes made since are seen and a row deleted by
//   someone else raises 3167. Rows added through it appear at its end. A
//   SELECT over one table is updatable; one with joins, grouping, DISTINCT
//   or computed columns is read-only (3027 on a change).
// - Snapshot: a read-only copy of the rows taken when opened.
//
// Handles share the result set like object variables do; Close closes it
// for all of them, and so does closing its database (then 3420). A handle
// that was never opened is Nothing: using it raises 91.
//
// Errors: 3021 no current row (BOF/EOF), 3167 the row was deleted, 3020
// Update/CancelUpdate or a field assignment without AddNew/Edit, 3027 not
// updatable, 3164 field not updatable, 3265 no such field, 3251 an operation
// the kind does not offer (Find on a table, Seek on a dynaset), 3019 Seek
// without an index, 3015 no such index, 3159 bad bookmark, 3022 duplicate
// key, 3200/3201 refused by a relation, 3260 locked, 3314 required field,
// 3163 text longer than its field, 3421 value that does not convert.

#include <QByteArrayView>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>
#include <optional>

#include "common/dao/dao_types.h"
#include "common/platform/vb_date.h"
#include "common/platform/vb_error.h"

namespace dao {

class RecordsetImpl;

// A stored value its field cannot hold (text in a number field, a number
// beyond the field's range, in a date field anything that is no date: what
// another program may have written into the file) reads as Null, or as the
// type's default in the typed reads, and is never written back unless a new
// value is given. Each such read is told to the handler set here (the
// session reports the first), with where the value is and its stored text.
struct DamagedValue {
  QString table;  // empty when the field is no plain column of a table
  QString field;
  QString stored;
};
using DamagedValueHandler = std::function<void(const DamagedValue&)>;
// Sets the handler (none: damaged values are read as Null silently);
// returns the previous one.
DamagedValueHandler SetDamagedValueHandler(DamagedValueHandler handler);
// For a caller that finds a value just read through Recordset::Value (or a
// Field's) does not fit what it reads it into, a 32-bit number read into a
// 16-bit one: tells the handler, with the field that value came from (as
// far as its result set is still open), as a damaged value.
void ReportLastValueDamaged(const QVariant& value);
// `read()` of a value just read through Recordset::Value: when it raises 6
// (beyond the range read into) or 13 (not of the kind read), the value is
// damaged for that reading: reported so, and read as T().
template <typename T, typename Read>
T ReadStored(const QVariant& value, Read read) {
  try {
    return read();
  } catch (const vb::RuntimeError& e) {
    if (e.Number() != vb::err::Overflow && e.Number() != vb::err::TypeMismatch) throw;
  }
  ReportLastValueDamaged(value);
  return T();
}

// Whether two values read from fields are the same value: Null (or Empty)
// alike, numbers by their value, anything else of the same kind and equal.
// What Update compares an edited field with.
bool SameValue(const QVariant& a, const QVariant& b);

// One field of a result set's current row: rs["RP"], rs.Fields(0).
class Field {
 public:
  QVariant Value() const;
  void SetValue(const QVariant& value);
  operator QVariant() const { return Value(); }
  Field& operator=(const QVariant& value) {
    SetValue(value);
    return *this;
  }
  bool IsNull() const;
  const FieldInfo& Info() const;
  QString Name() const { return Info().name; }
  DataType Type() const { return Info().type; }
  int Size() const { return Info().size; }

 private:
  friend class Recordset;
  Field(std::shared_ptr<RecordsetImpl> rs, int index) : rs_(std::move(rs)), index_(index) {}
  std::shared_ptr<RecordsetImpl> rs_;
  int index_;
};

class Recordset {
 public:
  Recordset() = default;
  bool IsNothing() const { return !d_; }
  // Whether both handles are of the same result set (VB's Is).
  bool Is(const Recordset& other) const { return d_ == other.d_; }
  RecordsetType Type() const;
  bool Updatable() const;

  // Fields
  int FieldCount() const;
  const FieldInfo& FieldAt(int index) const;
  int FieldIndex(const QString& name) const;  // -1 when there is none
  Field Fields(int index) const;
  Field Fields(const QString& name) const;
  Field operator[](const QString& name) const { return Fields(name); }
  QVariant Value(int index) const;
  QVariant Value(const QString& name) const;
  void SetValue(int index, const QVariant& value);
  void SetValue(const QString& name, const QVariant& value);

  // Typed reads of field `index` of the current row, for loops over many
  // rows: no QVariant is made on the way. A Null reads as the type's
  // default (0, False, "", the zero date); IsNullValue tells it apart. A
  // value of another kind converts as CLng, CDbl, CBool, CStr and CDate
  // convert it; a stored one that does not convert (beyond the type's
  // range, no number or date) is a damaged value and reads as the default.
  // A value being edited that does not convert raises 6 or 13. Errors as
  // Value's otherwise.
  bool IsNullValue(int index) const;
  qint32 IntValue(int index) const;  // Byte, Integer and Long fields
  qint64 Int64Value(int index) const;  // BigInt fields; fractions rounded half to even
  double DoubleValue(int index) const;
  bool BoolValue(int index) const;
  QString TextValue(int index) const;
  vb::Date DateValue(int index) const;
  // The stored text of a damaged value (which the reads above give as Null);
  // nothing for any other value.
  std::optional<QString> DamagedText(int index) const;
  // The UTF-8 bytes of field `index` of the current row when it is a text
  // held as stored, with no value made on the way; good while the result set
  // lives and holds its rows as now (a snapshot until Requery). Nothing for
  // anything else: a Null, a number, a date, bytes, a value being edited, a
  // row not at hand.
  std::optional<QByteArrayView> StoredBytes(int index) const;
  // A hash of field `index` of the current row with `seed`, made from the
  // value as it is held (its kind, and a text's bytes as stored, a number's
  // or a date's binary value), with no value made on the way: fast enough
  // for every field of many rows. The same value gives the same hash; any
  // other value, however it differs (a damaged one by its stored text),
  // another one but by a chance of one in 2^64. A value being edited counts
  // as what it would be stored as. Fed with the hash before it as `seed`, a
  // chain of them tells whether any field of a run of rows changed.
  size_t ValueHash(int index, size_t seed) const;

  // Cursor
  bool Bof() const;
  bool Eof() const;
  void MoveFirst();
  void MoveLast();
  void MoveNext();
  void MovePrevious();
  void Move(qint64 rows);
  qint64 RecordCount() const;
  qint64 AbsolutePosition() const;  // from 0; -1 without a current row
  void SetAbsolutePosition(qint64 position);
  Bookmark GetBookmark() const;
  void SetBookmark(const Bookmark& bookmark);
  Bookmark LastModified() const;  // the row last added or changed through it

  // Table kind: the current index and Seek with "=", "<", "<=", ">" or ">="
  // on its fields (all of them or the first ones); NoMatch tells the
  // outcome, and the current row stays where it was when nothing matched.
  QString Index() const;
  void SetIndex(const QString& name);
  void Seek(const QString& comparison, const QVariantList& key);

  // Dynaset and snapshot kinds: the first, last, next or previous row that
  // meets the criterion (see criterion.h); the current row stays where it
  // was when none does.
  void FindFirst(const QString& criterion, const QVariantList& values = {});
  void FindLast(const QString& criterion, const QVariantList& values = {});
  void FindNext(const QString& criterion, const QVariantList& values = {});
  void FindPrevious(const QString& criterion, const QVariantList& values = {});
  bool NoMatch() const;

  // Changes. After AddNew + Update the current row stays the one it was;
  // after Delete the deleted row is current until the next move.
  EditMode GetEditMode() const;
  void AddNew();
  void Edit();
  void Update();
  void CancelUpdate();
  void Delete();

  void Requery();
  void Close();

  // The current row alone, found again by its row id (never by its
  // values): a read-only dynaset over the same table that holds that row
  // as stored at each Requery, and no row once it is gone. Table result
  // sets and dynasets over one table only (3251 otherwise).
  Recordset CurrentRowAlone() const;
  // The current row's identity (the same kinds): its table, the condition
  // that finds that row alone (" WHERE <row id> = ?") and the row id that
  // condition takes, for a statement that writes that row and no other.
  struct RowIdentity {
    QString table;
    QString condition;
    qint64 rowid = 0;
    QString column;  // what the condition compares with the row id
  };
  RowIdentity CurrentRowIdentity() const;

  // A result set that holds its rows over one table (a dynaset on a
  // server): reads again at once, in one statement, its rows whose row ids
  // are `rowids` (ascending), and gives their positions, in the order of
  // `rowids`. False when one of them is not among its rows (added to the
  // table since it was opened) or no longer in the table, or when it does
  // not hold its rows: it then reads them again as it goes, as ever.
  bool ReadRowsAgain(const std::vector<qint64>& rowids, std::vector<qint64>* positions);

  // The memory the result set holds for its rows (and its keyset and
  // indexes), in bytes.
  size_t HeldBytes() const;

 private:
  friend class Database;
  explicit Recordset(std::shared_ptr<RecordsetImpl> d) : d_(std::move(d)) {}
  // The result set itself, held for the whole call: a call that waits on
  // the server lets the window thread run, and a window may let this handle
  // go meanwhile (the last one, or the one the call was made on).
  std::shared_ptr<RecordsetImpl> impl() const {
    if (!d_) RaiseNothing();
    return d_;
  }
  [[noreturn]] static void RaiseNothing();
  std::shared_ptr<RecordsetImpl> d_;
};

}  // namespace dao
