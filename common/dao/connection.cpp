/*
 * Opens SQLite files, runs statements on them and keeps a record of what changed, so that result
 * sets can follow writes. While a statement is compiled, OnAuthorize notes the columns it updates;
 * while it runs, OnUpdate collects its rows; when it ends, Step calls Settle, which hands them to
 * Publish under a new change count. Connections of this process to the same file share one
 * FileChanges, while writes from elsewhere are noticed by PollForeignChanges and count as a change
 * of everything. A lock file next to the database tells shared from exclusive use between
 * programs.
 */
#include "common/dao/connection.h"

#include <fcntl.h>
#include <strings.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <string>

#include "common/dao/change_log.h"
#include "common/dao/recordset_impl.h"
#include "common/dao/schema_read.h"
#include "common/dao/sql_text.h"
#include "common/dao/values.h"
#include "common/platform/file_copy.h"
#include "common/platform/file_system.h"
#include "common/platform/vb_error.h"
#include "common/platform/vb_strings.h"
#include "common/platform/vb_variant.h"

namespace dao {
namespace {

// PollForeignChanges asks the file at most once in this time, so a foreign write may go unnoticed
// for about as long.
constexpr qint64 kForeignPollMs = 100;

}  // namespace

// Gives each new record a range of counts of its own, 2^40 apart: the first starts at 1, the
// second at 1099511627777. A count kept from an earlier record of the same file is therefore not
// mistaken for one of the new record.
quint64 FirstChangeCount() {
  static std::atomic<quint64> next{1};
  return next.fetch_add(quint64{1} << 40, std::memory_order_relaxed);
}

// The change record of one file. The mutex guards ids and log; generation can be read without it
// and is stored under it. The log starts at the same count as generation, so it answers "cannot
// tell" for anything older. generation must stay declared before log, whose initial value is read
// from it.
struct FileChanges {
  FileChanges() : generation(FirstChangeCount()), log(generation.load(std::memory_order_relaxed)) {}
  std::atomic<quint64> generation;
  QMutex mutex;
  QHash<QString, int> ids;  // table names in lower case
  ChangeLog log;
};

namespace {

// The record of a file's changes, shared by the connections to it while
// any of them is there.
std::shared_ptr<FileChanges> FileChangesOf(const QString& canonicalPath) {
  static QMutex mutex;
  // Weak pointers, so that the table does not keep a record alive after its last connection has
  // gone.
  static QHash<QString, std::weak_ptr<FileChanges>> files;
  QMutexLocker lock(&mutex);
  std::shared_ptr<FileChanges> changes = files.value(canonicalPath).lock();
  if (!changes) {
    // Entries of files no longer open are swept out when a new record is made, which keeps the
    // table from growing without end.
    for (auto it = files.begin(); it != files.end();) it = it->expired() ? files.erase(it) : std::next(it);
    changes = std::make_shared<FileChanges>();
    files.insert(canonicalPath, changes);
  }
  return changes;
}

// Compares only the beginning, after blanks and in any case: "ROLLBACK TO x" counts as ROLLBACK as
// well. A null text starts with nothing.
bool StartsWithWord(const char* sql, const char* word) {
  if (!sql) return false;
  while (*sql == ' ' || *sql == '\t' || *sql == '\n' || *sql == '\r') ++sql;
  return ::strncasecmp(sql, word, std::strlen(word)) == 0;
}

// Whether the word "replace" appears anywhere in the statement, in any
// case. A statement run row after row asks again and again: the last text
// asked about is kept with its answer.
bool NamesReplace(const char* sql) {
  // One memory for each thread, so no lock is needed. The text must not be null.
  thread_local std::string last;
  thread_local bool answer = false;
  if (last == sql) return answer;
  answer = false;
  // Jumps from one r to the next and compares seven letters there; the comparison stops at the end
  // of the text, so a short rest is not read past.
  for (const char* p = std::strpbrk(sql, "rR"); p && !answer; p = std::strpbrk(p + 1, "rR"))
    answer = ::strncasecmp(p, "replace", 7) == 0;
  last = sql;
  return answer;
}

// The name after "prefix: " in an SQLite message ("no such table: Animales").
QString NameAfter(const QString& message, const QString& prefix) {
  return message.startsWith(prefix) ? message.mid(prefix.size()).trimmed() : QString();
}

int EsCollation(void*, int n1, const void* p1, int n2, const void* p2) noexcept {
  // Equal texts (a sort's most common case: one centre, one name on many
  // rows) need neither conversion nor the collator.
  if (n1 == n2 && std::memcmp(p1, p2, static_cast<size_t>(n1)) == 0) return 0;
  // SQLite calls this from C code, through which no exception may pass.
  try {
    return vb::StrComp(QString::fromUtf8(static_cast<const char*>(p1), n1),
                       QString::fromUtf8(static_cast<const char*>(p2), n2), true);
  } catch (...) {
    return 0;
  }
}

QString ValueString(sqlite3_value* v) {
  return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(v)), sqlite3_value_bytes(v));
}

// SQL function behind jet_like: the first argument is the text, the second the pattern. As with
// SQL's own LIKE, a Null on either side gives Null, not false. Exceptions are turned into an error
// of the running statement, since they must not cross SQLite.
void JetLike(sqlite3_context* ctx, int, sqlite3_value** argv) noexcept {
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
    sqlite3_result_null(ctx);
    return;
  }
  try {
    sqlite3_result_int(ctx, vb::Like(ValueString(argv[0]), ValueString(argv[1]), true) ? 1 : 0);
  } catch (const vb::RuntimeError& e) {
    sqlite3_result_error(ctx, e.Description().toUtf8().constData(), -1);
  } catch (...) {
    sqlite3_result_error(ctx, "jet_like", -1);
  }
}

}  // namespace

void RaiseWithDetail(int number, const QString& detail) {
  const QString base = vb::ErrorDescription(number);
  vb::Raise(number, detail.isEmpty() ? base : base + QStringLiteral(" (%1)").arg(detail));
}

// Turns an SQLite result into the program's own error numbers. Every branch raises, so the cases
// have no break and callers such as Step have no return after the call. The low byte is the
// primary code: SQLITE_CONSTRAINT_UNIQUE is 2067, and 2067 & 0xff gives 19, SQLITE_CONSTRAINT.
void RaiseEngineError(int rc, const QString& message, SqlOp op, const QString& detail) {
  using namespace vb::err;
  switch (rc & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED: vb::Raise(RecordLocked);
    case SQLITE_CONSTRAINT:
      // Looks at the whole code, which tells the kinds of constraint apart only on a handle with
      // extended result codes switched on, as Open and OpenReader do.
      switch (rc) {
        case SQLITE_CONSTRAINT_UNIQUE:
        case SQLITE_CONSTRAINT_PRIMARYKEY:
        case SQLITE_CONSTRAINT_ROWID: vb::Raise(DuplicateKey);
        case SQLITE_CONSTRAINT_FOREIGNKEY:
          // SQLite has one code for both sides of a relation. Removing a parent row or changing
          // its key leaves children behind; any other operation means that a child found no
          // parent.
          vb::Raise(op == SqlOp::Delete || op == SqlOp::UpdateParentKey ? CannotDeleteRelated : RelatedRecordRequired);
        case SQLITE_CONSTRAINT_NOTNULL:
          RaiseWithDetail(DbFieldRequired, NameAfter(message, QStringLiteral("NOT NULL constraint failed:")));
        case SQLITE_CONSTRAINT_CHECK: RaiseWithDetail(DbValidationRule, detail);
        default: RaiseWithDetail(DbEngineError, message);
      }
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT: RaiseWithDetail(NotADatabase, detail);
    case SQLITE_READONLY: vb::Raise(DbReadOnly);
    case SQLITE_FULL: vb::Raise(DbDiskFull);
    case SQLITE_IOERR: RaiseWithDetail(DbDiskOrNetworkError, detail);
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
    case SQLITE_AUTH: RaiseWithDetail(CouldNotOpenFile, detail);
    case SQLITE_NOMEM: vb::Raise(OutOfMemory);
    case SQLITE_MISMATCH: RaiseWithDetail(DbConversionError, detail);
    case SQLITE_TOOBIG: RaiseWithDetail(DbFieldTooSmall, detail);
    // The generic code says nothing about the cause, so the English message of SQLite is taken
    // apart. What matches none of the known forms goes out as an engine error with its message.
    case SQLITE_ERROR: {
      QString name;
      if (!(name = NameAfter(message, QStringLiteral("no such table:"))).isEmpty())
        RaiseWithDetail(CouldNotFindTable, name);
      if (!(name = NameAfter(message, QStringLiteral("no such column:"))).isEmpty())
        RaiseWithDetail(DbUnknownField, name);
      if (!(name = NameAfter(message, QStringLiteral("duplicate column name:"))).isEmpty())
        RaiseWithDetail(DbFieldDefinedTwice, name);
      if (message.startsWith(QLatin1String("table ")) && message.endsWith(QLatin1String("already exists")))
        RaiseWithDetail(DbTableExists, detail);
      if (message.startsWith(QLatin1String("index ")) && message.endsWith(QLatin1String("already exists")))
        RaiseWithDetail(IndexAlreadyExists, detail);
      if (message.startsWith(QLatin1String("foreign key mismatch"))) RaiseWithDetail(NoUniqueIndexForRelation, detail);
      if (message.contains(QLatin1String("syntax error")) || message.startsWith(QLatin1String("near ")) ||
          message.contains(QLatin1String("incomplete input")))
        RaiseWithDetail(DbQuerySyntax, message);
      RaiseWithDetail(DbEngineError, message);
    }
    default: RaiseWithDetail(DbEngineError, message);
  }
}

void RaiseEngineError(sqlite3* db, int rc, SqlOp op, const QString& detail) {
  // The handle keeps just its latest error, so this has to be called before anything else uses the
  // handle. Without a handle the general text of the code serves.
  RaiseEngineError(rc, db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc)), op,
                   detail);
}

// Judges by the first keyword alone. It cannot tell that an update touches a parent key and
// answers plain Update; a caller who knows better must pass SqlOp::UpdateParentKey itself.
SqlOp OpOfStatement(const QString& sql) {
  const QString k = FirstKeyword(sql);
  if (k == u"INSERT" || k == u"REPLACE") return SqlOp::Insert;
  if (k == u"UPDATE") return SqlOp::Update;
  if (k == u"DELETE") return SqlOp::Delete;
  if (k == u"SELECT" || k == u"WITH" || k == u"VALUES") return SqlOp::Read;
  if (k == u"CREATE" || k == u"DROP" || k == u"ALTER") return SqlOp::Schema;
  return SqlOp::Other;
}

namespace {

QByteArray LockPath(const QString& canonicalPath) { return QFile::encodeName(canonicalPath + QStringLiteral("-lock")); }

// Whether the open descriptor is still the file named `path` (the last one
// to leave a lock file removes it).
bool IsNamedFile(int fd, const QByteArray& path) {
  // The same device and inode mean the same file; a file removed and made again under the same
  // name gets told apart from the one held.
  struct stat held = {}, named = {};
  return ::fstat(fd, &held) == 0 && ::stat(path.constData(), &named) == 0 && held.st_dev == named.st_dev &&
         held.st_ino == named.st_ino;
}

}  // namespace

// Returns the descriptor that holds the lock, which lasts as long as it stays open, or -1 when the
// work has to go on without one. It does not wait: a lock held in a conflicting way by somebody
// else raises busyError. Ordinary users share the lock; an exclusive one excludes them all.
int AcquirePresenceLock(const QString& canonicalPath, bool exclusive, int busyError) {
  const QByteArray lockPath = LockPath(canonicalPath);
  // A lock taken on a file that its last holder removed meanwhile is taken
  // again on the file made in its place.
  const mode_t mode = platform::NewFileMode(QFileInfo(canonicalPath).absolutePath());
  for (int attempt = 0; attempt < 8; ++attempt) {
    int fd = ::open(lockPath.constData(), O_RDWR | O_CREAT | O_CLOEXEC, mode);
    // Past the user's umask; a file of another user keeps its mode.
    if (fd >= 0 && mode != 0600) ::fchmod(fd, mode);
    // A lock file that may not be written can still be locked through a descriptor for reading.
    if (fd < 0) fd = ::open(lockPath.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return -1;  // a folder we cannot write: nothing to coordinate with
    if (::flock(fd, (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0) {
      // Kept aside because close may change errno.
      const int e = errno;
      ::close(fd);
      if (e == EWOULDBLOCK) RaiseWithDetail(busyError, canonicalPath);
      return -1;  // a file system without locks
    }
    // Between the open and the lock, the last holder may have removed the file. A lock on that
    // nameless file would keep nobody out, so the attempt starts again.
    if (IsNamedFile(fd, lockPath)) return fd;
    ::close(fd);
  }
  return -1;
}

// Accepts -1, as AcquirePresenceLock may return it. With an empty path the lock is let go and the
// file stays.
void ReleasePresenceLock(int fd, const QString& canonicalPath) {
  if (fd < 0) return;
  // Nobody else holds the file when it can be had exclusively at once: the
  // last one to leave removes it.
  if (!canonicalPath.isEmpty() && ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
    const QByteArray lockPath = LockPath(canonicalPath);
    // Removed while the exclusive lock is still held: whoever opened the old file meanwhile gets
    // its lock later, finds that the name no longer leads to it, and tries again with a new one.
    if (IsNamedFile(fd, lockPath)) ::unlink(lockPath.constData());
  }
  ::close(fd);
}

// The start of the names of the temporary files of a rebuild: "a.db" gives "a.db.compact-".
// RemoveRebuildLeftovers finds them by it, so both must agree.
QString RebuildPrefix(const QString& fileName) { return fileName + QStringLiteral(".compact-"); }

void RemoveRebuildLeftovers(const QString& canonicalPath) {
  const QFileInfo info(canonicalPath);
  const QDir dir = info.absoluteDir();
  // Hidden files are asked for too, because a database whose name starts with a dot has leftovers
  // that do so as well.
  for (const QString& left : dir.entryList({RebuildPrefix(info.fileName()) + u'*'}, QDir::Files | QDir::Hidden))
    QFile::remove(dir.filePath(left));
}

// Both belong to a handle and not to the file, so each newly opened handle needs them; a statement
// or index that uses ES or jet_like fails on one without. SQLITE_DETERMINISTIC promises the same
// answer for the same arguments.
void RegisterTextFunctions(sqlite3* db) {
  sqlite3_create_collation_v2(db, "ES", SQLITE_UTF8, nullptr, EsCollation, nullptr);
  sqlite3_create_function_v2(db, "jet_like", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS, nullptr,
                             JetLike, nullptr, nullptr, nullptr);
}

// Opens or creates the file in a fixed order: canonical path, change record, presence lock, SQLite
// handle, hooks, and then the first statements. The path comes first because the record and the
// lock file are found by it.
std::shared_ptr<Connection> Connection::Open(const QString& path, const OpenOptions& options) {
  const QFileInfo info(path);
  if (options.create) {
    if (info.exists()) RaiseWithDetail(vb::err::DbDatabaseExists, path);
    const mode_t mode = platform::NewFileMode(info.absolutePath());
    // O_EXCL makes this fail if the file has appeared since the check above. SQLite takes the
    // empty file for an empty database; it is not asked to create one itself below.
    const int fd = ::open(QFile::encodeName(path).constData(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, mode);
    if (fd < 0) RaiseWithDetail(errno == ENOENT ? vb::err::InvalidPath : vb::err::CouldNotOpenFile, path);
    ::fchmod(fd, mode);
    ::close(fd);
  } else if (!info.exists()) {
    RaiseWithDetail(vb::err::FileNotFoundDb, path);
  }
  if (QFileInfo(path).isDir()) RaiseWithDetail(vb::err::CouldNotOpenFile, path);

  // From here on a raised error destroys the object, and its destructor closes the handle and
  // gives back the lock.
  std::shared_ptr<Connection> c(new Connection);
  c->path_ = platform::CanonicalPathThatReaches(path);
  c->readOnly_ = options.readOnly;
  c->exclusive_ = options.exclusive;
  c->busyTimeoutMs_ = options.busyTimeoutMs;
  c->changes_ = FileChangesOf(c->path_);
  // Points into the record that changes_ keeps alive, so it must not be used beyond it.
  c->generation_ = &c->changes_->generation;
  if (options.presenceLock) {
    c->lockFd_ = AcquirePresenceLock(c->path_, options.exclusive,
                                     options.exclusive ? vb::err::DbFileInUse : vb::err::ExclusivelyOpened);
    // Holding the lock, no compaction or repair of the file is under way:
    // whatever one left behind is of no use.
    if (c->lockFd_ >= 0) RemoveRebuildLeftovers(c->path_);
  }
  // SQLITE_OPEN_NOMUTEX leaves out SQLite's own locking of the handle: two threads must not use
  // one connection at the same time.
  const int flags = (options.readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) | SQLITE_OPEN_NOMUTEX;
  const int rc = sqlite3_open_v2(QFile::encodeName(c->path_).constData(), &c->db_, flags, nullptr);
  if (rc != SQLITE_OK) {
    // A failed open may still give a handle, and the message lives in it: it is copied before the
    // close. db_ is then cleared so that the destructor does not close it again.
    const QString message = QString::fromUtf8(sqlite3_errmsg(c->db_));
    sqlite3_close(c->db_);
    c->db_ = nullptr;
    RaiseEngineError(rc, message, SqlOp::Other, path);
  }
  // Without this the codes of unique, foreign key and NOT NULL failures would all look alike to
  // RaiseEngineError.
  sqlite3_extended_result_codes(c->db_, 1);
  sqlite3_busy_timeout(c->db_, options.busyTimeoutMs);
  RegisterTextFunctions(c->db_);
  sqlite3_update_hook(c->db_, &Connection::OnUpdate, c.get());
  // Both hooks must be in place before the first write is prepared, as Prepare relies on what the
  // authorizer notes during compilation.
  sqlite3_set_authorizer(c->db_, &Connection::OnAuthorize, c.get());
  // SQLite sets this for each connection, not in the file, and it cannot be changed inside a
  // transaction.
  Statement foreignKeys = c->Prepare(QStringLiteral("PRAGMA foreign_keys=ON"));
  c->Step(foreignKeys.get(), SqlOp::Other);
  try {
    // Reading the schema tells a damaged or foreign file at once.
    Statement check = c->Prepare(QStringLiteral("SELECT count(*) FROM sqlite_master"));
    c->Step(check.get(), SqlOp::Read);
    // The query stopped on its row; unless reset, it would go on holding its read lock on the
    // file.
    sqlite3_reset(check.get());
  } catch (const vb::RuntimeError& e) {
    // Raised again with the path, which Step does not know.
    if (e.Number() == vb::err::NotADatabase) RaiseWithDetail(vb::err::NotADatabase, path);
    throw;
  }
  if (!options.readOnly) {
    Statement journal = c->Prepare(QStringLiteral("PRAGMA journal_mode=DELETE"));
    while (c->Step(journal.get(), SqlOp::Other)) {
    }
  }
  // Kept prepared for the polls. Its value moves when another connection commits to the file, not
  // when this one does.
  c->dataVersion_ = c->Prepare(QStringLiteral("PRAGMA data_version"));
  c->PollForeignChanges();
  return c;
}

Connection::~Connection() { Close(); }

// A second handle on the same file, for reading only. It has no hooks and no part in the change
// record, and like the main one it serves one thread at a time.
Connection::Reader Connection::OpenReader() const {
  db();  // 3420 once closed
  sqlite3* opened = nullptr;
  const int rc = sqlite3_open_v2(QFile::encodeName(path_).constData(), &opened,
                                 SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
  // Takes the handle before the result is looked at, so that a failed open is cleaned up too.
  Reader reader(opened);
  if (rc != SQLITE_OK) RaiseEngineError(opened, rc, SqlOp::Read, path_);
  sqlite3_extended_result_codes(opened, 1);
  sqlite3_busy_timeout(opened, busyTimeoutMs_);
  RegisterTextFunctions(opened);
  return reader;
}

sqlite3* Connection::db() const {
  if (!db_) vb::Raise(vb::err::DbObjectInvalid);
  return db_;
}

// Compiles exactly one statement. Compiling calls OnAuthorize, which fills updatedColumns_; from
// those columns this works out which tables the statement must report as changed as a whole, and
// Settle looks that up when it ends.
Statement Connection::Prepare(const QString& sql, SqlOp op) const {
  sqlite3* h = db();
  sqlite3_stmt* s = nullptr;
  const void* tail = nullptr;
  // A preparation that failed may have left its columns here.
  updatedColumns_.clear();
  // The length is in bytes, two for each UTF-16 unit: ten characters make 20.
  const int rc = sqlite3_prepare16_v3(h, sql.utf16(), static_cast<int>(sql.size() * 2), 0, &s, &tail);
  if (rc != SQLITE_OK) RaiseEngineError(h, rc, op);
  Statement st(s);
  // SQLite succeeds without a statement when the text is empty or holds nothing but comments.
  if (!s) RaiseWithDetail(vb::err::DbQuerySyntax, sql);
  // An update of a key column changes row ids, of which the engine reports
  // only the new ones: such a statement counts as changing its whole table.
  keyWrites_.remove(s);
  QSet<int> keyTables;
  // Takes the list out and leaves it empty for the next preparation.
  for (const KeyUpdate& u : std::exchange(updatedColumns_, {})) {
    int key = 0;
    const QByteArray table = u.table.toUtf8(), column = u.column.toUtf8();
    // The row id answers to these three names without being a declared column. Otherwise any
    // column of the primary key counts.
    const bool rowid = u.column.compare(QLatin1String("rowid"), Qt::CaseInsensitive) == 0 ||
                       u.column.compare(QLatin1String("oid"), Qt::CaseInsensitive) == 0 ||
                       u.column.compare(QLatin1String("_rowid_"), Qt::CaseInsensitive) == 0;
    if (rowid || (sqlite3_table_column_metadata(h, "main", table.constData(), column.constData(), nullptr, nullptr,
                                                nullptr, &key, nullptr) == SQLITE_OK &&
                  key))
      keyTables.insert(TableId(u.table));
  }
  // Kept under the statement's address, which a later statement may get once this one is gone.
  // That is why the old entry is removed above for every new statement.
  if (!keyTables.isEmpty()) keyWrites_.insert(s, keyTables);
  if (tail) {
    const qsizetype used = (static_cast<const char16_t*>(tail) - reinterpret_cast<const char16_t*>(sql.utf16()));
    // Only semicolons may follow the first statement. In "SELECT 1;;" it takes 9 characters and
    // the rest, ";", passes; in "SELECT 1; SELECT 2" the second one is refused and not silently
    // dropped.
    for (const SqlToken& t : TokenizeSql(sql.mid(used)))
      if (!(t.kind == SqlToken::Punct && t.text == u";")) RaiseWithDetail(vb::err::DbQuerySyntax, sql);
  }
  return st;
}

// The number of values must match the parameters exactly, and too few or too many raise different
// errors. Where kept is given, the texts are bound from its buffers, which must stay unchanged
// until the statement has run.
void Connection::Bind(sqlite3_stmt* stmt, const QVariantList& values, std::vector<QByteArray>* kept) const {
  const int wanted = sqlite3_bind_parameter_count(stmt);
  if (values.size() < wanted)
    vb::Raise(vb::err::DbTooFewParameters,
              vb::ErrorDescription(vb::err::DbTooFewParameters) + QStringLiteral(" Se esperaba %1.").arg(wanted));
  if (values.size() > wanted) vb::Raise(vb::err::DbInvalidArgument);
  // Grown before the loop takes addresses of its elements, as growing may move them.
  if (kept && kept->size() < static_cast<size_t>(wanted)) kept->resize(static_cast<size_t>(wanted));
  // SQLite counts parameters from 1: values[0] goes to the first.
  for (int i = 0; i < wanted; ++i)
    BindValue(stmt, i + 1, values[i], false, kept ? &(*kept)[static_cast<size_t>(i)] : nullptr);
}

// True means that a row is ready to be read; false means that the statement has finished and is
// reset. Its changes are told only at the end or on failure, so a caller has to step a writing
// statement until it gets false.
bool Connection::Step(sqlite3_stmt* stmt, SqlOp op) const {
  const int rc = sqlite3_step(stmt);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) {
    sqlite3_reset(stmt);
    Settle(stmt);
    return false;
  }
  // Read before the reset and before Settle, which may run a query of its own and replace the
  // message.
  const QString message = QString::fromUtf8(sqlite3_errmsg(db_));
  sqlite3_reset(stmt);
  // A failed statement is settled too: it may have reported rows, or have ended the transaction.
  Settle(stmt);
  RaiseEngineError(rc, message, op);
}

qint64 Connection::Execute(const QString& sql, const QVariantList& values) {
  const SqlOp op = OpOfStatement(sql);
  Statement st = Prepare(sql, op);
  Bind(st.get(), values);
  // Any rows are passed over; the steps go on because the statement counts as finished only at its
  // end.
  while (Step(st.get(), op)) {
  }
  // SQLite keeps the count of the last write, so after another kind of statement it would be a
  // stale number; 0 is returned for those.
  return op == SqlOp::Insert || op == SqlOp::Update || op == SqlOp::Delete ? sqlite3_changes64(db_) : 0;
}

// Runs several statements at once through sqlite3_exec, past Step and Settle, so the change has to
// be noted here by hand.
void Connection::ExecuteScript(const QString& sql) {
  char* error = nullptr;
  const int rc = sqlite3_exec(db(), sql.toUtf8().constData(), nullptr, nullptr, &error);
  // The message belongs to SQLite's memory and is copied before that is freed.
  const QString message = error ? QString::fromUtf8(error) : QString();
  sqlite3_free(error);
  // A script (of the structure, as a rule) counts as changing anything.
  statementRows_.clear();
  // Inside a transaction the change has to be told again when it ends, which this flag makes
  // Settle do.
  if (!sqlite3_get_autocommit(db_)) transactionStructure_ = true;
  schemaReplaces_ = -1;
  // Comes before the error is raised, since the statements ahead of the failing one may have taken
  // effect.
  NoteWrite();
  if (rc != SQLITE_OK) RaiseEngineError(rc, message, SqlOp::Schema);
}

qint64 CoarseMilliseconds() {
  timespec ts;
  ::clock_gettime(CLOCK_MONOTONIC_COARSE, &ts);  // a few milliseconds coarse, and cheap
  return qint64(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// Detects commits from outside by comparing the data version with the last one seen. As nothing
// tells what they changed, the whole file counts as changed. Does nothing on a closed connection.
void Connection::PollForeignChanges() {
  if (!db_ || !dataVersion_) return;
  const qint64 now = CoarseMilliseconds();
  if (now - lastPollMs_ < kForeignPollMs) return;
  lastPollMs_ = now;
  sqlite3_stmt* s = dataVersion_.get();
  if (sqlite3_step(s) == SQLITE_ROW) {
    const qint64 version = sqlite3_column_int64(s, 0);
    // A negative last version means that none has been read yet: the first reading only sets the
    // mark.
    if (lastDataVersion_ >= 0 && version != lastDataVersion_) {
      // The other side may have changed the structure as well, so the answer about REPLACE is
      // asked for anew.
      schemaReplaces_ = -1;
      NoteWrite();
    }
    lastDataVersion_ = version;
  }
  // Ends the query, so that the next poll runs it afresh.
  sqlite3_reset(s);
}

// The list holds bare pointers: a recordset has to leave it through Unregister before it is
// destroyed.
void Connection::Register(RecordsetImpl* rs) { recordsets_.push_back(rs); }

void Connection::Unregister(RecordsetImpl* rs) { std::erase(recordsets_, rs); }

// Can be called again without effect, as the destructor does after an explicit call: the handle is
// then null, the lock -1 and the list empty.
void Connection::Close() {
  // Moved out first, so that the loop is not disturbed if a recordset takes itself off the list
  // while it is invalidated.
  const std::vector<RecordsetImpl*> open = std::move(recordsets_);
  recordsets_.clear();
  for (RecordsetImpl* rs : open) rs->Invalidate();
  dataVersion_ = Statement();
  if (db_) {
    if (!sqlite3_get_autocommit(db_)) NoteWrite();  // an open transaction is rolled back
    // sqlite3_close_v2 keeps the handle alive while prepared statements remain, and the hooks
    // would then point to a connection that is gone.
    sqlite3_update_hook(db_, nullptr, nullptr);
    sqlite3_set_authorizer(db_, nullptr, nullptr);
    sqlite3_close_v2(db_);
    db_ = nullptr;
  }
  // Comes after the handle is closed: the lock says that the file is in use.
  ReleasePresenceLock(lockFd_, path_);
  lockFd_ = -1;
}

// ---------------------------------------------------------------- changes

void Connection::OnUpdate(void* self, int op, const char* database, const char* table, sqlite3_int64 rowid) {
  if (std::strcmp(database, "main") != 0) return;  // another file's
  // Called by SQLite in the middle of a step, when the connection must not be used for other
  // statements. So the row is just noted, and Settle does the rest.
  const Connection* c = static_cast<const Connection*>(self);
  c->statementRows_.push_back({c->TableIdOf(table), op, rowid});
}

int Connection::OnAuthorize(void* self, int action, const char* a, const char* b, const char* database,
                            const char*) {
  // Called by SQLite while it compiles a statement. It forbids nothing on purpose: it notes the
  // tables being dropped and the columns being updated, and makes deletes go row by row.
  const Connection* c = static_cast<const Connection*>(self);
  switch (action) {
    case SQLITE_DROP_TABLE:
    case SQLITE_DROP_TEMP_TABLE:
    case SQLITE_DROP_VIEW:
    case SQLITE_DROP_TEMP_VIEW:
      // Dropping a table asks leave for a delete on the same name next; the name is kept to
      // recognise that request, where SQLITE_IGNORE would leave the table undropped.
      c->dropping_ = a ? a : "";
      return SQLITE_OK;
    case SQLITE_DELETE:
      // The delete of a table that is being dropped goes as it is.
      if (a && c->dropping_ == a) {
        // Used up, so that a later DELETE on a table of this name goes row by row again.
        c->dropping_.clear();
        return SQLITE_OK;
      }
      // Ignoring a delete statement only makes the engine delete row by
      // row, telling each row (a delete of every row would empty the table
      // at once, unseen).
      return a && ::strncasecmp(a, "sqlite_", 7) != 0 ? SQLITE_IGNORE : SQLITE_OK;
    case SQLITE_UPDATE:
      if (a && b && database && std::strcmp(database, "main") == 0)
        c->updatedColumns_.push_back({QString::fromUtf8(a), QString::fromUtf8(b)});
      return SQLITE_OK;
    default: return SQLITE_OK;
  }
}

// Rows of a bulk write come in long runs from one table; remembering the last name spares a
// conversion and a lock for each row.
int Connection::TableIdOf(const char* table) const {
  if (lastTable_ != table) {
    lastTableId_ = TableId(QString::fromUtf8(table));
    lastTable_ = table;
  }
  return lastTableId_;
}

// Numbers the tables from 1 in the order they are first asked for, whatever the case of the name.
// Numbers are not taken back, and connections to the same file share them. A name does not have to
// exist in the file to get one.
int Connection::TableId(const QString& table) const {
  QMutexLocker lock(&changes_->mutex);
  const QString key = table.toLower();
  auto it = changes_->ids.find(key);
  if (it == changes_->ids.end()) it = changes_->ids.insert(key, static_cast<int>(changes_->ids.size()) + 1);
  return *it;
}

// Whether the schema lets a conflict be resolved by deleting the other row
// (ON CONFLICT REPLACE, OR REPLACE in a trigger), which the engine does not
// report. Any mention of the word counts.
bool Connection::SchemaReplaces() const {
  // Negative means not known; the answer is kept until the structure may have changed.
  if (schemaReplaces_ < 0) {
    sqlite3_stmt* s = nullptr;
    // Stands if the query below fails: it is better to report a whole table than to miss a deleted
    // row.
    schemaReplaces_ = 1;
    // Uses the bare SQLite calls, because Step would lead back into Settle, which is the one
    // asking.
    if (sqlite3_prepare_v2(db_, "SELECT EXISTS (SELECT 1 FROM sqlite_master WHERE sql LIKE '%replace%')", -1, &s,
                           nullptr) == SQLITE_OK &&
        sqlite3_step(s) == SQLITE_ROW)
      schemaReplaces_ = sqlite3_column_int(s, 0);
    sqlite3_finalize(s);
  }
  return schemaReplaces_ != 0;
}

// A statement ended (done or failed): its rows become known, and those of a
// transaction it ended or rolled back are told again (others see them now;
// or they are as they were before).
void Connection::Settle(sqlite3_stmt* stmt) const {
  // Taken after the statement ended: a COMMIT has already closed its transaction here, and so has
  // an error that made SQLite roll back by itself.
  const bool inTransaction = !sqlite3_get_autocommit(db_);
  const char* sql = sqlite3_sql(stmt);
  const bool transactionHeld = !transactionRows_.empty() || !transactionWhole_.isEmpty() || transactionStructure_;
  // "ROLLBACK TO" a savepoint leaves the transaction open but undoes rows already told, so they
  // are told again as well.
  const bool retell = transactionHeld && (!inTransaction || StartsWithWord(sql, "ROLLBACK"));
  bool structure = false;
  if (!sqlite3_stmt_readonly(stmt) && sql) {
    // Only a statement whose first word starts as one of these can be one.
    const char* first = sql + std::strspn(sql, " \t\n\r");
    // strchr also finds the zero that ends the text, hence the second test.
    if (std::strchr("CDAVcdav", *first) && *first)
      for (const char* word : {"CREATE", "DROP", "ALTER", "VACUUM"})
        structure = structure || StartsWithWord(sql, word);
  }
  // The usual way out for a plain query: nothing to tell and no change count used up.
  if (statementRows_.empty() && !structure && !retell) return;
  QSet<int> whole;
  if (!statementRows_.empty()) {
    if (auto it = keyWrites_.constFind(stmt); it != keyWrites_.constEnd()) whole += *it;
    if (SchemaReplaces() || (sql && NamesReplace(sql))) {
      for (const RowChange& r : statementRows_)
        if (r.op != SQLITE_DELETE) whole.insert(r.table);
    }
  }
  if (structure) schemaReplaces_ = -1;
  std::vector<RowChange> rows;
  rows.swap(statementRows_);
  // This connection sees its own writes before they are committed, so they are published at once
  // below and also kept for the end of the transaction.
  if (inTransaction) {
    transactionRows_.insert(transactionRows_.end(), rows.begin(), rows.end());
    transactionWhole_ += whole;
    transactionStructure_ = transactionStructure_ || structure;
    // Limits what a long transaction holds: at 8193 rows the list is given up and its tables count
    // as changed as a whole.
    if (transactionRows_.size() > ChangeLog::kRowsPerChange) {
      for (const RowChange& r : transactionRows_) transactionWhole_.insert(r.table);
      transactionRows_.clear();
    }
  }
  if (!rows.empty() || !whole.isEmpty() || structure) Publish(rows, whole, structure);
  if (retell) {
    Publish(transactionRows_, transactionWhole_, transactionStructure_);
    // After a return to a savepoint the transaction goes on, and what it gathered is still needed
    // for its end.
    if (!inTransaction) {
      transactionRows_.clear();
      transactionWhole_.clear();
      transactionStructure_ = false;
    }
  }
  // The room of these rows serves the next statement's.
  rows.clear();
  // Hands the emptied vector back with its memory, which saves allocating it anew for each
  // statement of a long series.
  if (statementRows_.empty()) statementRows_.swap(rows);
}

// Gives one new change count to everything passed in: if the record stands at 41, all of it is
// logged under 42. With wholeFile set, the rows and tables need no entries of their own.
void Connection::Publish(const std::vector<RowChange>& rows, const QSet<int>& wholeTables, bool wholeFile) const {
  FileChanges& f = *changes_;
  QMutexLocker lock(&f.mutex);
  const quint64 generation = f.generation.load(std::memory_order_relaxed) + 1;
  if (wholeFile) {
    f.log.Everything(generation);
  } else {
    f.log.Rows(generation, rows);
    for (int t : wholeTables) f.log.Table(generation, t);
  }
  // Stored last, once the log holds the entries: whoever sees the new count finds its changes
  // there.
  f.generation.store(generation, std::memory_order_release);
}

void Connection::NoteWrite() const { Publish({}, {}, true); }

bool Connection::ChangesSince(quint64 since, int table, std::vector<RowChange>* rows, bool* wholeTable) const {
  // A false answer means that the log cannot tell, because the count is too old or the whole file
  // changed; the caller then has to assume that any row is different.
  FileChanges& f = *changes_;
  QMutexLocker lock(&f.mutex);
  return f.log.ChangesSince(since, table, rows, wholeTable);
}

// ---------------------------------------------------------------- what a database asks

QVariant Connection::Scalar(const QString& sql, const QVariantList& values) {
  const SqlOp op = OpOfStatement(sql);
  Statement st = Prepare(sql, op);
  Bind(st.get(), values);
  // Stays Null when the statement gives no row.
  QVariant result = vb::Null();
  if (Step(st.get(), op)) {
    // Null for an expression, which has no declared column type; it is then classified as an empty
    // one.
    const char* declared = sqlite3_column_decltype(st.get(), 0);
    RowStore row;
    row.Reset({ClassifyDeclaredType(declared ? QString::fromUtf8(declared) : QString())});
    row.AppendRow(st.get(), 0);
    result = row.Value(0, 0);
    // Runs the statement to its end, so that it is reset and its changes are settled.
    while (Step(st.get(), op)) {
    }
  }
  return result;
}

void Connection::ReadRows(const QString& sql, const QVariantList& values,
                          const std::function<void(const QVariantList& row)>& each) const {
  // Calls each once per row, while the statement still stands on it. The row is reused for the
  // next one, so whatever must last has to be copied.
  Statement st = Prepare(sql);
  Bind(st.get(), values);
  const int n = sqlite3_column_count(st.get());
  std::vector<ColumnType> types;
  for (int i = 0; i < n; ++i) {
    const char* declared = sqlite3_column_decltype(st.get(), i);
    types.push_back(ClassifyDeclaredType(declared ? QString::fromUtf8(declared) : QString()));
  }
  RowStore store;
  QVariantList row;
  while (Step(st.get(), SqlOp::Read)) {
    // Holds a single row at a time, so a long result takes no more memory than a short one.
    store.Reset(types);
    store.AppendRow(st.get(), 0);
    row.clear();
    for (int i = 0; i < n; ++i) row.push_back(store.Value(0, i));
    each(row);
  }
}

namespace {

// A statement of a file, kept prepared while it lives (with its connection).
class FileStatement final : public EngineStatement {
 public:
  FileStatement(std::shared_ptr<Connection> conn, const QString& sql)
      : conn_(std::move(conn)), op_(OpOfStatement(sql)), statement_(conn_->Prepare(sql, op_)) {}

  // Can be called again and again with new values. Returns the number of rows written, or 0 for a
  // statement that is not an insert, update or delete.
  qint64 Run(const QVariantList& values) override {
    Connection& c = *conn_;
    c.db();  // 3420 once closed
    // The texts are bound from texts_, not copied by the engine: once the
    // statement has run (or failed) its parameters let go of them.
    struct ReleaseTexts {
      sqlite3_stmt* statement;
      // Runs on every way out, including an error halfway through binding.
      ~ReleaseTexts() { sqlite3_clear_bindings(statement); }
    } release{statement_.get()};
    c.Bind(statement_.get(), values, &texts_);
    while (c.Step(statement_.get(), op_)) {
    }
    return op_ == SqlOp::Insert || op_ == SqlOp::Update || op_ == SqlOp::Delete ? sqlite3_changes64(c.db()) : 0;
  }

 private:
  // The order matters: the statement is prepared from the first two members and, being destroyed
  // in reverse, is finalized before its connection is let go.
  std::shared_ptr<Connection> conn_;
  SqlOp op_;
  Statement statement_;
  std::vector<QByteArray> texts_;  // the bound texts while the statement runs
};

}  // namespace

std::shared_ptr<EngineStatement> Connection::PrepareStatement(const QString& sql) {
  // The statement shares ownership of the connection, so the connection itself has to be held by a
  // shared_ptr, as Open returns it.
  return std::make_shared<FileStatement>(std::static_pointer_cast<Connection>(shared_from_this()), sql);
}

qint64 Connection::LastInsertId() const { return sqlite3_last_insert_rowid(db()); }

// Whether the file has AUTOINCREMENT tables, whose highest numbers SQLite notes.
bool Connection::HasSequences() const {
  // SQLite makes sqlite_sequence with the first AUTOINCREMENT table; a query on it in a file
  // without one would raise an error.
  bool found = false;
  ReadRows(QStringLiteral("SELECT 1 FROM sqlite_master WHERE name = 'sqlite_sequence'"), {},
           [&](const QVariantList&) { found = true; });
  return found;
}

void Connection::ResetAutonumber(const QString& table, qint64 given) {
  // Raises the highest number noted for a table and does not lower it: with 12 noted, a given 20
  // makes the next number 21, while a given 5 leaves 12. Zero and negative numbers are passed
  // over.
  if (given <= 0 || !HasSequences()) return;
  // The name as the schema writes it, since the comparisons below heed case.
  const QString name = FindTable(table);
  // No row updated means that the table has no entry yet, as before its first insert. One is added
  // only if the table was declared AUTOINCREMENT.
  if (Execute(QStringLiteral("UPDATE sqlite_sequence SET seq = max(seq, ?1) WHERE name = ?2"), {given, name}) == 0 &&
      Scalar(QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ?"), {name})
          .toString()
          .contains(QLatin1String("AUTOINCREMENT"), Qt::CaseInsensitive))
    Execute(QStringLiteral("INSERT INTO sqlite_sequence (name, seq) VALUES (?1, ?2)"), {name, given});
}

qint64 Connection::AutonumberGiven(const QString& table) const {
  // Gives 0 for a file without such tables and for a table without an entry.
  if (!HasSequences()) return 0;
  qint64 given = 0;
  ReadRows(QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name = ? COLLATE NOCASE"), {table},
           [&](const QVariantList& row) { given = std::max(given, row[0].toLongLong()); });
  return given;
}

void Connection::Begin() {
  if (InTransaction())
    vb::Raise(vb::err::DbTransactionNesting,
              QStringLiteral("Ya hay una transacción abierta en esta base de datos; no se admiten transacciones "
                             "anidadas."));
  // IMMEDIATE asks for the write lock now, so that a busy file is reported here and not at the
  // first write in the middle of the work.
  Execute(QStringLiteral("BEGIN IMMEDIATE"));
}

void Connection::BeginSnapshot() {
  if (InTransaction()) Begin();  // which refuses a transaction inside another one
  // DEFERRED takes no lock yet: the view of the data is fixed by the first read that follows, not
  // by this call.
  Execute(QStringLiteral("BEGIN DEFERRED"));
}

void Connection::Commit() {
  if (!InTransaction()) vb::Raise(vb::err::DbNoTransaction);
  // Goes through Execute so that Settle sees the transaction end and tells its changes again.
  Execute(QStringLiteral("COMMIT"));
}

void Connection::Rollback() {
  // Also raised when SQLite has already rolled back by itself after a grave error.
  if (!InTransaction()) vb::Raise(vb::err::DbNoTransaction);
  Execute(QStringLiteral("ROLLBACK"));
}

// SQLite turns autocommit off for as long as a transaction is open.
bool Connection::InTransaction() const { return !sqlite3_get_autocommit(db()); }

QStringList Connection::QuickCheck() const {
  QStringList problems;
  ReadRows(QStringLiteral("PRAGMA quick_check"), {},
           [&](const QVariantList& row) { problems.push_back(row.value(0).toString()); });
  // A sound file answers with the single row "ok", which becomes an empty list; otherwise each row
  // describes a problem.
  if (problems == QStringList{QStringLiteral("ok")}) problems.clear();
  return problems;
}

// The namespace has to be written out, as the member of the same name hides the free function.
QString Connection::FindTable(const QString& name) const { return dao::FindTable(*this, name); }
QStringList Connection::TableNames() const { return TableList(*this); }
std::vector<ColumnInfo> Connection::Columns(const QString& table) const { return ReadColumns(*this, table); }
std::vector<IndexInfo> Connection::Indexes(const QString& table) const { return ReadIndexes(*this, table); }
std::vector<ForeignKeyInfo> Connection::ForeignKeys() const { return ReadForeignKeys(*this); }

}  // namespace dao
