#include "common/dao/change_log.h"

#include <QSet>

namespace dao {

namespace {

constexpr int kEveryTable = -1;        // a change of the whole database
constexpr int kWholeTable = 0;         // the op of a change of every row of a table
constexpr size_t kLogLimit = 1 << 17;  // changes kept for result sets that have not caught up yet

}  // namespace

void ChangeLog::Add(const Entry& entry) {
  log_.push_back(entry);
  while (log_.size() > kLogLimit) {
    forgotten_ = log_.front().generation;
    log_.pop_front();
  }
}

void ChangeLog::Rows(quint64 generation, const std::vector<RowChange>& rows) {
  if (rows.size() > kRowsPerChange) {
    QSet<int> tables;
    for (const RowChange& r : rows) tables.insert(r.table);
    for (int t : tables) Table(generation, t);
    return;
  }
  for (const RowChange& r : rows) Add({generation, r.table, r.op, r.rowid, r.group});
}

void ChangeLog::Table(quint64 generation, int table) { Add({generation, table, kWholeTable, 0, 0}); }

void ChangeLog::Everything(quint64 generation) { Add({generation, kEveryTable, 0, 0, 0}); }

bool ChangeLog::ChangesSince(quint64 since, int table, std::vector<RowChange>* rows, bool* wholeTable) const {
  *wholeTable = false;
  if (since < forgotten_) return false;
  for (auto it = log_.rbegin(); it != log_.rend() && it->generation > since; ++it) {
    if (it->table == kEveryTable) return false;
    if (it->table != table) continue;
    if (it->op == kWholeTable) *wholeTable = true;
    else rows->push_back({it->table, it->op, it->rowid, it->group});
  }
  return true;
}

}  // namespace dao
