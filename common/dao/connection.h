#pragma once
// One open SQLite connection as the layer uses it: the settings every
// connection gets, prepared statements, the mapping of SQLite's failures to
// the engine error numbers the program handles, the change count that tells
// result sets when their cached rows are stale, and the presence lock that
// keeps a compaction or an exclusive opening away while others use the file.

#include <sqlite3.h>

#include <QString>
#include <QVariantList>
#include <atomic>
#include <limits>
#include <memory>
#include <vector>

namespace dao {

class RecordsetImpl;

// What a failing statement was doing: decides the number of a refused
// foreign key (3200 for the parent side, 3201 for the child side).
enum class SqlOp { Read, Insert, Update, UpdateParentKey, Delete, Schema, Other };

// Raises the engine error that matches SQLite's result code `rc` and its
// message; `detail` (a name) is added to the description.
[[noreturn]] void RaiseEngineError(int rc, const QString& message, SqlOp op = SqlOp::Other,
                                   const QString& detail = {});
[[noreturn]] void RaiseEngineError(sqlite3* db, int rc, SqlOp op = SqlOp::Other, const QString& detail = {});
// Raises `number` with its description and `detail` (a name, a path).
[[noreturn]] void RaiseWithDetail(int number, const QString& detail);
// The op of a statement by its first keyword.
SqlOp OpOfStatement(const QString& sql);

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

struct OpenOptions {
  bool exclusive = false;
  bool readOnly = false;
  bool create = false;  // a new file, owner read-write only; 3204 when it exists
  int busyTimeoutMs = 2000;
  bool presenceLock = true;  // false: the caller holds the file's presence lock itself
};

class Connection {
 public:
  // Raises 3024 (no such file), 3045/3356 (in use), 3343 (not a database or
  // damaged), 3051 (cannot be opened).
  static std::shared_ptr<Connection> Open(const QString& path, const OpenOptions& options);
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  // The handle; 3420 once closed.
  sqlite3* db() const;
  bool IsOpen() const { return db_ != nullptr; }
  const QString& path() const { return path_; }
  bool readOnly() const { return readOnly_; }
  bool exclusive() const { return exclusive_; }

  Statement Prepare(const QString& sql, SqlOp op = SqlOp::Read) const;
  // Binds the values to the statement's parameters in order: 3061 when the
  // statement wants more, 3001 when it takes fewer.
  void Bind(sqlite3_stmt* stmt, const QVariantList& values) const;
  // One step: true with a row, false when done; a failure raises its error
  // after resetting the statement.
  bool Step(sqlite3_stmt* stmt, SqlOp op) const;
  // Runs one statement to its end; the number of rows it changed.
  qint64 Execute(const QString& sql, const QVariantList& values = {});
  // Runs a script of statements without parameters.
  void ExecuteScript(const QString& sql);

  // Changes of the file: counted for every write of this process, and
  // brought up to date with other processes' writes at most every tenth of
  // a second (PollForeignChanges). Cached rows taken at one count are
  // current while the count stays.
  quint64 Generation() const { return generation_->load(std::memory_order_acquire); }
  void NoteWrite() { generation_->fetch_add(1, std::memory_order_acq_rel); }
  void PollForeignChanges();

  void Register(RecordsetImpl* rs);
  void Unregister(RecordsetImpl* rs);
  // Closes every result set of the connection, then the connection.
  void Close();

 private:
  Connection() = default;

  sqlite3* db_ = nullptr;
  QString path_;
  bool readOnly_ = false;
  bool exclusive_ = false;
  int lockFd_ = -1;
  std::shared_ptr<std::atomic<quint64>> generation_;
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
