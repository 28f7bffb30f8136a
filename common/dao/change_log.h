#pragma once
// The changes of one database that its result sets follow (engine.h,
// ChangesSince): which rows of which table each change count changed, or
// that a whole table or anything may have. The engine that keeps it moves
// the change count and guards it with its own lock.

#include <deque>
#include <utility>
#include <vector>

#include "common/dao/engine.h"

namespace dao {

class ChangeLog {
 public:
  // A log whose first change count is `first`: it can tell nothing of the
  // counts before.
  explicit ChangeLog(quint64 first = 0) : forgotten_(first) {}
  // Rows changed at change count `generation` (later than any before);
  // more than kRowsPerChange of them count as a change of their tables.
  void Rows(quint64 generation, const std::vector<RowChange>& rows);
  // Every row of `table` may have changed.
  void Table(quint64 generation, int table);
  // Anything may have changed.
  void Everything(quint64 generation);
  // The changes of whole tables `marks` names (each by its change count and
  // table, as Table recorded it) become changes of the rows `rows` of that
  // table (each mark gets them all): a write that counted as one of its
  // whole table until it could tell which rows it wrote. Marks that left
  // the log, and tables `rows` does not name, stay as they are.
  void NameRows(const std::vector<std::pair<quint64, int>>& marks, const std::vector<RowChange>& rows);
  // Engine::ChangesSince from the changes kept.
  bool ChangesSince(quint64 since, int table, std::vector<RowChange>* rows, bool* wholeTable) const;

  static constexpr size_t kRowsPerChange = 1 << 13;
  // Changes kept for result sets that have not caught up yet.
  static constexpr size_t kLogLimit = 1 << 17;

 private:
  // A run of `count` changes of rows of one table, each of the same
  // operation and group: the i-th at change count generation + step * i
  // (step 0 or 1), of row rowid + i. A bulk write (an import, a copy) of
  // consecutive rows, one statement or one row a statement, is one entry.
  // A change of a whole table, or of everything, is an entry of its own.
  struct Entry {
    quint64 generation;
    int table;
    int op;
    qint64 rowid;
    int group;
    int count = 1;
    int step = 0;
    quint64 Last() const { return generation + static_cast<quint64>(step) * static_cast<quint64>(count - 1); }
  };
  void Add(const Entry& entry);

  std::deque<Entry> log_;   // in the order of their change counts
  size_t changes_ = 0;      // the changes the entries hold
  quint64 forgotten_ = 0;   // changes up to this count left the log
};

}  // namespace dao
