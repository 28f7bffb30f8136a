#include "common/dao/connection.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <cerrno>
#include <ctime>

#include "common/dao/recordset_impl.h"
#include "common/dao/sql_text.h"
#include "common/dao/values.h"
#include "common/platform/vb_error.h"
#include "common/platform/vb_strings.h"

namespace dao {
namespace {

constexpr qint64 kForeignPollMs = 100;

std::shared_ptr<std::atomic<quint64>> FileGeneration(const QString& canonicalPath) {
  static QMutex mutex;
  static QHash<QString, std::shared_ptr<std::atomic<quint64>>> counters;
  QMutexLocker lock(&mutex);
  auto& counter = counters[canonicalPath];
  if (!counter) counter = std::make_shared<std::atomic<quint64>>(1);
  return counter;
}

// The name after "prefix: " in an SQLite message ("no such table: Animales").
QString NameAfter(const QString& message, const QString& prefix) {
  return message.startsWith(prefix) ? message.mid(prefix.size()).trimmed() : QString();
}

int EsCollation(void*, int n1, const void* p1, int n2, const void* p2) noexcept {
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

void RaiseEngineError(int rc, const QString& message, SqlOp op, const QString& detail) {
  using namespace vb::err;
  switch (rc & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED: vb::Raise(RecordLocked);
    case SQLITE_CONSTRAINT:
      switch (rc) {
        case SQLITE_CONSTRAINT_UNIQUE:
        case SQLITE_CONSTRAINT_PRIMARYKEY:
        case SQLITE_CONSTRAINT_ROWID: vb::Raise(DuplicateKey);
        case SQLITE_CONSTRAINT_FOREIGNKEY:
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
  RaiseEngineError(rc, db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc)), op,
                   detail);
}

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
  struct stat held = {}, named = {};
  return ::fstat(fd, &held) == 0 && ::stat(path.constData(), &named) == 0 && held.st_dev == named.st_dev &&
         held.st_ino == named.st_ino;
}

}  // namespace

int AcquirePresenceLock(const QString& canonicalPath, bool exclusive, int busyError) {
  const QByteArray lockPath = LockPath(canonicalPath);
  // A lock taken on a file that its last holder removed meanwhile is taken
  // again on the file made in its place.
  for (int attempt = 0; attempt < 8; ++attempt) {
    int fd = ::open(lockPath.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) fd = ::open(lockPath.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return -1;  // a folder we cannot write: nothing to coordinate with
    if (::flock(fd, (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0) {
      const int e = errno;
      ::close(fd);
      if (e == EWOULDBLOCK) RaiseWithDetail(busyError, canonicalPath);
      return -1;  // a file system without locks
    }
    if (IsNamedFile(fd, lockPath)) return fd;
    ::close(fd);
  }
  return -1;
}

void ReleasePresenceLock(int fd, const QString& canonicalPath) {
  if (fd < 0) return;
  // Nobody else holds the file when it can be had exclusively at once: the
  // last one to leave removes it.
  if (!canonicalPath.isEmpty() && ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
    const QByteArray lockPath = LockPath(canonicalPath);
    if (IsNamedFile(fd, lockPath)) ::unlink(lockPath.constData());
  }
  ::close(fd);
}

void RegisterTextFunctions(sqlite3* db) {
  sqlite3_create_collation_v2(db, "ES", SQLITE_UTF8, nullptr, EsCollation, nullptr);
  sqlite3_create_function_v2(db, "jet_like", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS, nullptr,
                             JetLike, nullptr, nullptr, nullptr);
}

std::shared_ptr<Connection> Connection::Open(const QString& path, const OpenOptions& options) {
  const QFileInfo info(path);
  if (options.create) {
    if (info.exists()) RaiseWithDetail(vb::err::DbDatabaseExists, path);
    const int fd = ::open(QFile::encodeName(path).constData(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0600);
    if (fd < 0) RaiseWithDetail(errno == ENOENT ? vb::err::InvalidPath : vb::err::CouldNotOpenFile, path);
    ::fchmod(fd, 0600);
    ::close(fd);
  } else if (!info.exists()) {
    RaiseWithDetail(vb::err::FileNotFoundDb, path);
  }
  if (QFileInfo(path).isDir()) RaiseWithDetail(vb::err::CouldNotOpenFile, path);

  std::shared_ptr<Connection> c(new Connection);
  c->path_ = QFileInfo(path).canonicalFilePath();
  c->readOnly_ = options.readOnly;
  c->exclusive_ = options.exclusive;
  c->generation_ = FileGeneration(c->path_);
  if (options.presenceLock)
    c->lockFd_ = AcquirePresenceLock(c->path_, options.exclusive,
                                     options.exclusive ? vb::err::DbFileInUse : vb::err::ExclusivelyOpened);
  const int flags = (options.readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) | SQLITE_OPEN_NOMUTEX;
  const int rc = sqlite3_open_v2(QFile::encodeName(c->path_).constData(), &c->db_, flags, nullptr);
  if (rc != SQLITE_OK) {
    const QString message = QString::fromUtf8(sqlite3_errmsg(c->db_));
    sqlite3_close(c->db_);
    c->db_ = nullptr;
    RaiseEngineError(rc, message, SqlOp::Other, path);
  }
  sqlite3_extended_result_codes(c->db_, 1);
  sqlite3_busy_timeout(c->db_, options.busyTimeoutMs);
  RegisterTextFunctions(c->db_);
  Statement foreignKeys = c->Prepare(QStringLiteral("PRAGMA foreign_keys=ON"));
  c->Step(foreignKeys.get(), SqlOp::Other);
  try {
    // Reading the schema tells a damaged or foreign file at once.
    Statement check = c->Prepare(QStringLiteral("SELECT count(*) FROM sqlite_master"));
    c->Step(check.get(), SqlOp::Read);
    sqlite3_reset(check.get());
  } catch (const vb::RuntimeError& e) {
    if (e.Number() == vb::err::NotADatabase) RaiseWithDetail(vb::err::NotADatabase, path);
    throw;
  }
  if (!options.readOnly) {
    Statement journal = c->Prepare(QStringLiteral("PRAGMA journal_mode=DELETE"));
    while (c->Step(journal.get(), SqlOp::Other)) {
    }
  }
  c->dataVersion_ = c->Prepare(QStringLiteral("PRAGMA data_version"));
  c->PollForeignChanges();
  return c;
}

Connection::~Connection() { Close(); }

sqlite3* Connection::db() const {
  if (!db_) vb::Raise(vb::err::DbObjectInvalid);
  return db_;
}

Statement Connection::Prepare(const QString& sql, SqlOp op) const {
  sqlite3* h = db();
  sqlite3_stmt* s = nullptr;
  const void* tail = nullptr;
  const int rc = sqlite3_prepare16_v3(h, sql.utf16(), static_cast<int>(sql.size() * 2), 0, &s, &tail);
  if (rc != SQLITE_OK) RaiseEngineError(h, rc, op);
  Statement st(s);
  if (!s) RaiseWithDetail(vb::err::DbQuerySyntax, sql);
  if (tail) {
    const qsizetype used = (static_cast<const char16_t*>(tail) - reinterpret_cast<const char16_t*>(sql.utf16()));
    for (const SqlToken& t : TokenizeSql(sql.mid(used)))
      if (!(t.kind == SqlToken::Punct && t.text == u";")) RaiseWithDetail(vb::err::DbQuerySyntax, sql);
  }
  return st;
}

void Connection::Bind(sqlite3_stmt* stmt, const QVariantList& values) const {
  const int wanted = sqlite3_bind_parameter_count(stmt);
  if (values.size() < wanted)
    vb::Raise(vb::err::DbTooFewParameters,
              vb::ErrorDescription(vb::err::DbTooFewParameters) + QStringLiteral(" Se esperaba %1.").arg(wanted));
  if (values.size() > wanted) vb::Raise(vb::err::DbInvalidArgument);
  for (int i = 0; i < wanted; ++i) BindValue(stmt, i + 1, values[i]);
}

bool Connection::Step(sqlite3_stmt* stmt, SqlOp op) const {
  const int rc = sqlite3_step(stmt);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) {
    sqlite3_reset(stmt);
    return false;
  }
  const QString message = QString::fromUtf8(sqlite3_errmsg(db_));
  sqlite3_reset(stmt);
  RaiseEngineError(rc, message, op);
}

qint64 Connection::Execute(const QString& sql, const QVariantList& values) {
  const SqlOp op = OpOfStatement(sql);
  Statement st = Prepare(sql, op);
  Bind(st.get(), values);
  const QString keyword = FirstKeyword(sql);
  const bool ends = keyword == u"COMMIT" || keyword == u"END" || keyword == u"ROLLBACK";
  const bool writes = !sqlite3_stmt_readonly(st.get()) || ends;
  try {
    while (Step(st.get(), op)) {
    }
  } catch (...) {
    if (ends) NoteWrite();
    throw;
  }
  if (writes) NoteWrite();
  return op == SqlOp::Insert || op == SqlOp::Update || op == SqlOp::Delete ? sqlite3_changes64(db_) : 0;
}

void Connection::ExecuteScript(const QString& sql) {
  char* error = nullptr;
  const int rc = sqlite3_exec(db(), sql.toUtf8().constData(), nullptr, nullptr, &error);
  const QString message = error ? QString::fromUtf8(error) : QString();
  sqlite3_free(error);
  NoteWrite();
  if (rc != SQLITE_OK) RaiseEngineError(rc, message, SqlOp::Schema);
}

void Connection::PollForeignChanges() {
  if (!db_ || !dataVersion_) return;
  timespec ts;
  ::clock_gettime(CLOCK_MONOTONIC_COARSE, &ts);  // a few milliseconds coarse, and cheap
  const qint64 now = qint64(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
  if (now - lastPollMs_ < kForeignPollMs) return;
  lastPollMs_ = now;
  sqlite3_stmt* s = dataVersion_.get();
  if (sqlite3_step(s) == SQLITE_ROW) {
    const qint64 version = sqlite3_column_int64(s, 0);
    if (lastDataVersion_ >= 0 && version != lastDataVersion_) NoteWrite();
    lastDataVersion_ = version;
  }
  sqlite3_reset(s);
}

void Connection::Register(RecordsetImpl* rs) { recordsets_.push_back(rs); }

void Connection::Unregister(RecordsetImpl* rs) { std::erase(recordsets_, rs); }

void Connection::Close() {
  const std::vector<RecordsetImpl*> open = std::move(recordsets_);
  recordsets_.clear();
  for (RecordsetImpl* rs : open) rs->Invalidate();
  dataVersion_ = Statement();
  if (db_) {
    if (!sqlite3_get_autocommit(db_)) NoteWrite();  // an open transaction is rolled back
    sqlite3_close_v2(db_);
    db_ = nullptr;
  }
  ReleasePresenceLock(lockFd_, path_);
  lockFd_ = -1;
}

}  // namespace dao
