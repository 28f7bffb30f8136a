// Compaction, integrity check and repair of database files.

#include <fcntl.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <functional>
#include <initializer_list>
#include <vector>

#include "common/dao/connection.h"
#include "common/dao/network_wait.h"
#include "common/dao/sql_text.h"
#include "common/dao/database.h"
#include "common/dao/engine.h"
#include "common/dao/values.h"
#include "common/platform/vb_error.h"

namespace dao {
namespace {

void SyncPath(const QString& path, bool directory) {
  const int fd = ::open(QFile::encodeName(path).constData(), (directory ? O_RDONLY | O_DIRECTORY : O_RDONLY) | O_CLOEXEC);
  if (fd < 0) RaiseWithDetail(vb::err::DbDiskOrNetworkError, path);
  const int rc = ::fsync(fd);
  ::close(fd);
  if (rc != 0 && !directory) RaiseWithDetail(vb::err::DbDiskOrNetworkError, path);
}

QStringList CheckRows(Connection& c, const QString& pragma) {
  QStringList problems;
  Statement st = c.Prepare(pragma);
  try {
    while (c.Step(st.get(), SqlOp::Read)) {
      const QString line = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st.get(), 0)));
      if (line != u"ok") problems << line;
    }
  } catch (const vb::RuntimeError& e) {
    if (e.Number() != vb::err::NotADatabase) throw;
    problems << e.Description();
  }
  return problems;
}

// Copies a file's bytes into another (existing) file.
void CopyFile(const QString& from, const QString& to) {
  QFile in(from), out(to);
  if (!in.open(QIODevice::ReadOnly)) RaiseWithDetail(vb::err::CouldNotOpenFile, from);
  if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) RaiseWithDetail(vb::err::CouldNotOpenFile, to);
  for (;;) {
    const QByteArray chunk = in.read(qint64(1) << 20);
    if (chunk.isEmpty()) break;
    if (out.write(chunk) != chunk.size()) RaiseWithDetail(vb::err::DbDiskOrNetworkError, to);
  }
  if (in.error() != QFileDevice::NoError) RaiseWithDetail(vb::err::DbDiskOrNetworkError, from);
  if (!out.flush()) RaiseWithDetail(vb::err::DbDiskOrNetworkError, to);
}

// The number a statement without parameters gives (0 for none).
qint64 Number(Connection& c, const QString& sql) {
  Statement st = c.Prepare(sql);
  qint64 value = 0;
  while (c.Step(st.get(), SqlOp::Read)) value = sqlite3_column_int64(st.get(), 0);
  return value;
}

struct SchemaEntry {
  QString type, name, sql;
};

[[noreturn]] void RefuseRepair(int number, const QString& why) {
  vb::Raise(number, QStringLiteral("No se puede reparar la base de datos: ") + why);
}

[[noreturn]] void RefuseEntry(const SchemaEntry& e) {
  RefuseRepair(vb::err::NotADatabase,
               QStringLiteral("su estructura contiene una instrucción que no es la definición de una tabla, un "
                              "índice, una vista o un desencadenador (%1).")
                   .arg(e.name));
}

// The repair takes from a damaged file's structure only the definitions of
// tables, indexes, views and triggers, each of the kind the entry says.
void CheckSchemaEntry(const SchemaEntry& e) {
  const std::vector<SqlToken> tokens = TokenizeSql(e.sql);
  auto word = [&](size_t i) { return i < tokens.size() && tokens[i].kind == SqlToken::Word ? tokens[i].text : QString(); };
  const QString type = e.type.toUpper();
  const QString what = word(1) == u"UNIQUE" && type == u"INDEX" ? word(2) : word(1);
  const bool known = type == u"TABLE" || type == u"INDEX" || type == u"VIEW" || type == u"TRIGGER";
  if (word(0) != u"CREATE" || what != type || !known) RefuseEntry(e);
}

// Runs a definition of the damaged file's structure, which must be one
// statement and read as one.
void Define(Connection& c, const SchemaEntry& e) {
  try {
    c.Execute(e.sql);
  } catch (const vb::RuntimeError& error) {
    if (error.Number() == vb::err::DbQuerySyntax) RefuseEntry(e);
    throw;
  }
}

// Rows of the rebuilt file that refer to rows that are not there are
// reported, never dropped: the repair stops and the file stays as it was.
void CheckRelations(Connection& c) {
  QStringList pairs;
  Statement st = c.Prepare(QStringLiteral("SELECT DISTINCT \"table\", parent FROM pragma_foreign_key_check ORDER BY 1, 2"));
  while (c.Step(st.get(), SqlOp::Read)) {
    const auto text = [&](int column) {
      return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st.get(), column)));
    };
    pairs << QStringLiteral("de %1 a %2").arg(text(0), text(1));
  }
  if (!pairs.isEmpty())
    RefuseRepair(vb::err::RelatedRecordRequired,
                 QStringLiteral("hay filas que se refieren a filas que no están (%1). No se quitó ninguna y la base "
                                "de datos quedó como estaba.")
                     .arg(pairs.join(QStringLiteral("; "))));
}

// Writes into `rebuilt` (an empty file) what the database file `damaged`
// holds, as the engine's compaction does but without ever reading an index
// of `damaged`: the tables are created, their rows copied by a scan of
// each table, and the indexes (those of keys and unique fields too) built
// again from the rows; then the views and triggers, the autonumbers
// reached and the file's settings. Statistics of the query planner are
// left out (ANALYZE makes them again). Raises 3343 when the rows of a table
// cannot be read or the structure holds a statement other than those
// definitions, 3201 when rows refer to rows that are not there.
void RebuildInto(const QString& damaged, const QString& rebuilt, int busyTimeoutMs) {
  OpenOptions options;
  options.busyTimeoutMs = busyTimeoutMs;
  options.presenceLock = false;  // both are files of the repair alone
  std::shared_ptr<Connection> c = Connection::Open(rebuilt, options);
  c->Execute(QStringLiteral("PRAGMA foreign_keys=OFF"));  // rows go in table by table
  c->Execute(QStringLiteral("ATTACH ?1 AS damaged"), {damaged});
  // The file's settings: numbers read from the file, never text from outside.
  auto copySettings = [&](std::initializer_list<const char*> settings) {
    for (const char* setting : settings)
      c->Execute(QStringLiteral("PRAGMA main.%1 = %2")
                     .arg(QLatin1String(setting))
                     .arg(Number(*c, QStringLiteral("PRAGMA damaged.") + QLatin1String(setting))));
  };
  copySettings({"page_size", "auto_vacuum"});  // before the first table

  std::vector<SchemaEntry> schema;
  bool numbered = false;  // autonumbers were given
  {
    Statement st = c->Prepare(QStringLiteral("SELECT type, name, sql FROM damaged.sqlite_master ORDER BY rowid"));
    auto text = [&](int column) {
      return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st.get(), column)));
    };
    while (c->Step(st.get(), SqlOp::Read)) {
      SchemaEntry e{text(0), text(1), text(2)};
      if (e.name.compare(QLatin1String("sqlite_sequence"), Qt::CaseInsensitive) == 0) numbered = true;
      // The engine's own tables and the indexes of keys come with the tables.
      if (e.sql.isEmpty() || e.name.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive)) continue;
      CheckSchemaEntry(e);
      schema.push_back(e);
    }
  }
  auto each = [&](const QString& type, const std::function<void(const SchemaEntry&)>& action) {
    for (const SchemaEntry& e : schema)
      if (e.type == type) action(e);
  };
  c->Execute(QStringLiteral("BEGIN"));
  try {
    each(QStringLiteral("table"), [&](const SchemaEntry& e) { Define(*c, e); });
    // NOT INDEXED and a WHERE keep the engine from copying an index as it is.
    each(QStringLiteral("table"), [&](const SchemaEntry& e) {
      c->Execute(QStringLiteral("INSERT INTO main.%1 SELECT * FROM damaged.%1 NOT INDEXED WHERE 1").arg(QuoteName(e.name)));
    });
    // The autonumbers reached, of the tables that still have them.
    if (numbered && Number(*c, QStringLiteral("SELECT count(*) FROM main.sqlite_master WHERE name = 'sqlite_sequence'"))) {
      c->Execute(QStringLiteral("DELETE FROM main.sqlite_sequence"));
      c->Execute(QStringLiteral("INSERT INTO main.sqlite_sequence SELECT * FROM damaged.sqlite_sequence "
                                "WHERE name IN (SELECT name FROM main.sqlite_master)"));
    }
    for (const char* type : {"index", "view", "trigger"})
      each(QLatin1String(type), [&](const SchemaEntry& e) { Define(*c, e); });
    c->Execute(QStringLiteral("COMMIT"));
  } catch (...) {
    if (!sqlite3_get_autocommit(c->db())) sqlite3_exec(c->db(), "ROLLBACK", nullptr, nullptr, nullptr);
    throw;
  }
  copySettings({"user_version", "application_id"});
  c->Execute(QStringLiteral("DETACH damaged"));
  CheckRelations(*c);
}

// A closed database file rebuilt beside it: its presence lock held
// exclusively (3045 while anyone has it open), the files of a rebuilding
// that was interrupted removed, new files made beside it, and removed
// again unless one replaced it.
class Rebuilding {
 public:
  explicit Rebuilding(const QString& path) : info_(path) {
    if (!info_.exists()) RaiseWithDetail(vb::err::FileNotFoundDb, path);
    original_ = info_.canonicalFilePath();
    lock_ = AcquirePresenceLock(original_, true, vb::err::DbFileInUse);
    dir_ = info_.absoluteDir();
    prefix_ = RebuildPrefix(info_.fileName());
    RemoveRebuildLeftovers(original_);
  }
  ~Rebuilding() {
    for (const QString& file : made_) {
      QFile::remove(file);
      QFile::remove(file + QStringLiteral("-journal"));
    }
    ReleasePresenceLock(lock_);
  }
  Rebuilding(const Rebuilding&) = delete;
  Rebuilding& operator=(const Rebuilding&) = delete;

  const QString& original() const { return original_; }

  // A new, empty file beside the original, readable and writable by its
  // owner only.
  QString NewFile() {
    QTemporaryFile file(dir_.filePath(prefix_ + QStringLiteral("XXXXXX")));
    file.setAutoRemove(false);
    if (!file.open()) RaiseWithDetail(vb::err::CouldNotOpenFile, dir_.path());
    made_ << file.fileName();
    return file.fileName();
  }

  // Puts the finished `copy` in place of the original once the check
  // `pragma` finds it sound (3343 otherwise) and it is on disk, with the
  // original's permissions; `beforeReplace` sees it just before. The file
  // is either the old one or the whole new one.
  void Replace(const QString& copy, const QString& pragma,
               const std::function<void(const QString& copy)>& beforeReplace, int busyTimeoutMs) {
    {
      OpenOptions options;
      options.readOnly = true;
      options.busyTimeoutMs = busyTimeoutMs;
      options.presenceLock = false;
      std::shared_ptr<Connection> check = Connection::Open(copy, options);
      if (!CheckRows(*check, pragma).isEmpty()) RaiseWithDetail(vb::err::NotADatabase, info_.filePath());
    }
    SyncPath(copy, false);
    QFile::setPermissions(copy, QFile::permissions(original_));
    if (beforeReplace) beforeReplace(copy);
    if (::rename(QFile::encodeName(copy).constData(), QFile::encodeName(original_).constData()) != 0)
      RaiseWithDetail(vb::err::DbDiskOrNetworkError, info_.filePath());
    made_.removeAll(copy);
    SyncPath(dir_.absolutePath(), true);
  }

 private:
  QFileInfo info_;
  QString original_;
  int lock_ = -1;
  QDir dir_;
  QString prefix_;
  QStringList made_;
};

}  // namespace

void Workspace::CompactDatabase(const QString& path,
                                const std::function<void(const QString& copy)>& beforeReplace) const {
  if (!MaintainedByProgram(path))
    vb::Raise(vb::err::DbOperationNotSupported,
              QStringLiteral("La base de datos del servidor (%1) no se compacta desde el programa: el servidor "
                             "recupera el espacio por sí mismo.")
                  .arg(path));
  Rebuilding rebuilding(path);
  const QString copy = rebuilding.NewFile();
  {
    OpenOptions options;
    options.busyTimeoutMs = busyTimeoutMs_;
    options.presenceLock = false;  // held by the rebuilding
    std::shared_ptr<Connection> source = Connection::Open(rebuilding.original(), options);
    Statement vacuum = source->Prepare(QStringLiteral("VACUUM INTO ?1"), SqlOp::Other);
    BindValue(vacuum.get(), 1, copy);
    // A compaction run aside (a backup's) stops as soon as its work is
    // given up: the copy goes, the file stays as it was.
    sqlite3_progress_handler(
        source->db(), 1000, [](void*) { return CancelSwitch::CurrentCancelled() ? 1 : 0; }, nullptr);
    source->Step(vacuum.get(), SqlOp::Other);
  }
  rebuilding.Replace(copy, QStringLiteral("PRAGMA quick_check"), beforeReplace, busyTimeoutMs_);
}

QStringList Workspace::IntegrityCheck(const QString& path) const {
  // A server keeps its files sound by itself: nothing to find, nor to repair.
  if (!MaintainedByProgram(path)) return {};
  OpenOptions options;
  options.readOnly = true;
  options.busyTimeoutMs = busyTimeoutMs_;
  std::shared_ptr<Connection> c = Connection::Open(path, options);
  return CheckRows(*c, QStringLiteral("PRAGMA integrity_check"));
}

// The repair works on a copy of the file: the copy is rebuilt into another
// file (RebuildInto), which is checked in full and only then renamed over
// the original.
bool Workspace::RepairDatabase(const QString& path) const {
  QStringList problems;
  try {
    problems = IntegrityCheck(path);
  } catch (const vb::RuntimeError& e) {
    if (e.Number() != vb::err::NotADatabase) throw;
    problems << e.Description();
  }
  if (problems.isEmpty()) return false;
  Rebuilding rebuilding(path);
  const QString work = rebuilding.NewFile();
  CopyFile(rebuilding.original(), work);
  const QString rebuilt = rebuilding.NewFile();
  RebuildInto(work, rebuilt, busyTimeoutMs_);
  rebuilding.Replace(rebuilt, QStringLiteral("PRAGMA integrity_check"), {}, busyTimeoutMs_);
  return true;
}

}  // namespace dao
