#include "common/platform/file_system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include <QFile>
#include <QFileInfo>
#include <QStringList>

namespace platform {
namespace {

// Mount points escape blanks, tabs, new lines and backslashes as "\ooo".
QString Sin_Escapes(const QString& texto) {
  QString resultado;
  for (qsizetype i = 0; i < texto.size(); ++i) {
    if (texto[i] == u'\\' && i + 3 < texto.size()) {
      bool ok = false;
      const int codigo = texto.mid(i + 1, 3).toInt(&ok, 8);
      if (ok && codigo >= 0 && codigo < 256) {
        resultado += QChar(codigo);
        i += 3;
        continue;
      }
    }
    resultado += texto[i];
  }
  return resultado;
}

bool Debajo_De(const QString& ruta, const QString& punto) {
  if (punto == QLatin1String("/")) return ruta.startsWith(u'/');
  return ruta == punto || ruta.startsWith(punto + u'/');
}

// The nearest folder of `ruta` that exists, links resolved.
QString Ruta_Existente(const QString& ruta) {
  QFileInfo info(ruta);
  for (int vueltas = 0; vueltas < 4096 && !info.exists(); ++vueltas) {
    const QString padre = info.absolutePath();
    if (padre == info.absoluteFilePath()) return {};
    info = QFileInfo(padre);
  }
  return info.canonicalFilePath();
}

}  // namespace

QString FileSystemTypeIn(const QString& mountinfo, const QString& rutaCanonica) {
  // "36 35 98:0 /mnt1 /mnt2 rw,noatime master:1 - ext3 /dev/root rw,errors=continue":
  // the mount point is field 5; the type follows the lone "-".
  QString tipo;
  qsizetype largo = -1;
  for (const QString& linea : mountinfo.split(u'\n', Qt::SkipEmptyParts)) {
    const QStringList campos = linea.split(u' ', Qt::SkipEmptyParts);
    const qsizetype guion = campos.indexOf(QStringLiteral("-"));
    if (campos.size() < 5 || guion < 5 || guion + 1 >= campos.size()) continue;
    const QString punto = Sin_Escapes(campos[4]);
    // Later lines mount over earlier ones at the same point.
    if (Debajo_De(rutaCanonica, punto) && punto.size() >= largo) {
      largo = punto.size();
      tipo = campos[guion + 1];
    }
  }
  return tipo;
}

QString FileSystemType(const QString& ruta) {
  if (FileSystemTypeHook) return FileSystemTypeHook(ruta);
  const QString real = Ruta_Existente(ruta);
  if (real.isEmpty()) return {};
  QFile tabla(QStringLiteral("/proc/self/mountinfo"));
  if (!tabla.open(QIODevice::ReadOnly)) return {};
  return FileSystemTypeIn(QString::fromUtf8(tabla.readAll()), real);
}

bool IsUserSpaceFileSystem(const QString& tipo) {
  return tipo == QLatin1String("fuse") || tipo.startsWith(QLatin1String("fuse."));
}

namespace {

// Whether bytes of a path read back the same through their text.
bool ReadsBack(const QByteArray& bytes) { return QFile::encodeName(QFile::decodeName(bytes)) == bytes; }

}  // namespace

QString PathFromBytes(const QByteArray& bytes) {
  const QString decoded = QFile::decodeName(bytes);
  if (ReadsBack(bytes)) return decoded;
  const qsizetype slash = bytes.lastIndexOf('/');
  const QByteArray folder = slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : bytes.left(slash);
  const QByteArray name = bytes.mid(slash + 1);
  if (name.isEmpty() || !ReadsBack(name)) return decoded;
  const int fd = ::open(folder.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return decoded;
  struct stat file {};
  if (::fstatat(fd, name.constData(), &file, 0) != 0) {
    ::close(fd);
    return decoded;
  }
  // Kept open: the path goes through it as long as the program runs.
  return QStringLiteral("/proc/self/fd/%1/").arg(fd) + QFile::decodeName(name);
}

QString CanonicalPathThatReaches(const QString& ruta) {
  char* resolved = ::realpath(QFile::encodeName(ruta).constData(), nullptr);
  if (!resolved) return QFileInfo(ruta).canonicalFilePath();
  const QByteArray bytes(resolved);
  ::free(resolved);
  return ReadsBack(bytes) ? QFile::decodeName(bytes) : QFileInfo(ruta).absoluteFilePath();
}

}  // namespace platform
