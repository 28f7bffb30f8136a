#pragma once
// One open SQLite connection as the layer uses it: the settings every
// connection gets, prepared statements, the mapping of SQLite's failures to
// the engine error numbers the program handles, the record of what writes
// changed (which tells result sets which of their cached rows are stale),
// and the presence lock that keeps a compaction or an exclusive opening away
// while others use the file.

#include <sqlite3.h>

#include <QHash>
#include <QSet>
#include <QString>
#include <QVariantList>
#include <atomic>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "common/dao/engine.h"

namespace dao {

class RecordsetImpl;

// Raises the engine error that matches SQLite's result code `rc` and its
// message; `detail` (a name) is added to the description.
[[noreturn]] void RaiseEngineError(int rc, const QString& message, SqlOp op = SqlOp::Other,
                                   const QString& detail = {});
[[noreturn]] void RaiseEngineError(sqlite3* db, int rc, SqlOp op = SqlOp::Other, const QString& detail = {});
// The op of a statement by its first keyword.
SqlOp OpOfStatement(const QString& sql);
// A clock in milliseconds, a few coarse and cheap to read: how often others'
// changes are looked for.
qint64 CoarseMilliseconds();

// A prepared statement, finalized when it goes.
class Statement {
 public:
  Statement() = default;
  explicit Statement(sqlite3_stmt* s) : s_(s) {}
  ~Statement() { sqlite3_finalize(s_); }
  Statement(Statement&& o) noexcept : s_(o.s_) { o.s_ = nullptr; }
  Statement& operator=(Statement&& o) noexcept {
    if (this != &o) {
      sqlite3_finalize(s_);
      s_ = o.s_;
      o.s_ = nullptr;
    }
    return *this;
  }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  sqlite3_stmt* get() const { return s_; }
  explicit operator bool() const { return s_ != nullptr; }

 private:
  sqlite3_stmt* s_ = nullptr;
};

// The changes of one database file made through this process's connections,
// shared by them, with the change count of the file.
struct FileChanges;

// Removes what an interrupted compaction or repair of the database file
// `canonicalPath` left beside it (its copies and their journals). Only for
// one who holds the file's presence lock.
void RemoveRebuildLeftovers(const QString& canonicalPath);
// The name that such leftovers of `fileName` start with.
QString RebuildPrefix(const QString& fileName);

struct OpenOptions {
  bool exclusive = false;
  bool readOnly = false;
  bool create = false;  // a new file, owner read-write only (group too in a folder open to its group); 3204 when it exists
  int busyTimeoutMs = 2000;
  bool presenceLock = true;  // false: the caller holds the file's presence lock itself
};

class Connection final : public Engine {
 public:
  // Raises 3024 (no such file), 3045/3356 (in use), 3343 (not a database or
  // damaged), 3051 (cannot be opened).
  static std::shared_ptr<Connection> Open(const QString& path, const OpenOptions& options);
  ~Connection() override;
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  // The handle; 3420 once closed.
  sqlite3* db() const;
  bool IsOpen() const override { return db_ != nullptr; }
  bool IsServer() const override { return false; }
  QString Name() const override { return db(), path_; }
  const QString& path() const { return path_; }
  bool readOnly() const { return readOnly_; }
  bool exclusive() const { return exclusive_; }
  bool ReadOnly() const override { return db(), readOnly_; }
  bool Exclusive() const override { return db(), exclusive_; }

  // A connection of its own to the same file, read-only, for one long read
  // made on another thread while this one goes on being used here: it has
  // the collation and functions the statements use, and sees what was
  // committed when its read starts. It goes with its handle.
  struct ReaderClose {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
  };
  using Reader = std::unique_ptr<sqlite3, ReaderClose>;
  Reader OpenReader() const;

  Statement Prepare(const QString& sql, SqlOp op = SqlOp::Read) const;
  // Binds the values to the statement's parameters in order: 3061 when the
  // statement wants more, 3001 when it takes fewer. With `kept`, texts are
  // bound from its elements (see BindValue).
  void Bind(sqlite3_stmt* stmt, const QVariantList& values,
            std::vector<QByteArray>* kept = nullptr) const;
  // One step: true with a row, false when done; a failure raises its error
  // after resetting the statement.
  bool Step(sqlite3_stmt* stmt, SqlOp op) const;
  // Runs one statement to its end; the number of rows it changed.
  qint64 Execute(const QString& sql, const QVariantList& values = {}) override;
  // Runs a script of statements without parameters.
  void ExecuteScript(const QString& sql) override;
  QVariant Scalar(const QString& sql, const QVariantList& values) override;
  void ReadRows(const QString& sql, const QVariantList& values,
                const std::function<void(const QVariantList& row)>& each) const override;
  std::shared_ptr<EngineStatement> PrepareStatement(const QString& sql) override;
  qint64 LastInsertId() const override;
  // SQLite numbers above the highest row id by itself, an AUTOINCREMENT
  // table above the highest it noted, which this raises to `given`.
  void ResetAutonumber(const QString& table, qint64 given) override;
  qint64 AutonumberGiven(const QString& table) const override;
  std::unique_ptr<Cursor> MakeCursor(RecordsetImpl& rs) override;

  // BEGIN IMMEDIATE: one writer at a time.
  void Begin() override;
  void Commit() override;
  void Rollback() override;
  bool InTransaction() const override;
  // BEGIN DEFERRED: its first read takes the file's shared lock.
  void BeginSnapshot() override;
  QStringList QuickCheck() const override;

  // The structure (schema_read.h).
  QString FindTable(const QString& name) const override;
  QStringList TableNames() const override;
  std::vector<ColumnInfo> Columns(const QString& table) const override;
  std::vector<IndexInfo> Indexes(const QString& table) const override;
  std::vector<ForeignKeyInfo> ForeignKeys() const override;

  // Changes of the structure (schema_write.cpp). What SQLite cannot change
  // in place (a field's type, size, required flag or default, a primary
  // key, a relation) rebuilds the table through a copy in one transaction,
  // refused inside a transaction (3246).
  void CreateTable(const TableDef& table) override;
  void DropTable(const QString& name) override;
  void AddField(const QString& table, const FieldDef& field) override;
  void CreateRelation(const RelationDef& relation) override;
  void RenameTable(const QString& from, const QString& to) override;
  void DropField(const QString& table, const QString& field) override;
  void RenameField(const QString& table, const QString& from, const QString& to) override;
  void AlterField(const QString& table, const QString& field, const FieldDef& def) override;
  void SetFieldOrder(const QString& table, const QStringList& order) override;
  void CreateIndex(const QString& table, const IndexDef& index) override;
  void DropIndex(const QString& table, const QString& name) override;
  void DropRelation(const QString& name) override;
  void RedefineTable(const QString& table, const TableDef& def,
                     const Database::FieldConversion& conversion) override;

  // Changes of the file: counted for every write of this process that
  // changed something, and brought up to date with other processes' writes
  // at most every tenth of a second (PollForeignChanges). Cached rows taken
  // at one count are current while the count stays.
  quint64 Generation() const { return generation_->load(std::memory_order_acquire); }
  const std::atomic<quint64>& GenerationCounter() const override { return *generation_; }
  // Anything may have changed (a write whose rows are not known).
  void NoteWrite() const;
  void PollForeignChanges();
  void PollChanges() override { PollForeignChanges(); }
  void PollChangesNow() override {
    lastPollMs_ = std::numeric_limits<qint64>::min() / 2;
    PollForeignChanges();
  }
  // The id of a table of the file in ChangesSince (names without regard to case).
  int TableId(const QString& table) const override;
  // What changed in table `table` after change count `since`: false when
  // that cannot be told (any row of any table may have changed), else
  // *wholeTable when any row of the table may have, or the rows in *rows.
  bool ChangesSince(quint64 since, int table, std::vector<RowChange>* rows, bool* wholeTable) const override;

  void Register(RecordsetImpl* rs) override;
  void Unregister(RecordsetImpl* rs) override;
  // Closes every result set of the connection, then the connection.
  void Close() override;

 private:
  Connection() = default;

  sqlite3* db_ = nullptr;
  QString path_;
  bool readOnly_ = false;
  bool exclusive_ = false;
  int busyTimeoutMs_ = 0;
  int lockFd_ = -1;
  // What a write did becomes known to others when its statement ends.
  static void OnUpdate(void* self, int op, const char* database, const char* table, sqlite3_int64 rowid);
  static int OnAuthorize(void* self, int action, const char* a, const char* b, const char* database,
                         const char* trigger);
  void Settle(sqlite3_stmt* stmt) const;
  void Publish(const std::vector<RowChange>& rows, const QSet<int>& wholeTables, bool wholeFile) const;
  bool SchemaReplaces() const;
  int TableIdOf(const char* table) const;
  bool HasSequences() const;
  void RebuildTable(const QString& table, const TableDef& def, const QList<RelationDef>& relations,
                    const QList<QPair<QString, QString>>& copy, const Database::FieldConversion* conversion = nullptr);
  void RebuildTable(const QString& table, const TableDef& def, const Database::FieldConversion* conversion = nullptr);

  std::shared_ptr<FileChanges> changes_;
  const std::atomic<quint64>* generation_ = nullptr;  // in changes_
  // The bookkeeping of what this connection's statements change, done as
  // they are prepared and run.
  struct KeyUpdate {
    QString table, column;
  };
  mutable std::vector<RowChange> statementRows_;    // the running statement's rows
  mutable std::vector<RowChange> transactionRows_;  // the open transaction's, of its finished statements
  mutable QSet<int> transactionWhole_;              // tables the open transaction changed as a whole
  mutable bool transactionStructure_ = false;       // the open transaction changed the structure
  mutable std::vector<KeyUpdate> updatedColumns_;     // the statement being prepared updates these
  mutable QHash<sqlite3_stmt*, QSet<int>> keyWrites_;  // statements that change row ids of these tables
  mutable int schemaReplaces_ = -1;                    // the schema resolves conflicts by REPLACE (-1: to be read)
  mutable std::string dropping_;                       // the table the statement being prepared drops
  mutable std::string lastTable_;                      // the table the last changed row was of
  mutable int lastTableId_ = 0;
  Statement dataVersion_;
  qint64 lastDataVersion_ = -1;
  qint64 lastPollMs_ = std::numeric_limits<qint64>::min() / 2;
  std::vector<RecordsetImpl*> recordsets_;
};

// The presence lock of a database file: shared by every connection,
// exclusive for an exclusive opening or a compaction. Returns a descriptor
// (-1 when the file system cannot lock); raises `busyError` when the lock is
// held the other way.
int AcquirePresenceLock(const QString& canonicalPath, bool exclusive, int busyError);
// Lets the lock go; given the path, the last one to leave also removes the
// "-lock" file, so that a program closed cleanly leaves none behind.
void ReleasePresenceLock(int fd, const QString& canonicalPath = {});

// Registers the ES collation and the jet_like function on a connection.
void RegisterTextFunctions(sqlite3* db);

}  // namespace dao
