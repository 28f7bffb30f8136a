/*
 * Walks a folder tree and gives each entry a fixed mode, stopping at the first failure; entries
 * already changed stay changed.
 */
#include "corvanel/datafolder/cNTFSPermissions.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "common/platform/run_program.h"

namespace {

// The status of a file system that changes no bits.
constexpr long kModosNoSoportados = 50;

}  // namespace

long cNTFSPermissions::SetFolderPermissions(const QString& carpeta, bool remove, const QString& grupo) {
  if (!FolderExists(carpeta)) return 4;
  const struct group* g = ::getgrnam(grupo.toLocal8Bit().constData());
  // Looked up for closing too, so remove also needs an existing group.
  if (!g) return -1;
  return SetPermissions(carpeta, remove, g->gr_gid);
}

bool cNTFSPermissions::FolderExists(const QString& ruta) { return QFileInfo(ruta).isDir(); }

long cNTFSPermissions::SetPermissions(const QString& carpeta, bool remove, unsigned gid) {
  QStringList rutas{carpeta};
  QDirIterator recorrido(carpeta, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                         QDirIterator::Subdirectories);
  while (recorrido.hasNext()) rutas << recorrido.next();
  for (const QString& ruta : rutas) {
    const QByteArray nombre = QFile::encodeName(ruta);
    struct stat st = {};
    if (::lstat(nombre.constData(), &st) != 0) return errno;
    // A link's target may lie outside the tree.
    if (S_ISLNK(st.st_mode)) continue;
    const bool esCarpeta = S_ISDIR(st.st_mode);
    const unsigned modo = remove ? (esCarpeta ? 0700u : 0600u) : (esCarpeta ? 02770u : 0660u);
    // Group before mode, since changing the group can clear the setgid bit. Owner -1 leaves the
    // owner as it is; closing keeps the group, whose bits become zero.
    if (!remove && st.st_gid != gid && ::lchown(nombre.constData(), static_cast<uid_t>(-1), gid) != 0) return errno;
    if (const int error = platform::ChangeFileMode(ruta, modo)) return error;
    if (::lstat(nombre.constData(), &st) != 0) return errno;
    // Read back because a file system may accept the change yet ignore it: 0770 where 02770 was
    // asked gives 50.
    if ((st.st_mode & 07777) != modo) return kModosNoSoportados;
  }
  return 0;
}
