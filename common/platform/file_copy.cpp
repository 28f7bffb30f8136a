#include "common/platform/file_copy.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>

#include "common/platform/vb_error.h"

namespace platform {
namespace {

[[noreturn]] void Fail(const QString& from, const QString& to) {
  vb::Raise(vb::err::PathFileAccessError, QStringLiteral("No se pudo copiar %1 en %2").arg(from, to),
            QStringLiteral("Corvanel"));
}

}  // namespace

bool SyncToDisk(const QString& path, bool folder) {
  const int fd = ::open(QFile::encodeName(path).constData(), (folder ? O_RDONLY | O_DIRECTORY : O_RDONLY) | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}

unsigned NewFileMode(const QString& folder) {
  struct stat st {};
  if (::stat(QFile::encodeName(folder).constData(), &st) == 0 && (st.st_mode & S_ISGID) && (st.st_mode & S_IWGRP))
    return 0660;
  return 0600;
}

void CopyFileWhole(const QString& from, const QString& to,
                   const std::function<void(const QString& temporary)>& complete) {
  const QString temporary = to + QStringLiteral(".copia");
  QFile::remove(temporary);
  try {
    if (!QFile::copy(from, temporary)) Fail(from, to);
    // Owner only, checked on the file itself: a copy never shows its data
    // to other users, not even for a moment under its own name.
    if (::chmod(QFile::encodeName(temporary).constData(), S_IRUSR | S_IWUSR) != 0) Fail(from, to);
    struct stat st {};
    if (::stat(QFile::encodeName(temporary).constData(), &st) != 0 || (st.st_mode & 0077) != 0) Fail(from, to);
    if (complete) complete(temporary);
    if (!SyncToDisk(temporary, false)) Fail(from, to);
    const unsigned mode = NewFileMode(QFileInfo(to).absolutePath());
    if (mode != 0600 && ::chmod(QFile::encodeName(temporary).constData(), mode) != 0) Fail(from, to);
    if (::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(to).constData()) != 0) Fail(from, to);
  } catch (...) {
    QFile::remove(temporary);
    throw;
  }
  // The new name is on disk once its folder is; a folder that cannot be
  // flushed leaves the name to the system's own write-back.
  SyncToDisk(QFileInfo(to).absolutePath(), true);
}

}  // namespace platform
