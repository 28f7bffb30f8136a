// Compaction, integrity check and repair of database files.

#include <fcntl.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include "common/dao/connection.h"
#include "common/dao/database.h"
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

}  // namespace

void Workspace::CompactDatabase(const QString& path,
                                const std::function<void(const QString& copy)>& beforeReplace) const {
  const QFileInfo info(path);
  if (!info.exists()) RaiseWithDetail(vb::err::FileNotFoundDb, path);
  const QString original = info.canonicalFilePath();
  const int lock = AcquirePresenceLock(original, true, vb::err::DbFileInUse);
  struct Release {
    int fd;
    ~Release() { ReleasePresenceLock(fd); }
  } release{lock};

  const QDir dir = info.absoluteDir();
  const QString prefix = info.fileName() + QStringLiteral(".compact-");
  // A copy left by a compaction that was interrupted is of no use.
  for (const QString& stale : dir.entryList({prefix + u'*'}, QDir::Files | QDir::Hidden))
    QFile::remove(dir.filePath(stale));

  QString copy;
  {
    QTemporaryFile file(dir.filePath(prefix + QStringLiteral("XXXXXX")));
    file.setAutoRemove(false);
    if (!file.open()) RaiseWithDetail(vb::err::CouldNotOpenFile, dir.path());
    copy = file.fileName();  // empty, owner read-write only
  }
  try {
    OpenOptions options;
    options.busyTimeoutMs = busyTimeoutMs_;
    options.presenceLock = false;  // held above
    {
      std::shared_ptr<Connection> source = Connection::Open(original, options);
      Statement vacuum = source->Prepare(QStringLiteral("VACUUM INTO ?1"), SqlOp::Other);
      BindValue(vacuum.get(), 1, copy);
      source->Step(vacuum.get(), SqlOp::Other);
    }
    {
      options.readOnly = true;
      std::shared_ptr<Connection> check = Connection::Open(copy, options);
      if (!CheckRows(*check, QStringLiteral("PRAGMA quick_check")).isEmpty())
        RaiseWithDetail(vb::err::NotADatabase, path);
    }
    SyncPath(copy, false);
    QFile::setPermissions(copy, QFile::permissions(original));
    if (beforeReplace) beforeReplace(copy);
    if (::rename(QFile::encodeName(copy).constData(), QFile::encodeName(original).constData()) != 0)
      RaiseWithDetail(vb::err::DbDiskOrNetworkError, path);
  } catch (...) {
    QFile::remove(copy);
    QFile::remove(copy + QStringLiteral("-journal"));
    throw;
  }
  SyncPath(dir.absolutePath(), true);
}

QStringList Workspace::IntegrityCheck(const QString& path) const {
  OpenOptions options;
  options.readOnly = true;
  options.busyTimeoutMs = busyTimeoutMs_;
  std::shared_ptr<Connection> c = Connection::Open(path, options);
  return CheckRows(*c, QStringLiteral("PRAGMA integrity_check"));
}

bool Workspace::RepairDatabase(const QString& path) const {
  QStringList problems;
  try {
    problems = IntegrityCheck(path);
  } catch (const vb::RuntimeError& e) {
    if (e.Number() != vb::err::NotADatabase) throw;
    problems << e.Description();
  }
  if (problems.isEmpty()) return false;
  CompactDatabase(path);
  return true;
}

}  // namespace dao
