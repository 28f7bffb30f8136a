#pragma once
// Copying a working database to another one: from a file to a server (the
// move of a PC's database to the server) and back (a backup of a server
// database in the file the backups hold).

#include <QList>
#include <QString>
#include <functional>

#include "common/dao/database.h"

namespace dao {

struct CopiedTable {
  QString table;  // as the file names it
  qint64 rows = 0;
};

// Copies every table of `from` with its rows into `to`, in one transaction
// of `to`; one of the two is a file, whose definitions and relations are
// the ones used. A table `to` lacks is created from the file's definition
// (its relations added once the rows are in); one it has is emptied first.
// Autonumbers keep their values and go on above the highest; a server is
// given the statistics of the rows loaded. `progress`
// is told each table before it is emptied and before its rows are copied
// (0 rows), and the rows of the table copied so far as they go; then,
// with all its rows, before each step of the end (its relations, its
// statistics), which takes a while on a large database although each step
// is quick. What was copied, table by table, in
// the order copied; raises what the engines raise (nothing of `to` is
// changed then). `last`, when given, runs last inside the copy's
// transaction: what it writes is stored with the copy, or not at all.
QList<CopiedTable> CopyDatabase(Database& from, Database& to,
                                const std::function<void(const QString& table, qint64 rows)>& progress = {},
                                const std::function<void()>& last = {});

}  // namespace dao
