#pragma once
// The state behind a Recordset handle.
//
// A snapshot (and a read-only dynaset over several tables) holds its rows in
// a RowStore. Table and dynaset kinds hold a keyset: the row ids in the
// result set's order, each with a sequence number that grows along it (the
// position itself until a row is deleted from it), so that a row id finds
// its position after rows were added or deleted.
//
// A dynaset holds its rows too, by sequence number: those its SELECT gave
// when it took its keyset, and those read again since. A table result set
// reads its rows in blocks (a run of positions, or one row after a jump)
// into a small cache. Held and cached rows stay while the file's change
// count stays; when it moves, the connection tells which rows of the table
// changed, and only those are read again (all of them when it cannot tell:
// a write of another process, a change of the structure).
//
// Find works on the result set's own rows: one pass over them, or, for an
// equality on a field searched before, a sorted index of the field's values
// over the held rows (built at the second search on the field, kept while
// few rows change).

#include <QHash>
#include <array>
#include <map>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "common/dao/criterion.h"
#include "common/dao/cursor.h"
#include "common/dao/dao_types.h"
#include "common/dao/schema_read.h"
#include "common/dao/values.h"

namespace dao {

struct FieldMeta {
  FieldInfo info;
  ColumnType type;
  QString column;  // keyset kinds: the table column it reads
  bool rowidAlias = false;
  QVariant defaultValue;  // shown by AddNew
};

class RecordsetImpl {
 public:
  // On the engine's cursor (cursor.h): its fields and rows as the engine
  // gives them.
  RecordsetImpl(std::shared_ptr<Engine> engine, RecordsetType type, const QString& source,
                const QVariantList& params, bool readOnly);
  ~RecordsetImpl();
  RecordsetImpl(const RecordsetImpl&) = delete;
  RecordsetImpl& operator=(const RecordsetImpl&) = delete;

  // The connection is closing: statements and rows go, every use raises 3420.
  void Invalidate();
  // Recordset::CurrentRowAlone.
  std::shared_ptr<RecordsetImpl> CurrentRowAlone();
  // Recordset::CurrentRowIdentity: the table and the row id column's name.
  std::pair<QString, QString> CurrentRowTable();
  qint64 CurrentRowId() const { return rowid_; }

  RecordsetType type() const { return type_; }
  bool updatable() const { return updatable_; }
  int FieldCount() const { return static_cast<int>(fields_.size()); }
  const FieldInfo& FieldAt(int index) const;
  int FieldIndex(const QString& name) const;
  int FieldIndexOrRaise(const QString& name) const;
  // Field `index` of the current row: a cell of its store, or nothing with
  // *edited pointing at the value being edited (AddNew, Edit). Raises as
  // Value does. Inline for the common case: a row already at hand.
  [[gnu::always_inline]] std::optional<RowStore::Cell> ReadCell(int index, const QVariant** edited) {
    if (static_cast<unsigned>(index) < static_cast<unsigned>(fieldCount_) && fast_ == at_) {
      if (!keyed_) return RowStore::At(snapRow_, index);
      if (current_.rowid == rowid_ && current_.generation == generation_->load(std::memory_order_acquire))
        return RowStore::At(current_.place, index);
    }
    return ReadCellSlow(index, edited);
  }
  // The same for a row already at hand alone: nothing otherwise (nothing is
  // read, nothing raised).
  [[gnu::always_inline]] std::optional<RowStore::Cell> CellAtHand(int index) const {
    if (static_cast<unsigned>(index) < static_cast<unsigned>(fieldCount_) && fast_ == at_) {
      if (!keyed_) return RowStore::At(snapRow_, index);
      if (current_.rowid == rowid_ && current_.generation == generation_->load(std::memory_order_acquire))
        return RowStore::At(current_.place, index);
    }
    return std::nullopt;
  }
  QVariant Value(int index) {
    const QVariant* edited = nullptr;
    const std::optional<RowStore::Cell> cell = ReadCell(index, &edited);
    if (!cell) return *edited;
    if (cell->kind() == RowStore::kDamaged) Damaged(index, &*cell);
    return cell->Value();
  }
  // A damaged value of field `index` was read (its cell, or its stored
  // text): tells the handler (SetDamagedValueHandler).
  void Damaged(int index, const RowStore::Cell* cell) const;
  void Damaged(int index, const QString& stored) const;
  void SetValue(int index, const QVariant& value);

  bool Bof();
  bool Eof();
  void MoveFirst();
  void MoveLast();
  void MoveNext();
  void MovePrevious();
  void Move(qint64 rows);
  qint64 RecordCount();
  qint64 AbsolutePosition();
  void SetAbsolutePosition(qint64 position);
  Bookmark GetBookmark();
  void SetBookmark(const Bookmark& bookmark);
  Bookmark LastModified();

  QString Index() const { return indexName_; }
  void SetIndex(const QString& name);
  void Seek(const QString& comparison, const QVariantList& key);

  enum class FindKind { First, Last, Next, Previous };
  void Find(FindKind kind, const QString& criterion, const QVariantList& values);
  bool NoMatch() const { return noMatch_; }

  EditMode editMode() const { return mode_; }
  void AddNew();
  void Edit();
  void Update();
  void CancelUpdate();
  void Delete();
  void Requery();
  void Close();
  void CheckOpen() const;

  bool ReadRowsAgain(const std::vector<qint64>& rowids, std::vector<qint64>* positions);
  // The held rows to be read again, when they are more than one run of
  // them (the connection was made again, or a table's changes could not be
  // told row by row), read now in runs of many rows each (a table result
  // set takes its keyset again), so that the work that follows does not
  // read them a run at a time: what a transaction does before it takes the
  // writers' lock. The number of rows read.
  qint64 ReadStaleRowsNow();

  // Memory the result set holds for its rows, keyset and indexes.
  size_t HeldBytes() const;

 private:
  enum class At : std::uint8_t { Bof, Row, Deleted, Eof, None };
  std::optional<RowStore::Cell> ReadCellSlow(int index, const QVariant** edited);
  struct Block {
    bool valid = false;
    quint64 used = 0;
    std::vector<qint64> rowids;  // ascending
    std::vector<qint32> rowOf;   // row in `store`; kGone, kToRead
    RowStore store;
  };
  struct CurrentRow {
    const RowStore* store = nullptr;
    qint64 row = -1;
    quint64 generation = 0;
    qint64 rowid = 0;
    RowStore::RowRef place;
  };
  // A sorted index of one field's values over the held rows, for Find.
  struct FindIndex {
    int searches = 0;           // equality searches on the field so far
    bool built = false;
    bool text = false;          // texts, in groups of equal ones; else numbers
    std::vector<qint32> seqs;   // sorted by value, then by sequence number
    std::vector<double> keys;   // numbers: the values (dates: their serials) in that order
    struct Group {
      qint32 row;  // a row of the store that holds the text (as it was when the index was made)
      qint32 end;  // where its sequence numbers end in `seqs`
    };
    std::vector<Group> groups;  // texts: in the order of the text comparison
    std::vector<qint32> others;  // rows of other kinds, tried one by one
    qint64 builtSeqs = 0;       // rows added since are tried one by one
    size_t builtChanges = 0;    // changed_ at the build: rows changed since are tried one by one
  };
  static constexpr qint64 kUnresolved = -2;
  static constexpr int kBlockRows = 64;
  // Rows read again in one statement by ReadStaleRowsNow.
  static constexpr int kStaleRun = 10000;
  // Held rows: a row of held_, or one of these.
  static constexpr qint32 kUnheld = -1;  // beyond the memory kept: read through the blocks
  static constexpr qint32 kToRead = -2;  // to be read (again)
  static constexpr qint32 kGone = -3;    // no longer in the table

  friend class FileCursor;
  friend class ServerCursor;
  FieldMeta BaseField(const ColumnInfo& col, const QString& name) const;
  void IndexFields();
  void RebuildKeyset();
  void EnsureKeyset();
  void CatchUp();
  void Refresh();
  void ResolvePosition();
  qint64 SeqAt(qint64 position) const { return seqs_.empty() ? position : seqs_[static_cast<size_t>(position)]; }
  qint64 PositionOfSeq(qint64 seq) const;
  qint64 PositionOf(qint64 rowid);
  qint64 Count();
  void SetRow(qint64 position);
  void GoBof();
  void GoEof();
  void SetFast() { fast_ = closed_ || mode_ != EditMode::None ? At::None : At::Row; }
  // The store and row of the current row: 3021 without one, 3167 when it is gone.
  const RowStore* CurrentRowIn(qint64* row);
  // The store and row of the row at `position`, read when it is not at hand
  // (with the rows after it in the direction `forward`, or alone after a
  // jump, except a held row read again: with the held rows after it to be
  // read again); nothing when it is gone.
  const RowStore* RowAt(qint64 position, bool forward, bool alone, qint64* row);
  bool BlockRow(qint64 rowid, const RowStore** store, qint64* row);
  void FetchBlock(qint64 position, bool forward, bool alone);
  void FillHeld(qint64 position, bool forward);
  // Reads the held rows `wanted` (row id, position; by row id) into the held rows.
  void ReadHeld(const std::vector<std::pair<qint64, qint64>>& wanted);
  Block& FreshBlock(const std::vector<qint64>& wanted);
  void ReadAgain(Block& block, size_t index);
  qint32 ReadOne(qint64 rowid, RowStore& store);
  void StaleRow(qint64 rowid, bool gone);
  void StaleAll();
  void DropHeld();
  void AdoptOwnWrite(quint64 before, qint64 rowid, bool deleted, bool orderChanged);
  QStringList ParentKeyColumns();

  // Find (recordset_find.cpp).
  qint64 FindRow(const Criterion& criterion, qint64 lo, qint64 hi, bool forward);
  qint64 FindByIndex(const Criterion& criterion, const Criterion::Equality& equality, qint64 lo, qint64 hi,
                     bool forward, bool* used);
  qint64 FindByScan(const Criterion& criterion, qint64 lo, qint64 hi, bool forward);
  bool MatchesAt(const Criterion& criterion, qint64 position, bool forward, bool alone);
  bool BuildFindIndex(int field);
  void DropFindIndexes();

  std::shared_ptr<Engine> engine_;
  std::unique_ptr<Cursor> cursor_;
  std::vector<std::pair<qint64, qint32>> got_;  // rows read by their ids (Cursor::ReadRows)
  std::vector<qint64> one_;                     // … one row id, for ReadOne
  const std::atomic<quint64>* generation_;  // the connection's change count
  RecordsetType type_;
  bool readOnly_ = false;
  bool large_ = false;  // opened under a LargeRead
  bool updatable_ = false;
  bool closed_ = false;
  bool keyed_ = false;  // table, or dynaset over one table: a keyset over `table_`
  QString sql_;         // what the rows or the keyset come from
  QVariantList params_;
  std::vector<FieldMeta> fields_;
  std::vector<ColumnType> types_;
  int fieldCount_ = 0;  // fields_.size(), for the reads that check it every time
  QHash<QString, int> byName_;
  QHash<QString, int> byExactName_;  // the same by each field's name as written
  QString table_;
  int tableId_ = 0;  // of table_, in the connection's record of changes

  // Snapshot rows, and where the current one is.
  RowStore snap_;
  RowStore::RowRef snapRow_;

  // Keyset.
  QString keysetSql_;
  int keysetRowidColumn_ = 0;
  std::vector<qint64> rowids_;  // by position
  std::vector<qint64> seqs_;    // by position; empty while each is its position
  qint64 nextSeq_ = 0;
  bool keysAscending_ = true;
  bool seqBuilt_ = false;
  std::unordered_map<qint64, qint64> seqOf_;
  quint64 seen_ = 0;           // the change count the keyset and rows are up to date with
  bool keysetStale_ = false;   // table kind: the keyset is to be taken again

  // Held rows (dynaset).
  RowStore held_;
  std::vector<qint32> heldRow_;  // by sequence number
  std::vector<qint32> changed_;  // sequence numbers of held rows made kToRead, in order
  bool holding_ = false;         // rows are held (until the memory for them runs out)
  // Cached rows (table kind, and rows not held).
  std::array<Block, 4> blocks_;
  quint64 useClock_ = 0;
  CurrentRow current_;
  bool forward_ = true;
  bool jumped_ = true;

  // Table kind index.
  QString indexName_;
  std::vector<IndexColumn> indexColumns_;
  std::vector<QString> indexExprs_;  // each index column as SQL, with its collation when not the column's

  // Position. `fast_` is At::Row when the current row's cells may be read
  // straight away (a row, not edited, open), else At::None.
  At at_ = At::Bof;
  At fast_ = At::None;
  qint64 pos_ = -1;
  qint64 rowid_ = 0;
  bool noMatch_ = false;
  std::optional<qint64> lastModified_;

  // Changes.
  EditMode mode_ = EditMode::None;
  std::vector<QVariant> buffer_;
  std::vector<char> dirty_;
  std::vector<char> noDate_;  // Edit: fields whose stored value is damaged
  std::vector<QVariant> original_;  // Edit: the row as it read it
  qint64 editRowid_ = 0;
  std::optional<QStringList> parentKeyColumns_;

  // Find.
  std::vector<FindIndex> findIndexes_;  // by field
  bool finding_ = false;                // held rows and indexes stay while a search runs
};

}  // namespace dao
