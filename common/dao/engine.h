#pragma once
// What an open database needs of the engine that keeps it: a SQLite file
// (Connection, connection.h) or a PostgreSQL server (PgConnection,
// pg_connection.h). Database (database.h) holds one Engine and asks it
// everything; what does not depend on the engine (the definitions read
// into TableDef and RelationDef, the checks before a change) stays there.
//
// Every call raises 3420 once the engine is closed, unless it says
// otherwise. Opening an engine takes the database's presence lock (shared,
// or exclusive for an exclusive opening); Close lets it go.

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

#include "common/dao/dao_types.h"
#include "common/dao/database.h"
#include "common/dao/definitions.h"
#include "common/dao/schema_read.h"

namespace dao {

class Cursor;
class RecordsetImpl;

// What a failing statement was doing: decides the number of a refused
// foreign key (3200 for the parent side, 3201 for the child side).
enum class SqlOp { Read, Insert, Update, UpdateParentKey, Delete, Schema, Other };

// Raises `number` with its description and `detail` (a name, a path).
[[noreturn]] void RaiseWithDetail(int number, const QString& detail);

// One row a write changed: the table (an id of Engine::TableId), its row
// id, and what was done (SQLITE_INSERT, SQLITE_UPDATE, SQLITE_DELETE; an
// update that changes a row id reports the new one only, so such a write
// reports its whole table instead).
// The first change count of a new record of changes: above every count any
// record of the program gave before.
quint64 FirstChangeCount();

// A server's change feed may also name the group the row belongs to (an
// id of Engine::GroupId; 0 when not told).
struct RowChange {
  int table = 0;
  int op = 0;
  qint64 rowid = 0;
  int group = 0;
};

// One statement prepared once and run many times (PreparedStatement).
class EngineStatement {
 public:
  virtual ~EngineStatement() = default;
  // Runs it with these `?` values; the number of rows it changed.
  virtual qint64 Run(const QVariantList& values) = 0;
};

class Engine : public std::enable_shared_from_this<Engine> {
 public:
  virtual ~Engine() = default;

  // ---- state (IsOpen, IsServer and Close answer once closed too)
  virtual bool IsOpen() const = 0;
  void CheckOpen() const;  // 3420 once closed
  virtual bool IsServer() const = 0;
  // The file's full path, or the server's address (server.h).
  virtual QString Name() const = 0;
  virtual bool ReadOnly() const = 0;
  virtual bool Exclusive() const = 0;
  // Whether the user gave up waiting on its link and it was not made again
  // since (a server's; a file has no link).
  virtual bool LinkGivenUp() const { return false; }
  // Whether a statement of it waits for its answer now (the window thread
  // answering meanwhile), so that another statement would be refused; a
  // file's never waits so.
  virtual bool Waiting() const { return false; }
  // Closes every result set opened on it, then the connection.
  virtual void Close() = 0;

  // ---- statements (Database's methods of the same names)
  virtual qint64 Execute(const QString& sql, const QVariantList& values = {}) = 0;
  virtual void ExecuteScript(const QString& sql) = 0;
  virtual QVariant Scalar(const QString& sql, const QVariantList& values) = 0;
  virtual void ReadRows(const QString& sql, const QVariantList& values,
                        const std::function<void(const QVariantList& row)>& each) const = 0;
  virtual std::shared_ptr<EngineStatement> PrepareStatement(const QString& sql) = 0;
  virtual qint64 LastInsertId() const = 0;
  virtual void ResetAutonumber(const QString& table, qint64 given) = 0;
  virtual qint64 AutonumberGiven(const QString& table) const = 0;
  // The cursor of a new result set (cursor.h).
  virtual std::unique_ptr<Cursor> MakeCursor(RecordsetImpl& rs) = 0;

  // ---- transactions: 3003 for a second Begin, 3034 for Commit or
  // Rollback without one; one writer at a time.
  virtual void Begin() = 0;
  virtual void Commit() = 0;
  virtual void Rollback() = 0;
  virtual bool InTransaction() const = 0;
  // A read-only transaction that sees one state of the whole database and
  // does not hold the writers (Database::BeginSnapshot); Commit or
  // Rollback end it.
  virtual void BeginSnapshot() = 0;

  // ---- maintenance: the problems a quick check of the open database finds.
  virtual QStringList QuickCheck() const = 0;

  // ---- the structure, read (schema_read.h). Names found without regard
  // to case; FindTable gives the name as stored, empty when none.
  virtual QString FindTable(const QString& name) const = 0;
  virtual bool TableExists(const QString& name) const { return !FindTable(name).isEmpty(); }
  virtual QStringList TableNames() const = 0;
  virtual std::vector<ColumnInfo> Columns(const QString& table) const = 0;
  virtual std::vector<IndexInfo> Indexes(const QString& table) const = 0;
  virtual std::vector<ForeignKeyInfo> ForeignKeys() const = 0;

  // ---- the structure, changed: Database's methods of the same names,
  // after Database's checks (CreateTable: the table is not there yet;
  // CreateRelation: it has a name and fields). An engine that cannot make
  // a change raises 3251 (what these do unless overridden).
  virtual void CreateTable(const TableDef& table) = 0;
  virtual void DropTable(const QString& name) = 0;
  virtual void AddField(const QString& table, const FieldDef& field) = 0;
  virtual void CreateRelation(const RelationDef& relation) = 0;
  virtual void RenameTable(const QString& from, const QString& to);
  virtual void DropField(const QString& table, const QString& field);
  virtual void RenameField(const QString& table, const QString& from, const QString& to);
  virtual void AlterField(const QString& table, const QString& field, const FieldDef& def);
  virtual void SetFieldOrder(const QString& table, const QStringList& order);
  virtual void CreateIndex(const QString& table, const IndexDef& index);
  virtual void DropIndex(const QString& table, const QString& name);
  virtual void DropRelation(const QString& name);
  virtual void RedefineTable(const QString& table, const TableDef& def,
                             const Database::FieldConversion& conversion);

  // ---- the change feed result sets follow. The change count moves with
  // every write of this connection and, once looked for, with the writes
  // of others; rows read at one count are current while it stays. Each
  // record of changes starts above every count given before in the program
  // (FirstChangeCount), so that a count of another one is never taken for
  // one of its own.
  virtual const std::atomic<quint64>& GenerationCounter() const = 0;
  // Looks for others' writes, at most every tenth of a second; the second
  // at once.
  virtual void PollChanges() = 0;
  virtual void PollChangesNow() = 0;
  // The id of a table (named without regard to case) in ChangesSince.
  virtual int TableId(const QString& table) const = 0;
  // The id of a group of rows as the change feed names it (RowChange);
  // -1, which no row has, for an engine whose changes name none.
  virtual int GroupId(const QString&) const { return -1; }
  // What changed in table `table` after change count `since`: false when
  // that cannot be told (anything may have changed), else *wholeTable when
  // any of its rows may have, or the rows in *rows (an engine that tells
  // tables, not rows, says *wholeTable).
  virtual bool ChangesSince(quint64 since, int table, std::vector<RowChange>* rows, bool* wholeTable) const = 0;
  virtual void Register(RecordsetImpl* rs) = 0;
  virtual void Unregister(RecordsetImpl* rs) = 0;

  // Whether nothing holds the engine any more but the calls of a Database
  // running on it now: every Database, result set and statement on it was
  // destroyed meanwhile (as by a window closed while a statement waited for
  // the server). Such a call is not to go on.
  bool Orphaned() const {
    const long calls = calls_.load(std::memory_order_relaxed);
    return calls > 0 && weak_from_this().use_count() <= calls;
  }

 protected:
  [[noreturn]] void Unsupported() const;

 private:
  friend class Database;
  // The calls of a Database on the engine now (each keeps it alive).
  mutable std::atomic<long> calls_{0};
};

// The definitions of a table, and the relations, as an engine reads them:
// 3265 for a table that is not there.
TableDef ReadTableDef(const Engine& engine, const QString& name);
QList<RelationDef> ReadRelations(const Engine& engine);
// The relations that rely on the index `name` of `table` (Database::RelationsUsingIndex).
QStringList RelationsUsingIndex(const Engine& engine, const QString& table, const QString& name);

// Names of tables, fields, indexes and relations compare without regard to case.
bool NamesMatch(const QString& a, const QString& b);
QSet<QString> LowerNames(const QStringList& names);

// Whether compaction, the integrity check and repair apply to the database
// named `name` (a file's path or a server's address): not to a server's,
// which reclaims space and keeps its files sound by itself.
bool MaintainedByProgram(const QString& name);

}  // namespace dao
