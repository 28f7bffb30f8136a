/*
 * Works out where a write would really land, removes folder trees by way of directory descriptors,
 * and reads or classifies file contents within bounds. A refusal to write goes from
 * RefuseDatabaseTarget through WouldWriteDatabase, which resolves both the target and each
 * database with WriteTarget before comparing them. Deletions end in RemoveAt, whether they start
 * from a PrivateTempFolder, RemoveTreeNoFollow or RemoveStaleTempFolders. Failures come back as
 * values: false, an empty result or a Spanish text, and for the functions that return such a text
 * an empty one means success.
 */
#include "common/platform/file_safety.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>
#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

namespace platform {
namespace {

QByteArray Native(const QString& path) { return QFile::encodeName(path); }

// Links followed at most this many times (a loop of links ends here).
constexpr int kMaxLinks = 40;
// Folders nested at most this deep are removed.
constexpr int kMaxDepth = 256;

// Canonicalises only the parent and appends the last name, so a file that does not exist yet still
// gets a full path. When that name is a link it starts again on the link's target, counting in
// `links`: with /a/x a dangling link to /a/y, the result is /a/y.
QString Resolve(const QString& path, int links) {
  QString absolute = QDir::isAbsolutePath(path) ? path : QDir::current().absoluteFilePath(path);
  while (absolute.size() > 1 && absolute.endsWith(u'/')) absolute.chop(1);
  const qsizetype cut = absolute.lastIndexOf(u'/');
  const QString parent = cut <= 0 ? QStringLiteral("/") : absolute.left(cut);
  const QString name = absolute.mid(cut + 1);
  // The root leaves an empty name, and "." or ".." name no entry of their own, so the path is
  // resolved as a whole.
  if (name.isEmpty() || name == u"." || name == u"..") {
    const QString canonical = QFileInfo(absolute).canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(absolute) : canonical;
  }
  const QString canonicalParent = QFileInfo(parent).canonicalFilePath();
  if (canonicalParent.isEmpty()) return QDir::cleanPath(absolute);
  // A canonical root already is the slash; dropping it here gives "/x" rather than "//x".
  const QString full = (canonicalParent == u"/" ? QString() : canonicalParent) + u'/' + name;
  const QFileInfo info(full);
  if (info.isSymLink() && links < kMaxLinks) {
    const QString target = info.symLinkTarget();
    if (!target.isEmpty()) return Resolve(target, links + 1);
  }
  return full;
}

// Both files must exist, so for a target not yet created only the comparison by name can match.
bool SameFile(const QString& a, const QString& b) {
  struct stat sa {}, sb {};
  if (::stat(Native(a).constData(), &sa) != 0 || ::stat(Native(b).constData(), &sb) != 0) return false;
  return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

// Removes `name` in the folder `dirfd`, never following a link.
bool RemoveAt(int dirfd, const char* name, int depth) {
  struct stat st {};
  // An entry already gone counts as removed, here and after each unlinkat.
  if (::fstatat(dirfd, name, &st, AT_SYMLINK_NOFOLLOW) != 0) return errno == ENOENT;
  if (!S_ISDIR(st.st_mode)) return ::unlinkat(dirfd, name, 0) == 0 || errno == ENOENT;
  if (depth >= kMaxDepth) return false;
  // O_NOFOLLOW makes the open fail if a link took the folder's place after the fstatat above.
  const int fd = ::openat(dirfd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  // From here on the stream owns `fd`, and closedir closes it; only a failed fdopendir leaves it
  // to be closed by hand.
  DIR* dir = ::fdopendir(fd);
  if (!dir) {
    ::close(fd);
    return false;
  }
  // Names are gathered before anything is deleted, because removing entries during a readdir scan
  // may change what the scan returns.
  std::vector<std::string> names;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string n = entry->d_name;
    if (n != "." && n != "..") names.push_back(n);
  }
  bool ok = true;
  // The call stands before `&& ok` so that one failure does not stop the removal of the remaining
  // entries.
  for (const std::string& n : names) ok = RemoveAt(::dirfd(dir), n.c_str(), depth + 1) && ok;
  ::closedir(dir);
  return (::unlinkat(dirfd, name, AT_REMOVEDIR) == 0 || errno == ENOENT) && ok;
}

// Rounds up: 1 byte shows as 1 and 1048577 bytes as 2.
QString Megabytes(qint64 bytes) { return QString::number((bytes + (1 << 20) - 1) >> 20); }

}  // namespace

QStringList DatabaseCompanions(const QString& database) {
  return {database, database + QStringLiteral("-journal"), database + QStringLiteral("-wal"),
          database + QStringLiteral("-shm"), database + QStringLiteral("-lock")};
}

QString WriteTarget(const QString& path) { return Resolve(path, 0); }

bool WouldWriteDatabase(const QString& path, const QStringList& databases) {
  const QString target = WriteTarget(path);
  for (const QString& database : databases) {
    if (database.isEmpty()) continue;
    // Companions are derived from the resolved database, since a name given through a link would
    // put them in the wrong folder.
    for (const QString& companion : DatabaseCompanions(WriteTarget(database))) {
      if (target == companion || SameFile(target, companion)) return true;
    }
  }
  return false;
}

QString RefuseDatabaseTarget(const QString& path, const QStringList& databases) {
  if (!WouldWriteDatabase(path, databases)) return {};
  return QStringLiteral("El archivo %1 es la base de datos en uso (o uno de sus archivos auxiliares): no se puede "
                        "escribir en él. Elija otro nombre de archivo; no se escribió nada.")
      .arg(path);
}

PrivateTempFolder::PrivateTempFolder(const QString& parent) {
  // mkdtemp writes the chosen characters over the X's, so it needs this buffer of its own. If it
  // fails, `path_` stays empty and isValid() is false.
  QByteArray pattern = Native(parent + u'/' + QLatin1String(kPrivateTempPrefix) + QStringLiteral("XXXXXX"));
  if (::mkdtemp(pattern.data())) path_ = QFile::decodeName(pattern);
}

PrivateTempFolder::~PrivateTempFolder() { remove(); }

bool PrivateTempFolder::remove() {
  if (path_.isEmpty()) return true;
  // On failure the path is kept, so a later call or the destructor tries again.
  const bool ok = RemoveTreeNoFollow(path_);
  if (ok) path_.clear();
  return ok;
}

bool RemoveTreeNoFollow(const QString& path) {
  const QFileInfo info(path);
  // Opens the parent rather than `path` itself, so that RemoveAt can examine the last name without
  // following it.
  const int parent = ::open(Native(info.absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (parent < 0) return errno == ENOENT;
  const bool ok = RemoveAt(parent, Native(info.fileName()).constData(), 0);
  ::close(parent);
  return ok;
}

int RemoveStaleTempFolders(const QString& parent) {
  const int fd = ::open(Native(parent).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return 0;
  DIR* dir = ::fdopendir(fd);
  if (!dir) {
    ::close(fd);
    return 0;
  }
  std::vector<std::string> stale;
  const std::string prefix = kPrivateTempPrefix;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name.compare(0, prefix.size(), prefix) != 0) continue;
    struct stat st {};
    // Links and plain files that carry the prefix are left alone, as are other users' folders.
    if (::fstatat(::dirfd(dir), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode) &&
        st.st_uid == ::getuid())
      stale.push_back(name);
  }
  int removed = 0;
  for (const std::string& name : stale)
    if (RemoveAt(::dirfd(dir), name.c_str(), 0)) ++removed;
  ::closedir(dir);
  return removed;
}

QString CheckUnpackSize(qint64 bytes, const QString& folder, qint64 cap) {
  if (bytes < 0 || bytes > cap)
    return QStringLiteral("El contenido del archivo comprimido ocupa %1 MB, más de lo que se admite descomprimir "
                          "(%2 MB); no se descomprimió nada.")
        .arg(Megabytes(bytes < 0 ? 0 : bytes), Megabytes(cap));
  // The destination may not exist yet, so this climbs to the nearest existing folder to find the
  // disk; it stops at "/".
  QString existing = QFileInfo(folder).absoluteFilePath();
  while (!QFileInfo(existing).isDir() && existing.size() > 1) existing = QFileInfo(existing).absolutePath();
  const QStorageInfo storage(existing);
  // When the free space cannot be told, the unpacking is allowed.
  if (!storage.isValid() || storage.bytesAvailable() < 0) return {};
  // With 100 MiB available, up to 84 MiB are accepted. The message rounds the need up and the free
  // space down.
  if (bytes > storage.bytesAvailable() - kUnpackReserve)
    return QStringLiteral("El contenido del archivo comprimido ocupa %1 MB y en el disco de %2 quedan libres %3 MB; "
                          "no se descomprimió nada. Libere espacio en el disco e intente nuevamente.")
        .arg(Megabytes(bytes), existing, QString::number(storage.bytesAvailable() >> 20));
  return {};
}

QString ReadRegularFile(const QString& path, qint64 maxBytes, QByteArray& content, const QString& what) {
  content.clear();
  const QString unreadable = QStringLiteral("No se pudo leer %1 \"%2\".").arg(what, path);
  // Opened without waiting: a named pipe with no writer would block here.
  const int fd = ::open(Native(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return unreadable;
  struct stat st {};
  // Type and size are taken from the open descriptor, so they describe the very file that is read
  // below.
  if (::fstat(fd, &st) != 0) {
    ::close(fd);
    return unreadable;
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    return QStringLiteral("%1 \"%2\" no es un archivo común (es una carpeta, un dispositivo o una tubería); no se "
                          "leyó.")
        .arg(what.left(1).toUpper() + what.mid(1), path);
  }
  const QString tooLarge = QStringLiteral("%1 \"%2\" es demasiado grande (se admiten hasta %3 MB); no se leyó.")
                               .arg(what.left(1).toUpper() + what.mid(1), path, Megabytes(maxBytes));
  if (st.st_size > maxBytes) {
    ::close(fd);
    return tooLarge;
  }
  QByteArray bytes;
  // The extra byte lets an unchanged file reach its end without the buffer growing.
  bytes.resize(static_cast<qsizetype>(st.st_size) + 1);
  qint64 total = 0;
  for (;;) {
    if (total == bytes.size()) {
      if (total > maxBytes) break;
      // Growth stops at maxBytes + 1, enough to prove the file too large. A file reported as 100
      // bytes starts with 101; if that fills, the next size is 4298, limit permitting. The buffer
      // always gains room here, so a read of 0 really means the end.
      bytes.resize(std::min<qint64>(maxBytes + 1, total * 2 + 4096));
    }
    const ssize_t n = ::read(fd, bytes.data() + total, static_cast<size_t>(bytes.size() - total));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ::close(fd);
      return unreadable;
    }
    if (n == 0) break;
    total += n;
  }
  ::close(fd);
  if (total > maxBytes) return tooLarge;  // it grew while read
  bytes.resize(static_cast<qsizetype>(total));
  // Assigned only on success; after a refusal the caller finds `content` empty.
  content = bytes;
  return {};
}

QByteArray ReadFirstLine(const QString& path, qint64 maxBytes) {
  QFile file(path);
  if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) return {};
  QByteArray line = file.readLine(maxBytes + 1);
  // A longer line is cut to the limit, not refused.
  if (line.size() > maxBytes) line.truncate(static_cast<qsizetype>(maxBytes));
  while (line.endsWith('\n') || line.endsWith('\r')) line.chop(1);
  return line;
}

bool LooksLikeUtf16(const QByteArray& content) {
  if (content.startsWith("\xFF\xFE") || content.startsWith("\xFE\xFF")) return true;
  // Latin text in UTF-16 has a zero byte beside each letter.
  const qsizetype n = std::min<qsizetype>(content.size(), 64);
  if (n < 4) return false;
  qsizetype zeros = 0;
  for (qsizetype i = 0; i < n; ++i)
    if (content[i] == '\0') ++zeros;
  // A third is enough: 64 bytes of plain Latin text hold 32 zeros and 22 suffice, which leaves
  // room for characters with no zero byte.
  return zeros * 3 >= n;
}

bool LooksLikeBinary(const QByteArray& content) {
  // Zero bytes are sought in the whole content, control characters only in its first 8192 bytes.
  if (content.contains('\0')) return true;
  const qsizetype n = std::min<qsizetype>(content.size(), 8192);
  qsizetype controls = 0;
  for (qsizetype i = 0; i < n; ++i) {
    const auto c = static_cast<unsigned char>(content[i]);
    // Tab, line feed, vertical tab, form feed, carriage return, and the
    // end-of-file mark of old DOS text files.
    if ((c < 0x20 && (c < 0x09 || c > 0x0D) && c != 0x1A) || c == 0x7F) ++controls;
  }
  // More than one in twenty: 410 of 8192 are too many, 409 are not. Empty content is not binary.
  return controls * 20 > n;
}

}  // namespace platform
