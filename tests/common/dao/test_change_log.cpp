// The change log keeps runs of consecutive rows as one entry: whatever it is
// given, it answers as a log of one entry a change would (the plain log
// below), also after the oldest changes left it and after whole-table
// marks were named as rows.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <deque>
#include <iterator>
#include <random>
#include <set>

#include "common/dao/change_log.h"

namespace {

constexpr int kEveryTable = -1;
constexpr int kWholeTable = 0;

// One entry a change.
class PlainLog {
 public:
  explicit PlainLog(quint64 first) : forgotten_(first) {}
  void Rows(quint64 g, const std::vector<dao::RowChange>& rows) {
    if (rows.size() > dao::ChangeLog::kRowsPerChange) {
      std::set<int> tables;
      for (const dao::RowChange& r : rows) tables.insert(r.table);
      for (int t : tables) Table(g, t);
      return;
    }
    for (const dao::RowChange& r : rows) Add({g, r.table, r.op, r.rowid, r.group});
  }
  void Table(quint64 g, int table) { Add({g, table, kWholeTable, 0, 0}); }
  void Everything(quint64 g) { Add({g, kEveryTable, 0, 0, 0}); }
  void NameRows(const std::vector<std::pair<quint64, int>>& marks, const std::vector<dao::RowChange>& rows) {
    if (marks.empty() || rows.empty()) return;
    quint64 first = marks.front().first;
    for (const auto& m : marks) first = std::min(first, m.first);
    auto from = log_.end();
    while (from != log_.begin() && std::prev(from)->generation >= first) --from;
    const std::vector<Entry> tail(from, log_.end());
    log_.erase(from, log_.end());
    for (const Entry& e : tail) {
      const bool marked = e.op == kWholeTable && e.table != kEveryTable &&
                          std::find(marks.begin(), marks.end(), std::pair{e.generation, e.table}) != marks.end();
      std::vector<const dao::RowChange*> ofTable;
      for (const dao::RowChange& r : rows)
        if (r.table == e.table) ofTable.push_back(&r);
      if (!marked || ofTable.empty() || ofTable.size() > dao::ChangeLog::kRowsPerChange) {
        Add(e);
        continue;
      }
      for (const dao::RowChange* r : ofTable) Add({e.generation, r->table, r->op, r->rowid, r->group});
    }
  }
  bool ChangesSince(quint64 since, int table, std::vector<dao::RowChange>* rows, bool* whole) const {
    *whole = false;
    if (since < forgotten_) return false;
    for (auto it = log_.rbegin(); it != log_.rend() && it->generation > since; ++it) {
      if (it->table == kEveryTable) return false;
      if (it->table != table) continue;
      if (it->op == kWholeTable) *whole = true;
      else rows->push_back({it->table, it->op, it->rowid, it->group});
    }
    return true;
  }

 private:
  struct Entry {
    quint64 generation;
    int table, op;
    qint64 rowid;
    int group;
  };
  void Add(const Entry& e) {
    log_.push_back(e);
    while (log_.size() > dao::ChangeLog::kLogLimit) {
      forgotten_ = log_.front().generation;
      log_.pop_front();
    }
  }
  std::deque<Entry> log_;
  quint64 forgotten_;
};

struct Answer {
  bool known = false, whole = false;
  std::vector<std::tuple<int, int, qint64, int>> rows;
  bool operator==(const Answer&) const = default;
};

template <class Log>
Answer Ask(const Log& log, quint64 since, int table) {
  Answer a;
  std::vector<dao::RowChange> rows;
  a.known = log.ChangesSince(since, table, &rows, &a.whole);
  for (const dao::RowChange& r : rows) a.rows.emplace_back(r.table, r.op, r.rowid, r.group);
  return a;
}

struct Caso {
  const char* nombre;
  int writes;           // statements written
  int rowsAtMost;       // rows a statement writes
  int jumpOneIn;        // a row not after the last one, once in so many
  int wholeOneIn;       // a whole table or everything, once in so many
  bool nameRows;        // whole-table marks named as rows now and then
  int checks;           // comparisons of the two logs along the way
};

class ChangeLogRuns : public ::testing::TestWithParam<Caso> {};

TEST_P(ChangeLogRuns, AnswerAsOneEntryAChangeWould) {
  const Caso& c = GetParam();
  std::mt19937 rng(20261216);
  auto one_in = [&](int n) { return n > 0 && static_cast<int>(rng() % static_cast<unsigned>(n)) == 0; };
  constexpr quint64 kFirst = 1000;
  dao::ChangeLog log(kFirst);
  PlainLog plain(kFirst);
  quint64 g = kFirst;
  qint64 next[4] = {1, 1, 1, 1};  // the next row of each table
  std::vector<std::pair<quint64, int>> marks;
  auto compare = [&] {
    // The first change count the plain log still tells from (its answers
    // are known from there on).
    quint64 lo = 0, hi = g;
    bool whole = false;
    std::vector<dao::RowChange> ignored;
    while (lo < hi) {
      const quint64 mid = lo + (hi - lo) / 2;
      if (plain.ChangesSince(mid, 1, &ignored, &whole)) hi = mid;
      else lo = mid + 1;
      ignored.clear();
    }
    for (quint64 since : {quint64{0}, kFirst, g > 3 ? g - 3 : 0, g - 1, g, g > 40 ? g - 40 : 0,
                          g > 5000 ? g - 5000 : 0, g / 2 + kFirst / 2, lo, lo + 1, lo > 0 ? lo - 1 : 0})
      for (int table = 1; table <= 3; ++table)
        ASSERT_EQ(Ask(log, since, table), Ask(plain, since, table)) << "since " << since << " table " << table;
  };
  for (int w = 0; w < c.writes; ++w) {
    if (!one_in(4)) ++g;  // a few statements share a change count (an insert of many rows)
    const int table = 1 + static_cast<int>(rng() % 3);
    if (one_in(c.wholeOneIn)) {
      if (one_in(5)) {
        log.Everything(g);
        plain.Everything(g);
      } else {
        log.Table(g, table);
        plain.Table(g, table);
        marks.emplace_back(g, table);
      }
    } else {
      static constexpr int kOps[] = {SQLITE_INSERT, SQLITE_UPDATE, SQLITE_DELETE};
      const int op = one_in(8) ? kOps[rng() % 3] : SQLITE_INSERT;
      const int group = one_in(10) ? 7 : 0;
      std::vector<dao::RowChange> rows;
      const int n = 1 + static_cast<int>(rng() % static_cast<unsigned>(c.rowsAtMost));
      for (int i = 0; i < n; ++i) {
        if (one_in(c.jumpOneIn)) next[table] = 1 + static_cast<qint64>(rng() % 50);
        rows.push_back({table, op, next[table]++, group});
      }
      log.Rows(g, rows);
      plain.Rows(g, rows);
    }
    if (c.nameRows && !marks.empty() && one_in(50)) {
      std::vector<dao::RowChange> named;
      for (int i = 0; i < 3; ++i) named.push_back({marks.back().second, SQLITE_UPDATE, next[1] + i, 0});
      log.NameRows(marks, named);
      plain.NameRows(marks, named);
      marks.clear();
    }
    if (w % (c.writes / c.checks) == 0 || w == c.writes - 1) {
      compare();
      if (::testing::Test::HasFatalFailure()) return;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Casos, ChangeLogRuns,
    ::testing::Values(Caso{"UnaFilaPorSentencia", 20'000, 1, 200, 500, false, 20},
                      Caso{"SentenciasDeMuchasFilas", 20'000, 40, 30, 100, false, 20},
                      Caso{"FilasSueltasYMarcasNombradas", 20'000, 3, 2, 20, true, 20},
                      Caso{"MasDeLoQueGuarda", 180'000, 1, 1000, 0, false, 4}),
    [](const ::testing::TestParamInfo<Caso>& info) { return std::string(info.param.nombre); });

}  // namespace
