// The guards for files at the program's edges, on real files, links, pipes
// and devices.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>

#include "common/platform/file_safety.h"
#include "test_support.h"

namespace {

using testing_support::TempFolder;

// ASSERT_TRUE returns from this helper only, so the calling test goes on after a failed open. The
// bytes reach the disk when the QFile closes at the end of the scope.
void Write(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

// The marker text keeps a file that cannot be opened distinct from an empty one.
QByteArray Read(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

// Uses lstat so that a link reports its own mode, not its target's. The mask keeps the permission
// and special bits and drops the file type; a failed call leaves the zeroed struct and gives 0.
unsigned Mode(const QString& path) {
  struct stat st {};
  ::lstat(QFile::encodeName(path).constData(), &st);
  return st.st_mode & 07777;
}

// The database is reached by many spellings: dotted paths, links, chains of links, a linked folder
// and a hard link. The check has to judge which file a path leads to, not compare texts.
TEST(FileSafety, EveryNameOfADatabaseOrOfItsCompanionsIsRefused) {
  TempFolder folder;
  ASSERT_TRUE(QDir().mkpath(folder.file(QStringLiteral("dir/sub"))));
  ASSERT_TRUE(QDir().mkpath(folder.file(QStringLiteral("Bases"))));
  const QString database = folder.file(QStringLiteral("Bases/Base-cl.db"));
  Write(database, "SQLite format 3");
  const auto at = [&](const char* name) { return folder.file(QString::fromLatin1(name)); };
  ASSERT_TRUE(QFile::link(database, at("enlace.txt")));
  ASSERT_TRUE(QFile::link(at("enlace.txt"), at("enlace2.txt")));
  ASSERT_TRUE(QFile::link(database + QStringLiteral("-journal"), at("colgante.txt")));  // dangling
  ASSERT_TRUE(QFile::link(folder.file(QStringLiteral("Bases")), at("dir/bases")));
  // A hard link is another name for the same inode and has no target to resolve, so it can only be
  // recognised by comparing the files' identity.
  ASSERT_EQ(::link(QFile::encodeName(database).constData(), QFile::encodeName(at("duro.txt")).constData()), 0);
  const QStringList databases{database};

  struct Case {
    QString path;
    bool refused;
  };
  // The companions ending in -journal, -wal, -shm and -lock are refused although none of them
  // exists here, since writing one would create it beside the database. Other endings, such as
  // .txt, and the neighbouring Base-tr.db are allowed, as is a path whose folder does not exist.
  const QList<Case> cases{
      {database, true},
      {folder.file(QStringLiteral("Bases/../dir/./sub/../../Bases/Base-cl.db")), true},
      {at("enlace.txt"), true},
      {at("enlace2.txt"), true},
      {at("colgante.txt"), true},
      {at("duro.txt"), true},
      {at("dir/bases/Base-cl.db"), true},
      {at("dir/bases/Base-cl.db-journal"), true},
      {database + QStringLiteral("-wal"), true},
      {database + QStringLiteral("-shm"), true},
      {database + QStringLiteral("-lock"), true},
      {database + QStringLiteral(".txt"), false},
      {at("Bases/Base-tr.db"), false},
      {at("dir/sub/export.txt"), false},
      {at("no/existe/x.txt"), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path.toStdString());
    EXPECT_EQ(platform::WouldWriteDatabase(c.path, databases), c.refused);
    // An empty message means the target may be written, so it must agree with WouldWriteDatabase
    // in each case.
    const QString message = platform::RefuseDatabaseTarget(c.path, databases);
    EXPECT_EQ(message.isEmpty(), !c.refused);
    if (c.refused) { EXPECT_TRUE(message.contains(QStringLiteral("es la base de datos en uso"))); }
  }
  // A relative spelling, from the database's own folder.
  const QString previous = QDir::currentPath();
  // The current folder belongs to the whole process and has to be put back for later tests. From
  // dir/sub, two steps up reach the temporary folder and then Bases.
  QDir::setCurrent(folder.file(QStringLiteral("dir/sub")));
  EXPECT_TRUE(platform::WouldWriteDatabase(QStringLiteral("../../Bases/Base-cl.db"), databases));
  QDir::setCurrent(previous);
  EXPECT_EQ(Read(database), QByteArray("SQLite format 3"));
}

TEST(FileSafety, RemovingATreeNeverFollowsALink) {
  TempFolder folder;
  const QString outside = folder.file(QStringLiteral("fuera"));
  ASSERT_TRUE(QDir().mkpath(outside + QStringLiteral("/sub")));
  Write(outside + QStringLiteral("/importante.txt"), "datos");
  Write(outside + QStringLiteral("/sub/otro.txt"), "datos");
  const QString tree = folder.file(QStringLiteral("Temp"));
  ASSERT_TRUE(QDir().mkpath(tree + QStringLiteral("/a/b")));
  Write(tree + QStringLiteral("/a/b/x.txt"), "x");
  // One link to a folder and one to a file lie inside the tree. A removal that descended through
  // the first would delete the contents of fuera.
  ASSERT_TRUE(QFile::link(outside, tree + QStringLiteral("/a/carpeta")));
  ASSERT_TRUE(QFile::link(outside + QStringLiteral("/importante.txt"), tree + QStringLiteral("/archivo")));

  EXPECT_TRUE(platform::RemoveTreeNoFollow(tree));
  EXPECT_FALSE(QFileInfo::exists(tree));
  // A link itself, as the tree's root, goes alone.
  ASSERT_TRUE(QFile::link(outside, tree));
  EXPECT_TRUE(platform::RemoveTreeNoFollow(tree));
  // Asks about the link itself, because QFileInfo::exists would answer for its target.
  EXPECT_FALSE(QFileInfo(tree).isSymLink());
  EXPECT_EQ(Read(outside + QStringLiteral("/importante.txt")), QByteArray("datos"));
  EXPECT_EQ(Read(outside + QStringLiteral("/sub/otro.txt")), QByteArray("datos"));
  // A tree that is not there counts as removed, so callers need not test for it first.
  EXPECT_TRUE(platform::RemoveTreeNoFollow(folder.file(QStringLiteral("no-existe"))));
}

TEST(FileSafety, APrivateFolderIsOwnerOnlyFreshAndGoesWithAllItHolds) {
  TempFolder folder;
  QString path;
  {
    platform::PrivateTempFolder first(folder.path());
    platform::PrivateTempFolder second(folder.path());
    ASSERT_TRUE(first.isValid());
    ASSERT_TRUE(second.isValid());
    // Two folders alive under the same parent must have different names, so that neither destroys
    // the other's contents.
    EXPECT_NE(first.path(), second.path());
    EXPECT_TRUE(QFileInfo(first.path()).fileName().startsWith(QLatin1String(platform::kPrivateTempPrefix)));
    EXPECT_EQ(Mode(first.path()), 0700u);
    path = first.path();
    ASSERT_TRUE(QDir().mkpath(first.filePath(QStringLiteral("a/b"))));
    Write(first.filePath(QStringLiteral("a/b/c.db")), "x");
  }
  // Both objects went out of scope above, and their destructors removed the folders with the
  // nested files.
  EXPECT_FALSE(QFileInfo::exists(path));
  EXPECT_TRUE(QDir(folder.path()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
  // The parent is not created on demand: when it is missing the object is invalid, and callers
  // must ask isValid before using the path.
  platform::PrivateTempFolder missing(folder.file(QStringLiteral("no/existe")));
  EXPECT_FALSE(missing.isValid());
}

TEST(FileSafety, StaleWorkFoldersGoAtTheNextStartButLinksAndOtherFoldersStay) {
  TempFolder folder;
  const QString outside = folder.file(QStringLiteral("fuera"));
  ASSERT_TRUE(QDir().mkpath(outside));
  Write(outside + QStringLiteral("/importante.txt"), "datos");
  const QString prefix = QString::fromLatin1(platform::kPrivateTempPrefix);
  ASSERT_TRUE(QDir().mkpath(folder.file(prefix + QStringLiteral("abc123/sub"))));
  Write(folder.file(prefix + QStringLiteral("abc123/sub/Base-cl.db")), "x");
  ASSERT_TRUE(QDir().mkpath(folder.file(prefix + QStringLiteral("zzz999"))));
  ASSERT_TRUE(QFile::link(outside, folder.file(prefix + QStringLiteral("enlace"))));
  ASSERT_TRUE(QDir().mkpath(folder.file(QStringLiteral("Temp"))));
  Write(folder.file(prefix + QStringLiteral("archivo")), "no es carpeta");

  // The two real folders with the prefix are counted, one of them not empty. The link and the
  // plain file share the prefix but are not folders of their own, and Temp lacks the prefix, so
  // these stay.
  EXPECT_EQ(platform::RemoveStaleTempFolders(folder.path()), 2);
  // QDir::Name without IgnoreCase puts capitals before small letters, which is why Temp precedes
  // fuera in the expected list.
  EXPECT_EQ(QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                                          QDir::Name),
            (QStringList{prefix + QStringLiteral("archivo"), prefix + QStringLiteral("enlace"), QStringLiteral("Temp"),
                         QStringLiteral("fuera")}));
  EXPECT_EQ(Read(outside + QStringLiteral("/importante.txt")), QByteArray("datos"));
}

TEST(FileSafety, AnUnpackingBeyondTheCapOrTheFreeSpaceIsRefused) {
  TempFolder folder;
  EXPECT_TRUE(platform::CheckUnpackSize(1000, folder.path()).isEmpty());
  // A folder still to be made is judged by the disk of the nearest one.
  EXPECT_TRUE(platform::CheckUnpackSize(1000, folder.file(QStringLiteral("a/b/c"))).isEmpty());
  // Three megabytes against a cap of two: the refusal quotes the cap, and an empty text would mean
  // acceptance.
  const QString cap = platform::CheckUnpackSize(3 << 20, folder.path(), 2 << 20);
  EXPECT_TRUE(cap.contains(QStringLiteral("más de lo que se admite descomprimir (2 MB)"))) << cap.toStdString();
  // A negative size cannot be a real total and is refused, not treated as small.
  EXPECT_FALSE(platform::CheckUnpackSize(-1, folder.path()).isEmpty());
  // Twice what is free: others' work on the same disk may free some meanwhile.
  const qint64 free = QStorageInfo(folder.path()).bytesAvailable();
  ASSERT_GT(free, 0);
  // The cap is raised to four times the free space so that it cannot refuse first, leaving the
  // disk as the reason.
  const QString disk = platform::CheckUnpackSize(free * 2, folder.path(), free * 4);
  EXPECT_TRUE(disk.contains(QStringLiteral("quedan libres"))) << disk.toStdString();
}

// The kind of file has to be known before reading: opening a pipe without a writer can block, and
// /dev/zero never ends. A link to a regular file is accepted, since its target is what gets read.
TEST(FileSafety, OnlyARegularFileOfSaneSizeIsReadWhole) {
  TempFolder folder;
  const QString text = folder.file(QStringLiteral("bien.txt"));
  Write(text, "linea 1\r\nlinea 2\r\n");
  const QString pipe = folder.file(QStringLiteral("tuberia"));
  ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
  const QString large = folder.file(QStringLiteral("grande.txt"));
  Write(large, QByteArray(2000, 'x'));
  ASSERT_TRUE(QFile::link(text, folder.file(QStringLiteral("enlace.txt"))));

  struct Case {
    QString path;
    QString error;  // a part of the message; empty when read
  };
  const QList<Case> cases{
      {text, {}},
      {folder.file(QStringLiteral("enlace.txt")), {}},
      {pipe, QStringLiteral("no es un archivo común")},
      {QStringLiteral("/dev/zero"), QStringLiteral("no es un archivo común")},
      {folder.path(), QStringLiteral("no es un archivo común")},
      {large, QStringLiteral("es demasiado grande")},
      {folder.file(QStringLiteral("no-existe.txt")), QStringLiteral("No se pudo leer el archivo de prueba")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path.toStdString());
    // Starts with old content to show that a failed read empties the buffer and leaves no stale
    // bytes to be used.
    QByteArray content("antes");
    // The limit of 1000 bytes lies between the short text and the 2000 bytes of the large file.
    // The last argument names the file inside the error message.
    const QString error = platform::ReadRegularFile(c.path, 1000, content, QStringLiteral("el archivo de prueba"));
    if (c.error.isEmpty()) {
      EXPECT_TRUE(error.isEmpty()) << error.toStdString();
      EXPECT_EQ(content, QByteArray("linea 1\r\nlinea 2\r\n"));
    } else {
      EXPECT_TRUE(error.contains(c.error)) << error.toStdString();
      EXPECT_TRUE(content.isEmpty());
    }
  }
}

TEST(FileSafety, AFirstLineIsReadWithABound) {
  TempFolder folder;
  const QString file = folder.file(QStringLiteral("Datos.ift"));
  Write(file, "15/03/24\r\notra");
  EXPECT_EQ(platform::ReadFirstLine(file), QByteArray("15/03/24"));
  Write(file, QByteArray(1 << 20, '7'));
  // The file is one long line without an end, so the bound stops the reading and the first 10
  // bytes are returned.
  EXPECT_EQ(platform::ReadFirstLine(file, 10), QByteArray(10, '7'));
  const QString pipe = folder.file(QStringLiteral("tuberia"));
  ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
  // A pipe gives an empty line at once instead of waiting for a writer, the same result as a
  // missing file.
  EXPECT_TRUE(platform::ReadFirstLine(pipe).isEmpty());
  EXPECT_TRUE(platform::ReadFirstLine(folder.file(QStringLiteral("no-existe"))).isEmpty());
}

TEST(FileSafety, Utf16TextIsToldFromEightBitText) {
  const QString sample = QStringLiteral("Identif  Grasa  Proteína\r\n         1  3.21  3.10\r\n");
  // Takes the code units as they lie in memory, without a byte order mark. The characters are all
  // below U+0100, so one byte of each pair is zero, which the Latin-1 form of the same text does
  // not show.
  QByteArray little(reinterpret_cast<const char*>(sample.utf16()), sample.size() * 2);
  EXPECT_TRUE(platform::LooksLikeUtf16(little));
  EXPECT_TRUE(platform::LooksLikeUtf16(QByteArray("\xFF\xFE", 2) + little));
  // The big-endian mark is enough by itself, with no text behind it.
  EXPECT_TRUE(platform::LooksLikeUtf16(QByteArray("\xFE\xFF", 2)));
  EXPECT_FALSE(platform::LooksLikeUtf16(sample.toLatin1()));
  EXPECT_FALSE(platform::LooksLikeUtf16(QByteArray()));
}

}  // namespace
