#include "common/dao/change_log.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <iterator>

namespace dao {

namespace {

constexpr int kEveryTable = -1;  // a change of the whole database
constexpr int kWholeTable = 0;   // the op of a change of every row of a table

}  // namespace

void ChangeLog::Add(const Entry& entry) {
  Entry* last = log_.empty() ? nullptr : &log_.back();
  const bool rows = entry.op != kWholeTable && entry.table != kEveryTable;
  // The next row of the last entry's run, at its change count or the next.
  const quint64 after = last ? last->Last() + static_cast<quint64>(last->step) : 0;
  if (rows && entry.count == 1 && last && last->op == entry.op && last->table == entry.table &&
      last->group == entry.group && entry.rowid == last->rowid + last->count &&
      (last->count == 1 ? entry.generation - last->generation <= 1 : entry.generation == after)) {
    last->step = static_cast<int>(entry.generation - last->generation) / last->count;
    ++last->count;
  } else {
    log_.push_back(entry);
  }
  changes_ += static_cast<size_t>(entry.count);
  // The oldest changes leave the log, one by one as they came.
  while (changes_ > kLogLimit) {
    Entry& first = log_.front();
    const int leaving = static_cast<int>(std::min<size_t>(changes_ - kLogLimit, static_cast<size_t>(first.count)));
    forgotten_ = first.generation + static_cast<quint64>(first.step) * static_cast<quint64>(leaving - 1);
    changes_ -= static_cast<size_t>(leaving);
    if (leaving == first.count) {
      log_.pop_front();
    } else {
      first.generation += static_cast<quint64>(first.step) * static_cast<quint64>(leaving);
      first.rowid += leaving;
      first.count -= leaving;
    }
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
  while (from != log_.begin() && std::prev(from)->Last() >= first) --from;
  std::vector<Entry> tail(from, log_.end());
  for (auto it = from; it != log_.end(); ++it) changes_ -= static_cast<size_t>(it->count);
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
  for (auto it = log_.rbegin(); it != log_.rend() && it->Last() > since; ++it) {
    if (it->table == kEveryTable) return false;
    if (it->table != table) continue;
    if (it->op == kWholeTable) {
      *wholeTable = true;
      continue;
    }
    // A run's changes after `since`, the latest first.
    for (int i = it->count - 1; i >= 0 && it->generation + static_cast<quint64>(it->step) * static_cast<quint64>(i) > since;
         --i)
      rows->push_back({it->table, it->op, it->rowid + i, it->group});
  }
  return true;
}

}  // namespace dao
