#pragma once
// What a result set (RecordsetImpl, recordset_impl.h) asks of its engine:
// the statements that give its fields and rows, read rows by their row
// ids, seek on a table's index and write rows. The engine makes one cursor
// per result set (Engine::MakeCursor), which fills the result set's fields,
// keyset and rows itself; keysets, held rows, bookmarks, the edit buffer,
// Find and the conversions of values are the result set's own.
//
// A file's cursor (file_cursor.cpp) reads rows through prepared statements
// as they are visited; a server's (server_cursor.cpp) has a dynaset and a
// table result set hold all their rows, and orders a table by its index
// itself, with the comparison Find and Seek use.

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <memory>
#include <utility>
#include <vector>

#include "common/dao/engine.h"
#include "common/dao/values.h"

namespace dao {

class NetworkWait;

class Cursor {
 public:
  virtual ~Cursor() = default;

  // Opening: the fields of a table result set over table `source` (a
  // name, maybe quoted), or of a query; a dynaset over plain columns of
  // one table keeps a keyset, anything else its rows as a snapshot. The
  // keyset (RecordsetImpl::RebuildKeyset) or the rows are read already.
  virtual void OpenTable(const QString& source) = 0;
  virtual void OpenQuery(const QString& sql) = 0;
  // The snapshot's rows read again (Requery).
  virtual void LoadSnapshot() = 0;

  // The keyset's statement run with `values`: every row id in order into
  // the result set's keyset, and the rows with them into its held rows
  // while `hold` and there is room; whether they all were.
  virtual bool ReadKeyset(const QVariantList& values, bool hold) = 0;
  // After the keyset was read: a table result set put in its index's order
  // where the statement did not.
  virtual void KeysetRead() = 0;
  // The table result set's index changed (RecordsetImpl::SetIndex).
  virtual void IndexChanged() = 0;

  // Appends to `store` the rows among `rowids` (ascending, no repeats)
  // that are still in the table, each once, and lists them in *got as (row
  // id, row of `store`), in any order.
  virtual void ReadRows(const std::vector<qint64>& rowids, RowStore& store,
                        std::vector<std::pair<qint64, qint32>>* got) = 0;

  // Seek on the current index with a comparison checked already; the
  // current row moves (NoMatch tells) as Recordset::Seek says.
  virtual void Seek(const QString& op, const QVariantList& key) = 0;

  // Writes of the result set's table, with `?` parameters: the row id
  // column as the statements name it; an INSERT, which gives the row id of
  // the row added; an UPDATE or DELETE, which gives the number of rows
  // changed (0 when the row is gone).
  virtual QString RowIdName() const = 0;
  virtual qint64 Insert(const QString& sql, const QVariantList& values) = 0;
  virtual qint64 Write(const QString& sql, const QVariantList& values, SqlOp op) = 0;
  // Whether this result set's write of row `rowid` was the only change of
  // its table after change count `before`.
  virtual bool OwnWriteAlone(quint64 before, qint64 rowid) const = 0;

  // The connection is closing: prepared statements go.
  virtual void Invalidate() = 0;

  // What the reads of a walk through many rows (a search, which may read
  // them again run by run) wait under together, as one operation: a
  // server's, whose window shows once the walk has lasted the wait
  // window's delay, with "Cancelar"; none where a read waits on no network.
  virtual std::unique_ptr<NetworkWait> WalkWait() const { return nullptr; }
};

}  // namespace dao
