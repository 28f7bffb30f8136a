#pragma once
// The state behind a Recordset handle.
//
// A snapshot (and a read-only dynaset over several tables) holds its rows in
// a RowStore. Table and dynaset kinds hold a keyset: the row ids in the
// result set's order, each with a sequence number that grows along it, so
// that a row id finds its position after rows were added or deleted. Their
// rows are read in blocks (a run of positions, or one row after a jump) into
// a small cache of rows that is valid while the file's change count stays
// as it was; this result set's own writes are patched in instead of
// emptying it. A dynaset also keeps the rows it read when it took its
// keyset, by sequence number, for as long as nothing else changes the file.

#include <QHash>
#include <array>
#include <map>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "common/dao/connection.h"
#include "common/dao/criterion.h"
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
  RecordsetImpl(std::shared_ptr<Connection> conn, RecordsetType type, const QString& source,
                const QVariantList& params, bool readOnly);
  ~RecordsetImpl();
  RecordsetImpl(const RecordsetImpl&) = delete;
  RecordsetImpl& operator=(const RecordsetImpl&) = delete;

  // The connection is closing: statements and rows go, every use raises 3420.
  void Invalidate();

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
    if (static_cast<unsigned>(index) < static_cast<unsigned>(fieldCount_) && !closed_ && mode_ == EditMode::None &&
        at_ == At::Row) {
      if (!keyed_) return snap_.At(pos_, index);
      if (current_.store && current_.rowid == rowid_ && current_.generation == conn_->Generation())
        return current_.store->At(current_.row, index);
    }
    return ReadCellSlow(index, edited);
  }
  QVariant Value(int index) {
    const QVariant* edited = nullptr;
    const std::optional<RowStore::Cell> cell = ReadCell(index, &edited);
    return cell ? cell->Value() : *edited;
  }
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

 private:
  enum class At { Bof, Row, Deleted, Eof };
  std::optional<RowStore::Cell> ReadCellSlow(int index, const QVariant** edited);
  struct Key {
    qint64 rowid;
    qint64 seq;
  };
  struct Block {
    bool valid = false;
    quint64 generation = 0;
    quint64 used = 0;
    std::vector<qint64> rowids;  // ascending
    std::vector<qint32> rowOf;   // row in `store`; -1 gone, -2 to be read again
    RowStore store;
  };
  struct CurrentRow {
    const RowStore* store = nullptr;
    qint64 row = -1;
    quint64 generation = 0;
    qint64 rowid = 0;
  };
  static constexpr qint64 kUnresolved = -2;
  static constexpr int kBlockRows = 64;

  void OpenTable(const QString& source);
  void OpenQuery(const QString& sql);
  bool SetUpKeyset(const QString& sql, sqlite3_stmt* prepared);
  void LoadSnapshot(sqlite3_stmt* stmt);
  FieldMeta BaseField(const ColumnInfo& col, const QString& name) const;
  void IndexFields();
  void PrepareRowStatements();
  void BuildKeysetSqlForIndex();
  void RebuildKeyset();
  void EnsureKeyset();
  void Refresh();
  void ResolvePosition();
  qint64 PositionOf(qint64 rowid);
  qint64 Count();
  void SetRow(qint64 position);
  void GoBof();
  void GoEof();
  // The store and row of the current row: 3021 without one, 3167 when it is gone.
  const RowStore* CurrentRowIn(qint64* row);
  const RowStore* CachedRow(qint64 rowid, qint64* row, bool fetch);
  void FetchBlock(qint64 rowid);
  Block& FreshBlock(const std::vector<qint64>& wanted);
  void KeepRow(sqlite3_stmt* stmt, qint64 rowid);
  void ReadAgain(Block& block, size_t index);
  std::optional<std::vector<QVariant>> ReadFresh(qint64 rowid);
  void ForgetRow(qint64 rowid);
  void AdoptOwnWrite(quint64 before, qint64 rowid, bool deleted, bool orderChanged);
  void InvalidateCache();
  void DropBulk();
  QStringList ParentKeyColumns();
  qint64 FindBySql(const Criterion& criterion, const QVariantList& values, qint64 lo, qint64 hi, bool forward);
  qint64 FindByScan(const Criterion& criterion, const QVariantList& values, qint64 lo, qint64 hi, bool forward);

  std::shared_ptr<Connection> conn_;
  RecordsetType type_;
  bool readOnly_ = false;
  bool updatable_ = false;
  bool closed_ = false;
  bool keyed_ = false;  // table, or dynaset over one table: a keyset over `table_`
  QString sql_;         // what the rows or the keyset come from
  QVariantList params_;
  std::vector<FieldMeta> fields_;
  std::vector<ColumnType> types_;
  int fieldCount_ = 0;  // fields_.size(), for the reads that check it every time
  QHash<QString, int> byName_;
  QString table_;

  // Snapshot rows.
  RowStore snap_;

  // Keyset.
  QString keysetSql_;
  int keysetRowidColumn_ = 0;
  std::vector<Key> keys_;
  qint64 nextSeq_ = 0;
  bool keysAscending_ = true;
  bool seqBuilt_ = false;
  std::unordered_map<qint64, qint64> seqOf_;
  quint64 keysetGeneration_ = 0;
  Statement oneRow_, rangeRows_, listRows_;
  std::array<Block, 4> blocks_;
  RowStore bulk_;                 // rows read with the keyset, by sequence number
  quint64 bulkGeneration_ = 0;    // the change count they hold for; 0: none
  std::vector<char> bulkStale_;   // rows changed here since, by sequence number
  quint64 useClock_ = 0;
  CurrentRow current_;
  bool forward_ = true;
  bool jumped_ = true;

  // Table kind index.
  QString indexName_;
  std::vector<IndexColumn> indexColumns_;
  std::vector<QString> indexExprs_;  // each index column as SQL, with its collation when not the column's
  std::map<QString, Statement> seekStatements_;

  // Position.
  At at_ = At::Bof;
  qint64 pos_ = -1;
  qint64 rowid_ = 0;
  bool noMatch_ = false;
  std::optional<qint64> lastModified_;

  // Changes.
  EditMode mode_ = EditMode::None;
  std::vector<QVariant> buffer_;
  std::vector<char> dirty_;
  qint64 editRowid_ = 0;
  std::optional<QStringList> parentKeyColumns_;

  // Find: the last statement it ran.
  QString findSql_;
  Statement findStatement_;
};

}  // namespace dao
