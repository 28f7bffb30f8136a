#pragma once
// All or nothing: work on a database inside one transaction.

#include <utility>

#include "common/dao/database.h"

namespace dao {

// Runs `work` inside one transaction of `db`: committed when it returns,
// rolled back when it raises (what it raised goes on). A commit refused
// because the file is busy rolls back too.
template <class Work>
void RunInTransaction(Database& db, Work&& work) {
  db.BeginTrans();
  try {
    std::forward<Work>(work)();
    db.CommitTrans();
  } catch (...) {
    if (db.InTransaction()) db.Rollback();
    throw;
  }
}

}  // namespace dao
