#pragma once
// Guards for the files at the program's edges: files the user (or another
// user of a shared data folder) names or can plant, which the program writes,
// unpacks into, reads or deletes.
//
// - A file the user names for writing is refused when it is, by any
//   spelling, link or hard link, one of the databases the program has open
//   or one of their companion files.
// - Work files of an unpacking go into a private folder made for the job
//   (owner-only, a fresh random name), removed afterwards without ever
//   following a link; what a killed job left is removed at the next start.
// - An unpacking is refused before it writes anything when its content
//   would pass a generous cap or the free space of its disk.
// - Files read whole are regular files of a sane size; lines are read with
//   a bound.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace platform {

// An SQLite database and the companion files the engine keeps beside it
// (rollback journal, write-ahead log, shared memory, lock file).
QStringList DatabaseCompanions(const QString& database);

// The file a write to `path` would reach: links followed (also a dangling
// one), the folder made canonical. `path` itself when its folder is missing.
QString WriteTarget(const QString& path);

// Whether writing `path` would reach one of `databases` or one of their
// companions: compared by canonical path, and for existing files also by
// device and inode (a hard link).
bool WouldWriteDatabase(const QString& path, const QStringList& databases);

// The Spanish refusal for writing `path` when WouldWriteDatabase; empty
// when the file may be written.
QString RefuseDatabaseTarget(const QString& path, const QStringList& databases);

// The name every private work folder starts with.
inline constexpr char kPrivateTempPrefix[] = ".corvanel-tmp-";

// A private work folder made inside `parent` for one job: a fresh random
// name (kPrivateTempPrefix followed by six characters), owner-only (0700).
// The destructor removes it with all it holds, never following a link.
class PrivateTempFolder {
 public:
  explicit PrivateTempFolder(const QString& parent);
  ~PrivateTempFolder();
  PrivateTempFolder(const PrivateTempFolder&) = delete;
  PrivateTempFolder& operator=(const PrivateTempFolder&) = delete;

  bool isValid() const { return !path_.isEmpty(); }
  QString path() const { return path_; }
  QString filePath(const QString& name) const { return path_ + u'/' + name; }
  // Removes it now; false when something stayed.
  bool remove();

 private:
  QString path_;
};

// Removes `path` and, for a folder, all it holds. A link is removed itself,
// never what it points to; nothing outside `path` is touched. True when
// nothing stayed (also when there was nothing).
bool RemoveTreeNoFollow(const QString& path);

// Removes the private work folders a killed job left in `parent`: real
// folders (no links) named with kPrivateTempPrefix and owned by this user.
// How many were removed.
int RemoveStaleTempFolders(const QString& parent);

// The most an archive may unpack to, whatever the free space: 16 GiB.
inline constexpr qint64 kUnpackCap = qint64(16) << 30;
// Space left free on the disk after an unpacking.
inline constexpr qint64 kUnpackReserve = qint64(16) << 20;

// Whether `bytes` may be unpacked into `folder` (or the nearest existing
// folder above it): empty when they may, otherwise the Spanish refusal
// (more than `cap`, or more than the free space less kUnpackReserve).
QString CheckUnpackSize(qint64 bytes, const QString& folder, qint64 cap = kUnpackCap);

// Reads the whole file at `path` into `content` when it is a regular file
// (through links) of at most `maxBytes`; a device or a named pipe is
// refused without waiting on it. Empty on success, otherwise the Spanish
// reason, naming `what` (e.g. "el archivo del laboratorio").
QString ReadRegularFile(const QString& path, qint64 maxBytes, QByteArray& content, const QString& what);

// The first line of the regular file at `path`, without its line end,
// reading at most `maxBytes`; empty when the file is missing, no regular
// file or unreadable.
QByteArray ReadFirstLine(const QString& path, qint64 maxBytes = 256);

// Whether the bytes look like UTF-16 text (a byte-order mark, or zero bytes
// in every other place at the start).
bool LooksLikeUtf16(const QByteArray& content);

// Whether the bytes look like no text at all (a program, a picture, a
// compressed file): a zero byte, or many control characters other than
// the line ends, tabs and form feeds. Test LooksLikeUtf16 first.
bool LooksLikeBinary(const QByteArray& content);

}  // namespace platform
