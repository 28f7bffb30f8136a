#pragma once
// The database layer's entry points: the workspace that opens, creates,
// compacts and repairs database files, and an open database.
//
// Every connection: the ES collation and the jet_like function registered,
// foreign keys enforced, a busy timeout (a row or table another process
// holds raises 3260 when it ends), the rollback journal. A database opened
// shared may be opened by others too; one opened exclusive by nobody else
// (3045 while others have it open, 3356 for others while it is open). New
// files are readable and writable by their owner only.
//
// No method takes a value into SQL text: values are `?` parameters bound to
// the values given, names are quoted. A DEFAULT in a definition, which SQL
// cannot take as a parameter, is written as a quoted literal.
//
// Statements are SQLite's: text compares as its column is declared (write
// `COLLATE ES` to compare or sort names the Spanish way without regard to
// case), `jet_like(value, pattern)` matches the engine's Like patterns
// (* ? # [..]) without regard to case, booleans are 1 and 0 (True, False),
// dates are bound and compared as their stored text.

#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

#include "common/dao/dao_types.h"
#include "common/dao/definitions.h"
#include "common/dao/recordset.h"

namespace dao {

class Engine;
class EngineStatement;
struct ServerAddress;

// One statement prepared once and run again and again with new `?` values
// (a bulk import); it keeps its database's connection while it lives.
class PreparedStatement {
 public:
  PreparedStatement() = default;
  // Runs the statement with these values; the number of rows it changed.
  qint64 Run(const QVariantList& values);

 private:
  friend class Database;
  std::shared_ptr<EngineStatement> d_;
};

class Database {
 public:
  Database() = default;  // Nothing: every use raises 91
  // A copy shares the connection, not the row count (RecordsAffected).
  Database(const Database& other);
  Database& operator=(const Database& other);
  Database(Database&&) noexcept = default;
  Database& operator=(Database&&) noexcept = default;
  ~Database() = default;
  bool IsNothing() const { return !engine_; }
  bool IsOpen() const;
  QString Name() const;  // the file's full path; on a server, its address (server.h)
  // A working database kept by a server (OpenServerDatabase, or
  // OpenDatabase given its address) rather than a file. Such a database
  // runs the statements, transactions, result sets, the reading of
  // definitions and the creation and listing of tables below; changing
  // definitions otherwise raises 3251 there for now (server.h).
  bool IsServer() const;
  // The count of changes the database went through as this connection knows
  // them (every write of its own, and others' once looked for), and whether
  // table `table` may have changed since the count was `since`; a change
  // that cannot be told apart counts as one. With `group`, a change of rows
  // the change feed says are of another group does not count (on a server
  // the group of a table with a farm is its numbers, "entity/producer/farm",
  // tools/preparacion-servidor.sql); a row of no group told counts.
  quint64 ChangeCount() const;
  bool MayHaveChanged(const QString& table, quint64 since, const QString& group = {}) const;
  // The ids of the rows of `table` (its row id: the autonumber where it has
  // one) that may have changed since the count was `since`, of `group` or of
  // no group told, in *rows (each once); false when the changes cannot be
  // told row by row (the whole table, or anything, may have changed).
  bool ChangedRows(const QString& table, quint64 since, const QString& group, std::vector<qint64>* rows) const;
  // While one lives, what runs on its thread tells changes by those known
  // already: nothing looks for others' changes come since (a look, which
  // the two above and the moves of a result set make, has the rows it
  // names of result sets read before be read again when next wanted; one
  // gone would be found deleted in the middle of a walk). Others' changes
  // come meanwhile are seen by the first look after it.
  class KnownChangesOnly {
   public:
    KnownChangesOnly();
    ~KnownChangesOnly();
    KnownChangesOnly(const KnownChangesOnly&) = delete;
    KnownChangesOnly& operator=(const KnownChangesOnly&) = delete;
    static bool Held();
  };
  bool ReadOnly() const;
  bool Exclusive() const;
  // Whether the user gave up waiting on the server's link ("Cancelar") and
  // no statement made it again since: what only refreshes what a window
  // shows leaves it for the next operation the user starts, which makes the
  // connection again (a refresh would wait on the link the user gave up).
  bool LinkGivenUp() const;
  // Whether a statement on it waits for the server's answer now (the window
  // thread answering meanwhile): another statement would be refused (3146).
  bool Waiting() const;
  // Closes the database and every result set opened on it.
  void Close();

  // Runs one statement with its `?` parameters; the number of rows it
  // changed (RecordsAffected).
  qint64 Execute(const QString& sql, const QVariantList& values = {});
  qint64 RecordsAffected() const;
  // Runs several statements without parameters (a schema script).
  void ExecuteScript(const QString& sql);
  // The first column of the first row of a query; Null when it has none.
  QVariant Scalar(const QString& sql, const QVariantList& values = {});
  // One statement (a write, as a rule) to run many times.
  PreparedStatement Prepare(const QString& sql);
  qint64 LastInsertId() const;
  // Calls `each` with every row of a query in order, each cell read as a
  // result set reads it (by the declared type of its column).
  void ReadRows(const QString& sql, const QVariantList& values,
                const std::function<void(const QVariantList& row)>& each) const;
  // After rows were copied into `table` with their autonumbers: the next
  // autonumber is above the highest there and above `given` (a file numbers
  // above the highest there by itself; an AUTOINCREMENT table of a file also
  // above `given`).
  void ResetAutonumber(const QString& table, qint64 given = 0);
  // The highest autonumber `table` has ever given, deleted rows' included,
  // when the database keeps it (an AUTOINCREMENT table of a file, a
  // server's table); 0 otherwise.
  qint64 AutonumberGiven(const QString& table) const;

  // A table name or a SELECT; Default opens a table name as Table and a
  // SELECT as Dynaset. 3078 when the table does not exist.
  Recordset OpenRecordset(const QString& source, RecordsetType type = RecordsetType::Default,
                          const QVariantList& values = {}, int options = NoOptions);
  Recordset OpenRecordset(const QString& sql, const QVariantList& values) {
    return OpenRecordset(sql, RecordsetType::Default, values);
  }

  // The problems a quick check of the open database finds (SQLite's
  // quick_check: the structure, not the indexes' contents); empty for a
  // sound file, and always for a server, which keeps its files sound itself.
  QStringList QuickCheck() const;

  // One transaction at a time: a second BeginTrans raises 3003; CommitTrans
  // or Rollback without one raises 3034. A busy file raises 3260 (the
  // transaction stays open after a CommitTrans that failed so).
  void BeginTrans();
  void CommitTrans();
  void Rollback();
  bool InTransaction() const;
  // A read-only transaction whose reads all see the database as it was
  // when the first of them ran, while other connections go on writing (a
  // backup's copy): on a server REPEATABLE READ READ ONLY, without the
  // writers' lock; on a file a deferred transaction (writers wait for its
  // end to commit). On a server a write inside it is refused. Ended by
  // CommitTrans or Rollback; 3003 inside another transaction.
  void BeginSnapshot();

  // Definitions. Names are matched without regard to case. Missing tables,
  // fields, indexes and relations raise 3265; a table or field that exists
  // already 3010 / 3191, an index 3284, a relation 3012. Changes SQLite
  // cannot make in place (a field's type, size, required flag or default, a
  // primary key, a relation) rebuild the table through a copy in one
  // transaction, which is refused inside BeginTrans (3246).
  QStringList TableNames() const;
  bool TableExists(const QString& name) const;
  TableDef GetTableDef(const QString& name) const;
  // Creates a table with its fields and indexes (its primary key among them).
  void CreateTable(const TableDef& table);
  // 3303 while a relation joins it to another table.
  void DropTable(const QString& name);
  void RenameTable(const QString& from, const QString& to);
  // 3314 for a required field without default on a table that has rows.
  void AddField(const QString& table, const FieldDef& field);
  // 3280 while an index or a relation uses the field.
  void DropField(const QString& table, const QString& field);
  void RenameField(const QString& table, const QString& from, const QString& to);
  // Gives the field `field` the definition `def` (and its name); the values
  // are kept as SQLite converts them.
  void AlterField(const QString& table, const QString& field, const FieldDef& def);
  // Puts the fields in the order given (names missing from it keep theirs,
  // after those given).
  void SetFieldOrder(const QString& table, const QStringList& order);
  // A primary key: 3283 when the table has one, 3058 when a key field holds
  // Null, 3022 on duplicate keys. Any unique index: 3022 on duplicates.
  void CreateIndex(const QString& table, const IndexDef& index);
  // 3281 while a relation relies on it.
  void DropIndex(const QString& table, const QString& name);
  // The relations that rely on the index `name` of `table`: a unique index
  // whose fields are the fields they refer to.
  QStringList RelationsUsingIndex(const QString& table, const QString& name) const;
  QList<RelationDef> Relations() const;
  bool RelationExists(const QString& name) const;
  // 3609 without a primary key or unique index on the referenced fields;
  // 3201 when rows of the foreign table have no match.
  void CreateRelation(const RelationDef& relation);
  void DropRelation(const QString& name);

  // How RedefineTable copies the values of some fields: `convert` takes a
  // field's old definition, its new one and its old value and gives the
  // value to store (Null numbers an autonumber); `progress` is told, before
  // each row, its number from 1 and the number of rows, and once with 0
  // before the first when there are rows.
  struct FieldConversion {
    QStringList fields;  // names in the new definition
    std::function<QVariant(const FieldDef& from, const FieldDef& to, const QVariant& value)> convert;
    std::function<void(qint64 row, qint64 rows)> progress;
  };
  // Gives the table the definition `def` in one rebuild: its fields are
  // matched to the old ones by name and keep their values (converted as
  // `conversion` says); a field new in `def` starts at its default, an
  // autonumber numbered. The relations of its foreign fields that remain
  // stay.
  void RedefineTable(const QString& table, const TableDef& def, const FieldConversion& conversion = {});
  // Deletes the rows of `table` with a Null in any of `fields`; how many.
  qint64 DeleteRowsWithNull(const QString& table, const QStringList& fields);
  // Deletes the rows of the relation's foreign table that the relation
  // would refuse: no row of its table matches their foreign fields. A row
  // with a Null in a foreign field needs no match. How many went.
  qint64 DeleteUnmatchedRows(const RelationDef& relation);

 private:
  friend class Workspace;
  explicit Database(std::shared_ptr<Engine> engine) : engine_(std::move(engine)) {}
  // The engine, kept alive while a call runs on it: a call that waits for
  // a server (while the windows run their events) may see this Database
  // destroyed meanwhile, and its engine then fails the call cleanly
  // (Engine::Orphaned) rather than going on over a destroyed object.
  class Call {
   public:
    explicit Call(std::shared_ptr<Engine> engine);
    ~Call();
    Call(const Call&) = delete;
    Call& operator=(const Call&) = delete;
    Engine* operator->() const { return engine_.get(); }
    Engine& operator*() const { return *engine_; }

   private:
    std::shared_ptr<Engine> engine_;
  };
  // The engine: 91 for Nothing, 3420 once closed.
  Call engine() const;

  // The row count of this object's last Execute, which a call holds in its
  // own frame while it runs: a call that waited while this object was
  // destroyed (a copy or a result set keeping the connection) writes its
  // count there, never into the object gone. Made at the first Execute.
  struct RowCount {
    qint64 value = 0;
  };
  std::shared_ptr<RowCount> RowCountForCall();

  std::shared_ptr<Engine> engine_;
  std::shared_ptr<RowCount> recordsAffected_;
};

class Workspace {
 public:
  int BusyTimeout() const { return busyTimeoutMs_; }
  void SetBusyTimeout(int ms) { busyTimeoutMs_ = ms; }

  // 3024 when the file does not exist, 3343 when it is not a database or is
  // damaged, 3045/3356 when it is in use the other way. What a compaction
  // or repair of the file that was interrupted left beside it goes.
  //
  // `path` may be a server's address instead (IsServerAddress, server.h):
  // the server's database is opened as OpenServerDatabase does (3044 when
  // the address cannot be read). Read-only there, every transaction of the
  // connection is read-only on the server (writes raise 3027) and
  // ReadOnly() is true; the connection still holds the shared presence
  // lock, so an exclusive opening elsewhere waits for it to close.
  Database OpenDatabase(const QString& path, bool exclusive = false, bool readOnly = false) const;
  // The working database `server` keeps (server.h): 3043, 3029 or 3024
  // when it cannot be reached; 3045 while another PC has it open
  // exclusive, 3356 (asking exclusive) while others have it open.
  Database OpenServerDatabase(const ServerAddress& server, bool exclusive = false) const;
  // A new, empty database; 3204 when the file exists.
  Database CreateDatabase(const QString& path) const;

  // Given a server's address (server.h): CompactDatabase raises 3251 (the
  // server reclaims space by itself), IntegrityCheck finds nothing and
  // RepairDatabase returns false (it keeps its files sound by itself).
  //
  // Compacts a closed database in place: a copy is written beside it,
  // checked and flushed to disk, then renamed over it, so the file is either
  // the old one or the whole new one. `beforeReplace` sees the finished
  // copy before the rename; if it throws, the copy goes and the original
  // stays. 3045 while anyone has the file open.
  void CompactDatabase(const QString& path,
                       const std::function<void(const QString& copy)>& beforeReplace = {}) const;
  // The problems SQLite's integrity check finds; empty for a sound file.
  // 3343 when the file is not a database at all.
  QStringList IntegrityCheck(const QString& path) const;
  // Repairs a file whose integrity check fails by rebuilding it from the
  // rows of its tables (indexes built again, never copied); true when it
  // did. Raises 3343 when the file cannot be rebuilt or its structure holds
  // anything but definitions of tables, indexes, views and triggers, 3201
  // when rows of the rebuilt file refer to rows that are not there (none is
  // dropped); the file is left unchanged then.
  bool RepairDatabase(const QString& path) const;

 private:
  int busyTimeoutMs_ = 2000;
};

// The workspace every part of the program uses.
Workspace& DefaultWorkspace();

}  // namespace dao
