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

 private:
  struct Entry {
    quint64 generation;
    int table;
    int op;
    qint64 rowid;
    int group;
  };
  void Add(const Entry& entry);

  std::deque<Entry> log_;   // in the order of their change counts
  quint64 forgotten_ = 0;   // changes up to this count left the log
};

}  // namespace dao
