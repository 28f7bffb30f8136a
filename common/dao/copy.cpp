#include "common/dao/copy.h"

#include <QSet>
#include <algorithm>

#include "common/dao/sql_text.h"
#include "common/dao/transaction.h"
#include "common/platform/vb_error.h"

namespace dao {

namespace {

bool SameName(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// The tables in an order where each comes after the tables it refers to.
QStringList ParentsFirst(const QStringList& tables, const QList<RelationDef>& relations) {
  QStringList order, left = tables;
  while (!left.isEmpty()) {
    bool moved = false;
    for (qsizetype i = 0; i < left.size(); ++i) {
      const QString& t = left[i];
      bool ready = true;
      for (const RelationDef& r : relations)
        if (SameName(r.foreignTable, t) && !SameName(r.table, t) &&
            std::any_of(left.begin(), left.end(), [&](const QString& o) { return SameName(o, r.table); }))
          ready = false;
      if (ready) {
        order.push_back(t);
        left.removeAt(i);
        moved = true;
        break;
      }
    }
    if (!moved) {  // a cycle: the rest as they come
      order += left;
      break;
    }
  }
  return order;
}

}  // namespace

QList<CopiedTable> CopyDatabase(Database& from, Database& to,
                                const std::function<void(const QString& table, qint64 rows)>& progress,
                                const std::function<void()>& last) {
  if (from.IsServer() && to.IsServer()) vb::Raise(vb::err::DbOperationNotSupported);
  Database& file = from.IsServer() ? to : from;
  const QList<RelationDef> relations = file.Relations();
  const QStringList tables = ParentsFirst(file.TableNames(), relations);
  QList<CopiedTable> copied;
  RunInTransaction(to, [&] {
    QSet<QString> created;
    for (auto it = tables.crbegin(); it != tables.crend(); ++it) {
      if (progress) progress(*it, 0);
      if (to.TableExists(*it)) to.Execute(QStringLiteral("DELETE FROM ") + QuoteName(*it));
    }
    for (const QString& table : tables) {
      if (progress) progress(table, 0);
      const TableDef def = file.GetTableDef(table);
      if (!to.TableExists(table)) {
        TableDef bare = def;
        to.CreateTable(bare);
        created.insert(table.toLower());
      }
      QStringList names, marks;
      for (const FieldDef& f : def.fields) {
        names.push_back(QuoteName(f.name));
        marks.push_back(QStringLiteral("?"));
      }
      // A server is sent many rows in one statement: one round trip per
      // row would cost far more than the rows themselves.
      const int perStatement = to.IsServer() ? std::max<int>(1, 2000 / std::max<int>(1, names.size())) : 1;
      const auto insertOf = [&](int rows) {
        const QString row = u'(' + marks.join(u", ") + u')';
        return QStringLiteral("INSERT INTO %1 (%2) VALUES %3")
            .arg(QuoteName(table), names.join(u", "), QStringList(rows, row).join(u", "));
      };
      PreparedStatement insert = to.Prepare(insertOf(perStatement));
      CopiedTable done{table, 0};
      QVariantList pending;
      int pendingRows = 0;
      from.ReadRows(QStringLiteral("SELECT %1 FROM %2").arg(names.join(u", "), QuoteName(table)), {},
                    [&](const QVariantList& row) {
                      pending += row;
                      ++done.rows;
                      if (++pendingRows == perStatement) {
                        insert.Run(pending);
                        pending.clear();
                        pendingRows = 0;
                        if (progress) progress(table, done.rows);
                      }
                    });
      if (pendingRows > 0) {
        to.Execute(insertOf(pendingRows), pending);
        if (progress) progress(table, done.rows);
      }
      to.ResetAutonumber(table, from.AutonumberGiven(table));
      copied.push_back(done);
    }
    // The rows copied of a table, as the end tells them again.
    const auto again = [&](const QString& table) {
      if (!progress) return;
      for (const CopiedTable& done : copied)
        if (SameName(done.table, table)) return progress(done.table, done.rows);
    };
    for (const RelationDef& r : relations)
      if (created.contains(r.foreignTable.toLower())) {
        again(r.foreignTable);
        to.CreateRelation(r);
      }
    // A server plans its statements by what it knows of each table's rows,
    // and knows nothing of rows just loaded until its background analysis
    // gets to them (never, where that is turned off): it would take a farm
    // of thousands of events for a handful and read them over and over in
    // a loop. What the copy loaded is described to it in the same
    // transaction.
    if (to.IsServer())
      for (const QString& table : tables) {
        again(table);
        to.Execute(QStringLiteral("ANALYZE ") + QuoteName(table));
      }
    if (last) last();
  });
  return copied;
}

}  // namespace dao
