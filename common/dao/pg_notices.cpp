// The change feed: others' commits told by the server's notices, and this
// connection's own writes, counted so that a result set reads again only
// what changed.

#include <cstring>

#include "common/dao/pg_internal.h"

namespace dao {

namespace {

// A notification of the change feed: the table's name as an SQL name
// (quoted where it needs it: "mis vacas"), alone or followed by " op ids"
// where op is I, U or D (rows added, changed, deleted) and ids the rows' ids
// separated by commas, or by " op group ids" where group names the farm of
// those rows. One that cannot be read so is none of those: everything may
// have changed.
struct ForeignChange {
  bool readable = false;
  QString table;
  std::vector<RowChange> rows;  // empty: any row of the table
  QString group;                // empty: not told
};

ForeignChange ReadNotice(const QString& notice) {
  ForeignChange change;
  QStringView rest(notice);
  QString table;
  if (rest.startsWith(u'"')) {
    // Quoted: a quote inside is written twice.
    qsizetype i = 1;
    for (;; ++i) {
      if (i >= rest.size()) return change;
      if (rest[i] != u'"') {
        table += rest[i];
      } else if (i + 1 < rest.size() && rest[i + 1] == u'"') {
        table += u'"';
        ++i;
      } else {
        break;
      }
    }
    rest = rest.mid(i + 1);
  } else {
    const qsizetype space = rest.indexOf(u' ');
    table = rest.left(space < 0 ? rest.size() : space).toString();
    rest = rest.mid(table.size());
  }
  if (table.isEmpty()) return change;
  change.table = table;
  if (rest.isEmpty()) {
    change.readable = true;
    return change;
  }
  if (!rest.startsWith(u' ')) return change;
  const QList<QStringView> parts = rest.mid(1).split(u' ');
  if (parts.size() != 2 && parts.size() != 3) return change;
  if (parts[0].size() != 1) return change;
  int op = 0;
  switch (parts[0][0].unicode()) {
    case u'I': op = SQLITE_INSERT; break;
    case u'U': op = SQLITE_UPDATE; break;
    case u'D': op = SQLITE_DELETE; break;
    default: return change;
  }
  for (QStringView id : parts.back().split(u',')) {
    bool ok = false;
    const qint64 rowid = id.toLongLong(&ok);
    if (!ok) return change;
    change.rows.push_back({0, op, rowid});
  }
  if (parts.size() == 3) {
    if (parts[1].isEmpty()) return change;
    change.group = parts[1].toString();
  }
  change.readable = true;
  return change;
}

}  // namespace

void PgConnection::PollForeignChanges(QSet<QString>* tables) {
  PGconn* c = conn();
  lastPollMs_ = CoarseMilliseconds();
  if (asking || transactionLost_ || waiting_) return;
  if (!PQconsumeInput(c)) {
    // A link the user gave up waiting on is not tried again for a look at
    // others' changes (a window shown again looks, and would wait on it
    // again at once): the next statement makes it again.
    if (gaveUp_) return;
    Ready();  // lost: made again, which counts as a change of everything
    c = conn_;
  }
  // One read takes what one receive gives (the room left in the input
  // buffer, or one TLS record): others' writes made while this program
  // waited on its user come as a burst of notices that takes several. All
  // that has come is read at this look, none left for the next one.
  for (bool taken = true; taken;) {
    taken = false;
    while (PGnotify* n = PQnotifies(c)) {
      taken = true;
      // Our own commits are counted already.
      if (n->be_pid != PQbackendPID(c)) {
        const ForeignChange change = ReadNotice(QString::fromUtf8(n->extra));
        if (!change.readable) {
          NoteChange(nullptr);
        } else {
          NoteChange(&change.table, change.rows.empty() ? nullptr : &change.rows, change.group);
          if (tables) tables->insert(change.table);
        }
      }
      PQfreemem(n);
    }
    if (taken && !PQconsumeInput(c)) break;
  }
}

void PgConnection::PollForeignChangesSoon() {
  if (CoarseMilliseconds() - lastPollMs_ >= 100) PollForeignChanges();
}

void PgConnection::NoteWrite(const QString& table) {
  const quint64 mark = NoteChange(&table);
  if (inTransaction_) {
    txWritten_.insert(table.toLower());
    txMarks_.emplace_back(mark, TableId(table));
  } else {
    TellOthers(&table);
  }
}

void PgConnection::NoteWrite() {
  NoteChange(nullptr);
  if (inTransaction_) txWroteAll_ = true;
  else TellOthers(nullptr);
}

void PgConnection::NoteWrite(const QStringList& tables) {
  if (tables.isEmpty()) NoteWrite();
  for (const QString& table : tables) NoteWrite(table);
}

void PgConnection::EndWrites(bool committed) {
  txMarks_.clear();
  const QSet<QString> tables = std::exchange(txWritten_, {});
  const bool all = std::exchange(txWroteAll_, false);
  if (all) {
    if (committed) TellOthers(nullptr);
    else NoteChange(nullptr);
    return;
  }
  for (const QString& table : tables) {
    if (committed) TellOthers(&table);
    else NoteChange(&table);
  }
}

void PgConnection::NameOwnRows(const std::vector<std::pair<quint64, int>>& marks) {
  if (marks.empty() || !conn_) return;
  std::vector<RowChange> rows;
  QSet<int> whole;
  const int self = PQbackendPID(conn_);
  while (PGnotify* n = PQnotifies(conn_)) {
    const ForeignChange change = ReadNotice(QString::fromUtf8(n->extra));
    if (n->be_pid != self) {
      if (!change.readable) NoteChange(nullptr);
      else NoteChange(&change.table, change.rows.empty() ? nullptr : &change.rows, change.group);
    } else if (change.readable) {
      // This connection's own: its rows named (its writes were counted
      // already, each table whole; a notice that cannot be read names none).
      QMutexLocker lock(&changesMutex_);
      const int table = TableIdLocked(change.table);
      const int group = change.group.isEmpty() ? 0 : GroupIdLocked(change.group);
      if (change.rows.empty()) whole.insert(table);
      for (RowChange r : change.rows) {
        r.table = table;
        r.group = group;
        rows.push_back(r);
      }
    }
    PQfreemem(n);
  }
  // A table one of whose notices named no rows stays changed whole.
  std::erase_if(rows, [&](const RowChange& r) { return whole.contains(r.table); });
  QMutexLocker lock(&changesMutex_);
  changes_.NameRows(marks, rows);
}

quint64 PgConnection::NoteChange(const QString* table, const std::vector<RowChange>* rows, const QString& group) {
  QMutexLocker lock(&changesMutex_);
  const quint64 now = generation_.load(std::memory_order_relaxed) + 1;
  if (!table) {
    changes_.Everything(now);
  } else if (!rows) {
    changes_.Table(now, TableIdLocked(*table));
  } else {
    std::vector<RowChange> named = *rows;
    const int id = TableIdLocked(*table);
    const int groupId = group.isEmpty() ? 0 : GroupIdLocked(group);
    for (RowChange& r : named) {
      r.table = id;
      r.group = groupId;
    }
    changes_.Rows(now, named);
  }
  generation_.store(now, std::memory_order_release);
  return now;
}

void PgConnection::TellOthers(const QString* table) {
  if (database_.isEmpty()) return;
  OpenConnections& open = Connections();
  QMutexLocker lock(&open.mutex);
  for (auto it = open.of.constFind(database_); it != open.of.constEnd() && it.key() == database_; ++it)
    if (*it != this) (*it)->NoteChange(table);
}

int PgConnection::TableId(const QString& table) const {
  QMutexLocker lock(&changesMutex_);
  return TableIdLocked(table);
}

int PgConnection::TableIdLocked(const QString& table) const { return NameId(tableIds_, table.toLower()); }

int PgConnection::GroupId(const QString& group) const {
  QMutexLocker lock(&changesMutex_);
  return GroupIdLocked(group);
}

int PgConnection::GroupIdLocked(const QString& group) const { return NameId(groupIds_, group); }

int PgConnection::NameId(QStringList& names, const QString& name) {
  qsizetype i = names.indexOf(name);
  if (i < 0) {
    names.push_back(name);
    i = names.size() - 1;
  }
  return static_cast<int>(i) + 1;
}

bool PgConnection::ChangesSince(quint64 since, int table, std::vector<RowChange>* rows, bool* wholeTable) const {
  QMutexLocker lock(&changesMutex_);
  return changes_.ChangesSince(since, table, rows, wholeTable);
}

}  // namespace dao
