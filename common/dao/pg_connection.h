#pragma once
// One open connection to a PostgreSQL server as the layer uses it: the
// statements of the program (written for SQLite) translated for the server,
// values bound as parameters, the server's SQLSTATE mapped to the engine
// error numbers the program handles, the writer lock of a transaction, the
// presence lock, and the change feed of other clients' commits.
//
// Translation: `?` parameters become $1, $2…; quoted names are lower case
// (the tables are created with lower-case names, which unquoted names fold
// to); COLLATE ES and COLLATE NOCASE name ICU collations of the database.
//
// Locks: every client holds a shared session advisory lock (the presence
// lock; an exclusive opening holds it exclusive); a transaction takes a
// transaction advisory lock at BEGIN, so that one writer at a time numbers
// rows by MAX + 1 as under SQLite's BEGIN IMMEDIATE, and learns the
// transaction's id in the same statement. A session may hold the database
// for itself (HoldDatabase): new sessions look for that hold first. The
// server drops every one of them when a client's connection ends, a killed
// one included.
//
// A lost connection (server.h, SetConnectionTroubleHandler): found before
// a statement (the server closed it) or when a statement's answer breaks
// off or does not come (a silent link, told by a new connection that the
// server does not answer); made again outside a transaction, a lost
// transaction raised until it is rolled back.
//
// Kept sessions: a read-only connection let go while the process still has
// its database open through another (a farm's load opens one each time)
// leaves its session on the server, listening to nothing, for the next
// read-only opening of the same database with the same login, which takes
// it instead of connecting and starting a session again. The few kept go
// with the process's last connection to their database; one the server
// ended meanwhile is left for a new connection.
//
// Change feed: each table created here has statement-level triggers that
// send a notification on the channel `cambios` naming the table and the
// rows a statement added, changed or deleted (the table alone when they are
// too many for one notification, for an emptied table, and from the tables
// of older databases); PollForeignChanges reads them and moves the change
// count, so that a result set reads again only the rows named. Where the
// database has the functions for it, the session listens instead to
// `cambios_tambos`, whose notifications also name the farm of the rows of a
// table with one (one notification per farm), so that what a PC keeps of
// one farm is not read again for another farm's writes.

#include <libpq-fe.h>

#include <QHash>
#include <QMutex>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/dao/change_log.h"
#include "common/dao/connection.h"
#include "common/dao/definitions.h"
#include "common/dao/engine.h"
#include "common/dao/schema_read.h"
#include "common/dao/server.h"
#include "common/dao/values.h"

namespace dao {

class NetworkWait;

// A finished result, cleared when it goes.
class PgResult {
 public:
  PgResult() = default;
  explicit PgResult(PGresult* r) : r_(r) {}
  ~PgResult() { PQclear(r_); }
  PgResult(PgResult&& o) noexcept : r_(o.r_) { o.r_ = nullptr; }
  PgResult& operator=(PgResult&& o) noexcept {
    if (this != &o) {
      PQclear(r_);
      r_ = o.r_;
      o.r_ = nullptr;
    }
    return *this;
  }
  PgResult(const PgResult&) = delete;
  PgResult& operator=(const PgResult&) = delete;
  PGresult* get() const { return r_; }

 private:
  PGresult* r_ = nullptr;
};

// The statement text for the server: `?` → $n, quoted names lower case.
// *parameters gets the number of parameters.
QByteArray TranslateForServer(const QString& sql, int* parameters);

// The column definition the server is given for a field.
QString ServerColumnType(const FieldDef& field);

// What a session looked up of the tables' structure (DropStructure drops
// it; a kept session hands it to the next connection that takes it).
struct StructureLookups {
  QHash<QString, bool> tablesFound;                 // by lower-case name
  QHash<QString, std::vector<ColumnInfo>> columns;  // by lower-case table name
  QHash<QString, QString> rowIdColumns;
  QHash<quint64, QString> columnNames;  // (table oid, column) → name
  QHash<Oid, QString> tableNames;
  QHash<quint64, ColumnType> declared;  // (table oid, column) → declared type
};

class PgConnection final : public Engine {
 public:
  // Raises the numbers of server_error when it cannot connect; 3045 when
  // the database is open exclusive elsewhere, 3356 (asking exclusive) when
  // others have it open.
  // Read-only: every transaction of the connection is read-only (3027).
  static std::shared_ptr<PgConnection> Open(const ServerAddress& server, bool exclusive, int busyTimeoutMs,
                                            bool readOnly);
  ~PgConnection() override;
  PgConnection(const PgConnection&) = delete;
  PgConnection& operator=(const PgConnection&) = delete;

  bool IsOpen() const override { return conn_ != nullptr; }
  bool IsServer() const override { return true; }
  bool LinkGivenUp() const override { return gaveUp_; }
  bool Waiting() const override { return waiting_ || reconnecting_; }
  PGconn* conn() const;  // 3420 once closed
  // The session's process on the server (tests end it to lose the connection).
  int BackendPid() const { return PQbackendPID(conn()); }
  const QString& name() const { return name_; }
  // What a wait for an answer of this connection's server says.
  QString AnswerCaption() const;
  bool exclusive() const { return exclusive_; }
  bool readOnly() const { return readOnly_; }
  QString Name() const override { return conn(), name_; }
  bool ReadOnly() const override { return conn(), readOnly_; }
  bool Exclusive() const override { return conn(), exclusive_; }
  // Closes every result set of the connection, then the connection.
  void Close() override;
  void Register(RecordsetImpl* rs) override { recordsets_.push_back(rs); }
  void Unregister(RecordsetImpl* rs) override { std::erase(recordsets_, rs); }

  // Runs one statement; its result (rows or none). Failures raise.
  PgResult Run(const QString& sql, const QVariantList& values, SqlOp op) const;
  // `binary`: the rows come in binary form (ResultRows and WholeCell read it).
  PgResult Run(const QByteArray& translated, int parameters, const QVariantList& values, SqlOp op,
               bool binary = false) const;
  // A read whose rows a result set keeps (ResultRows): in binary form, which
  // costs the server and this end less than text, unless a column has a type
  // whose binary form the layer does not read; then (and from then on for
  // that statement) in text form.
  PgResult RunForRows(const QString& sql, const QVariantList& values) const;
  qint64 Execute(const QString& sql, const QVariantList& values = {}) override;
  // Several statements without parameters.
  void ExecuteScript(const QString& sql) override;
  QVariant Scalar(const QString& sql, const QVariantList& values) override;
  // The rows of a query, each cell read by its column's type.
  void ReadRows(const QString& sql, const QVariantList& values,
                const std::function<void(const QVariantList& row)>& each) const override;
  std::shared_ptr<EngineStatement> PrepareStatement(const QString& sql) override;
  std::unique_ptr<Cursor> MakeCursor(RecordsetImpl& rs) override;
  // The types of a result's columns: a column of a table by the type
  // declared for it (kept in the column's comment), else by the server's type.
  std::vector<ColumnType> ColumnTypes(PGresult* result) const;
  static QVariant Cell(PGresult* result, int row, int column, const ColumnType& type);
  // The number of rows a write's result says it changed.
  static qint64 RowsChanged(PGresult* result);

  void Begin() override;
  void Commit() override;
  void Rollback() override;
  bool InTransaction() const override;
  void BeginSnapshot() override;
  // The number the last insert gave an autonumber; 0 when none did.
  qint64 LastInsertId() const override;
  // Nothing: the server keeps its files sound itself.
  QStringList QuickCheck() const override;

  QStringList TableNames() const override;
  bool TableExists(const QString& name) const override;
  void CreateTable(const TableDef& table) override;
  void DropTable(const QString& name) override;
  // A field added to a table: 3191 when it is there already, 3314 when it
  // is required without a default and the table has rows, 3251 for an
  // autonumber.
  void AddField(const QString& table, const FieldDef& field) override;
  // A foreign key; 3201 when rows of the foreign table have no match.
  void CreateRelation(const RelationDef& relation) override;
  // After rows were copied with their autonumbers: the next number is
  // above the highest there.
  void ResetAutonumber(const QString& table, qint64 given) override;
  qint64 AutonumberGiven(const QString& table) const override;

  // Change count: moved by this connection's writes and by other clients'
  // commits (PollForeignChanges, one step per notification); the tables
  // those touched since the last call in *tables when given. PollForeignChangesSoon does so at most
  // every tenth of a second.
  quint64 Generation() const { return generation_.load(std::memory_order_acquire); }
  const std::atomic<quint64>& GenerationCounter() const override { return generation_; }
  void PollForeignChanges(QSet<QString>* tables = nullptr);
  void PollForeignChangesSoon();
  // The statements this process sent to servers so far (a script counts
  // once): what tests of the work a window makes count.
  static quint64 StatementsSent() { return statements_.load(std::memory_order_relaxed); }
  // Of those, the ones sent while their connection held the writers' lock
  // (other PCs' writes wait meanwhile).
  static quint64 StatementsUnderWritersLock() { return lockedStatements_.load(std::memory_order_relaxed); }
  void PollChanges() override { PollForeignChangesSoon(); }
  void PollChangesNow() override { PollForeignChanges(); }
  // A write of this connection: to the rows of `table` (lower case) alone,
  // or to anything. It is a change at once for the other connections of
  // this process to the same database, as a write through one connection
  // to a file is for the others to it.
  void NoteWrite(const QString& table);
  void NoteWrite();
  // A write of these tables (of anything when there is none). Inside a
  // transaction the other connections are told at its commit, once it
  // is stored; a rollback tells this connection again.
  void NoteWrite(const QStringList& tables);
  // The tables (lower case) a write `op` of `table` may change: the table,
  // and for a deletion or an update of a column that foreign keys refer to
  // (UpdateParentKey) the tables whose foreign keys refer to it, and theirs
  // in turn (a cascade changes their rows); none when the table is not
  // known.
  QStringList TablesWrittenBy(SqlOp op, const QString& table) const;
  // The same for a statement: an UPDATE counts as one of a referred column
  // unless the columns it sets (`set`, UpdatedColumns) are told and none of
  // them is referred to.
  QStringList TablesWrittenBy(SqlOp op, const QString& table, const std::optional<QStringList>& set) const;
  // Runs `write` one writer at a time, as a file's page locks would: inside
  // the open transaction, or in a short one of its own that takes the
  // writers' lock (waiting for another writer as BeginTrans does) and
  // commits after it.
  qint64 Serialized(const std::function<qint64()>& write);
  // Tables are told apart by name: an id stands for a name here.
  int TableId(const QString& table) const override;
  // The change feed names the farm of a row of a table with one (a group,
  // "entity/producer/farm"), where the database's functions do.
  int GroupId(const QString& group) const override;
  bool ChangesSince(quint64 since, int table, std::vector<RowChange>* rows, bool* wholeTable) const override;

  // Runs `work`; inside a transaction under a savepoint, so that a
  // statement the server refuses leaves the transaction as it was (as a
  // refused statement does in a file) rather than spoilt.
  template <typename Work>
  auto Guarded(Work work) -> decltype(work()) {
    if (!inTransaction_) return work();
    Savepoint("SAVEPOINT corvanel_paso");
    try {
      auto result = work();
      Savepoint("RELEASE SAVEPOINT corvanel_paso");
      return result;
    } catch (...) {
      Savepoint("ROLLBACK TO SAVEPOINT corvanel_paso");
      Savepoint("RELEASE SAVEPOINT corvanel_paso");
      throw;
    }
  }

  // The structure of a table, in the forms a file's is read in
  // (schema_read.h). Names are stored in lower case.
  QString FindTable(const QString& name) const override;  // empty when there is none
  std::vector<ColumnInfo> Columns(const QString& table) const override;  // without the hidden row id
  std::vector<IndexInfo> Indexes(const QString& table) const override;
  std::vector<ForeignKeyInfo> ForeignKeys() const override;
  // The column that tells the table's rows apart: the hidden "rowid", or
  // the autonumber; empty for a table this layer did not make.
  QString RowIdColumn(const QString& table) const;
  // The name of column `column` (its number in the table) of table `table`.
  QString ColumnName(Oid table, int column) const;
  // The name of the table with that oid (lower case, as the server keeps it).
  QString TableName(Oid table) const;
  // A whole-number cell (a row id) of a result in either form; 0 for a Null.
  static qint64 WholeCell(PGresult* result, int row, int column);

 private:
  PgConnection() = default;
  // A read-only session of `server` kept since its connection was let go
  // (Keep), listening again; null when none is kept.
  static std::shared_ptr<PgConnection> OpenKept(const ServerAddress& server, int busyTimeoutMs);
  // Keeps the session of a read-only connection let go while the process
  // still has the database open through another, for OpenKept: false
  // (nothing done) when it is not in a state to be used again as it is.
  bool Keep();
  void SetUpDatabase();
  // BEGIN and the writers' lock; with `readStaleFirst`, what the
  // connection's result sets hold to be read again in many rows is read in
  // between (RecordsetImpl::ReadStaleRowsNow), under one wait: a save that
  // walks them then reads nothing of them with the lock held.
  void BeginWriting(bool readStaleFirst);
  // Deletes the records of sessions of this computer's programs whose
  // process no longer runs (ended without closing), so that a program
  // started again here is not taken for one still open.
  void ForgetEndedHere();
  // What every session of the connection needs (the first and each one
  // made again): the presence lock, the waits' time-outs, the change feed.
  void StartSession();
  // Raises server_error::DatabaseReplaced when the database's comment (as
  // the session found it as it started) bears another mark of a restore
  // than the one this process first found on the database.
  void CheckNotReplaced(const QByteArray& comment) const;
  // Sends a statement (a script when `script`) and waits for its answer:
  // the last result, or the first error; none when it could not be sent.
  PgResult Exec(const QByteArray& text, int parameters, const char* const* values, const int* lengths,
                const int* formats, bool script, bool binary = false) const;
  // Waits for the answer of what was sent last and reads it: the last
  // result, or the first error.
  PgResult Answer() const;
  // Waits until the server's answer can be read (while `sending`, until
  // the socket takes more of the statement), under `wait` (the windows keep
  // answering, and the user may cancel). When nothing moves for the
  // silent-link time, a new connection asks the server about this
  // session: still working on the statement, the wait goes on; else (the
  // server does not answer, the session is gone, or the server answered
  // and this end heard nothing: a link that swallows what passes) the
  // session is ended and the connection closed, so that the wait ends with
  // it lost. A cancel closes it too, once the server was asked to stop the
  // session's statement (AskServerToStop).
  void WaitForAnswer(NetworkWait& wait, bool sending = false) const;
  // Sends the server the request to stop this session's statement, from a
  // thread of its own: nothing waits for it.
  void AskServerToStop() const;
  // What the server says of this session's statement, asked over a new
  // connection: still working on it; or the session had nothing to do (it
  // answered in vain, or waits for this end), and is ended there; or the
  // server does not answer a new connection either. A server that answers
  // the new connection with a refusal is heard: working.
  enum class SessionHeard { Working, Gone, Silent };
  SessionHeard AskAboutSession() const;
  // Raises for a wait the user cancelled: a read is simply not done
  // (3146), a write (`runAgain` false) may or may not have been (3155).
  [[noreturn]] void RaiseCancelled(bool runAgain) const;
  // Before a statement: raises for a lost transaction; a connection found
  // lost is made again.
  void Ready() const;
  // Raises (3146) while a statement of the connection waits for its answer
  // or the connection is made again: what the windows run meanwhile (a
  // queued call, a paint) never uses the connection in the middle of that.
  void RefuseWhileWaiting() const;
  // Close, also while a statement waits (the object goes).
  void CloseNow();
  // After a wait (the windows ran their events meanwhile): when nothing
  // holds the connection any more but the calls under way (Orphaned), it is
  // closed (the server undoes an open transaction) and the call raises
  // 3420 rather than going on for code whose objects are gone.
  void LeaveIfOrphaned() const;
  // Whether the connection is lost: broken, or closed by the server.
  bool HungUp() const;
  // After a statement the connection was lost under: returns when it may be
  // run again on the connection made anew (`runAgain`: nothing is lost by
  // running it twice), else raises.
  void Recover(bool runAgain) const;
  // Makes the connection again, asking the trouble handler first when
  // `askFirst` and whenever the server does not answer; raises when the
  // handler gives up.
  void Reconnect(bool askFirst);
  [[noreturn]] void RaiseLost() const;
  [[noreturn]] void RaiseLostTransaction() const;
  // A write cut short whose outcome the server cannot tell (3155).
  [[noreturn]] void RaiseWriteUnknown() const;
  // What became of the transaction `id` whose COMMIT was sent but whose
  // answer was lost with the connection (served by the server process
  // `backend`): asked on the connection made anew, or, for a session that
  // is not made again (sessionBound_), on a connection of its own that only
  // asks.
  enum class Outcome { Committed, Aborted, Unknown };
  Outcome LostCommitOutcome(qint64 id, int backend);
  // The application name of the session that holds the writers' lock.
  QString WriterLockHolder() const;
  [[noreturn]] void RaiseFromResult(PGresult* result, SqlOp op) const;
  void Savepoint(const char* sql);
  // Sends statements as they stand, in one message (ExecuteScript's, once
  // translated; the preparation script's, as it is written).
  void RunScript(const QByteArray& text);
  // Notes what the statements `text`, which went through (`result`: their
  // answer, when one statement), took for the session that a new session
  // would not have: the database held, or another role than the one it
  // logged in as. The role is the server's answer (current_user) after
  // statements that may change it; one it does not give counts as taken.
  // The user's cancel of that question ends the statements as a cancel of
  // their own wait would (`runAgain` as for Recover), not a later statement.
  void NoteWhatSessionTook(const QByteArray& text, PGresult* result, bool runAgain) const;
  // Records a change of `table` (of anything when null), or of its rows
  // `rows` when given (of group `group` when the feed named one), and moves
  // the change count.
  // The change count it recorded.
  quint64 NoteChange(const QString* table, const std::vector<RowChange>* rows = nullptr, const QString& group = {});
  // After a commit stored: the rows the server's notices of this session
  // name (which it sends with the commit's answer) become the changes the
  // transaction's writes recorded as of their whole tables (`marks`), where
  // every notice of a table named its rows. Others' notices read meanwhile
  // are recorded as PollForeignChanges records them.
  void NameOwnRows(const std::vector<std::pair<quint64, int>>& marks);
  int TableIdLocked(const QString& table) const;  // TableId under changesMutex_
  int GroupIdLocked(const QString& group) const;  // GroupId under changesMutex_
  // The id of `name` in `names` (its place + 1), added when not there.
  static int NameId(QStringList& names, const QString& name);
  void TellOthers(const QString* table);
  // The transaction ended: committed, the other connections are told what
  // it wrote; rolled back, this connection reads those tables again.
  void EndWrites(bool committed);

  mutable PGconn* conn_ = nullptr;
  ServerAddress server_;
  QString name_;
  mutable bool transactionLost_ = false;  // inTransaction_ stays until Rollback or Commit
  mutable bool reconnecting_ = false;
  mutable bool silent_ = false;            // the connection was closed for a silent link
  mutable bool silentJustNow_ = false;     // … just now: the next reconnection asks first
  mutable bool cancelled_ = false;         // … because the user cancelled the wait
  mutable bool gaveUp_ = false;            // the user gave up waiting on it, and it was not made again since
  mutable bool waiting_ = false;           // a statement waits for its answer (the window thread answers meanwhile)
  bool exclusive_ = false;
  bool readOnly_ = false;
  int busyTimeoutMs_ = 2000;
  bool inTransaction_ = false;
  // The server's id of the open transaction (txid_current()), asked when
  // its COMMIT's answer is lost; 0 for one that writes nothing.
  qint64 transactionId_ = 0;
  // The session took what a connection made again would not have (another
  // role, the database held): it is never made again.
  mutable bool sessionBound_ = false;
  mutable bool databaseHeld_ = false, roleTaken_ = false;  // what it took
  bool rowNotices_ = false;  // the database has the change feed's functions for rows
  bool farmNotices_ = false;  // … and for rows with their farm, whose channel this session listens to
  bool sessionsRecorded_ = false;  // the session is recorded in the database's table of sessions
  std::atomic<quint64> generation_{FirstChangeCount()};
  QString database_;                // host, port and database: what connections share
  mutable QMutex changesMutex_;      // the other connections of the process write the log and the ids
  ChangeLog changes_{generation_.load(std::memory_order_relaxed)};
  qint64 lastPollMs_ = 0;
  // The look-ups of the structure below are read once and kept until the
  // structure changes: ForgetStructure drops them (a change of the
  // structure, a script or a rollback through this connection, a session
  // made again) and marks those of the process's other connections stale,
  // which KeepStructure, at the start of each look-up, drops in turn.
  void ForgetStructure() const;
  void KeepStructure() const;
  void DropStructure() const;  // this connection's look-ups only
  static inline std::atomic<quint64> structureChanges_{0};
  mutable quint64 structureSeen_ = 0;
  mutable StructureLookups structure_;
  std::vector<RecordsetImpl*> recordsets_;
  // Of each table, the tables whose foreign keys refer to it and the
  // columns they refer to (lower case); read once, again after a change of
  // the structure.
  struct References {
    QHash<QString, QStringList> children;
    QHash<QString, QSet<QString>> keys;
  };
  const References& Referring() const;
  mutable std::optional<References> referring_;
  // What the open transaction wrote: these tables, or anything.
  QSet<QString> txWritten_;
  bool txWroteAll_ = false;
  std::vector<std::pair<quint64, int>> txMarks_;  // the changes its writes recorded: change count, table
  mutable QStringList tableIds_;                 // TableId: the table (lower case) of id i + 1
  mutable QStringList groupIds_;                 // GroupId: the group of id i + 1
  // Statements sent to servers by this process (tests count them).
  static inline std::atomic<quint64> statements_{0};
  static inline std::atomic<quint64> lockedStatements_{0};

};

// The rows of a result appended to row stores, in either form (both read
// alike): store column i from result column columns[i]. The types of the
// columns are looked at once; the result outlives it.
class ResultRows {
 public:
  ResultRows(PGresult* result, std::vector<int> columns);
  // Appends row `row`; the store's new row.
  qint64 Append(int row, RowStore& store);

 private:
  PGresult* result_;
  std::vector<int> columns_;
  std::vector<Oid> types_;
  bool binary_;
  std::vector<RowStore::Given> given_;  // binary form: the cells of the row
  std::vector<std::string> numerics_;   // … numeric cells as their text
  std::vector<const char*> texts_;      // text form: the cells of the row
  std::vector<int> lengths_;
  std::unique_ptr<bool[]> blob_;
  std::vector<QByteArray> bytes_;                // … bytea cells unescaped
  std::vector<std::array<char, 32>> singles_;  // … float4 cells as the text of their exact value
};

}  // namespace dao
