#include "common/dao/change_log.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <iterator>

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

void ChangeLog::NameRows(const std::vector<std::pair<quint64, int>>& marks, const std::vector<RowChange>& rows) {
  if (marks.empty() || rows.empty()) return;
  quint64 first = marks.front().first;
  for (const auto& m : marks) first = std::min(first, m.first);
  // The log from the first mark on, made again.
  auto from = log_.end();
  while (from != log_.begin() && std::prev(from)->generation >= first) --from;
  std::vector<Entry> tail(from, log_.end());
  // The rows of each table, in their order, and the marks, each found at
  // once: a large write (a whole database copied) makes thousands of marks
  // and names hundreds of thousands of rows.
  QHash<int, std::vector<const RowChange*>> ofTable;
  for (const RowChange& r : rows) ofTable[r.table].push_back(&r);
  const QSet<std::pair<quint64, int>> marked(marks.begin(), marks.end());
  std::vector<Entry> named;
  for (const Entry& e : tail) {
    const auto found = e.op == kWholeTable && e.table != kEveryTable && marked.contains({e.generation, e.table})
                           ? ofTable.constFind(e.table)
                           : ofTable.constEnd();
    if (found == ofTable.constEnd() || found->size() > kRowsPerChange) {
      named.push_back(e);
      continue;
    }
    for (const RowChange* r : *found) named.push_back({e.generation, r->table, r->op, r->rowid, r->group});
  }
  log_.erase(from, log_.end());
  for (const Entry& e : named) Add(e);
}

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
