/*
 * Decides at start-up whether the data can be written and whether a database file is whole,
 * reading but not changing anything. Problema_Escritura_Datos goes from the outside in, from file
 * system to data folder, Bases folder and database files, and returns the message for the first
 * obstacle. Revisar_Archivo_Base judges a file by its size and SQLite header;
 * Revisar_Archivo_Base_Abriendo adds a read-only opening for files that pass.
 * Detalle_Archivo_Danado turns the resulting state into text for the user.
 */
#include "corvanel/base/revision_archivos.h"

#include <fcntl.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include "common/dao/database.h"
#include "common/platform/file_system.h"
#include "common/platform/vb_error.h"
#include "corvanel/base/bases.h"
#include "corvanel/base/carpeta_datos.h"

namespace Funciones {
namespace {

// The SQLite header is 100 bytes long; every field read below lies inside it.
constexpr qsizetype kLargoEncabezado = 100;

QString Mensaje_Carpeta(const QString& carpeta) {
  return QStringLiteral(
             "El programa no puede escribir en su carpeta de datos:\n\n%1\n\nAllí guarda sus bases de datos, y sin "
             "poder escribir en ella no puede funcionar. No se modificó ningún archivo. Pida a quien administra esta "
             "computadora que le dé permiso de escritura en esa carpeta (o que la cree, si no existe) y vuelva a "
             "abrir el programa.")
      .arg(QDir::toNativeSeparators(carpeta));
}

QString Mensaje_Archivo(const QString& archivo) {
  return QStringLiteral(
             "El programa no puede escribir en el archivo de su base de datos:\n\n%1\n\nSin poder leerlo y "
             "escribirlo no puede funcionar. No se modificó ningún archivo. Pida a quien administra esta computadora "
             "que le dé permiso de lectura y escritura sobre ese archivo y vuelva a abrir el programa.")
      .arg(QDir::toNativeSeparators(archivo));
}

// Both values go into one arg call, which substitutes them in a single pass, so a percent sign and
// digit inside the first value cannot be taken for the place of the second.
QString Mensaje_Sistema_Remoto(const QString& carpeta, const QString& tipo) {
  return QStringLiteral(
             "La carpeta de datos del programa está en un sistema de archivos montado a través de la red o de un "
             "programa (%1):\n\n%2\n\nAllí las bases de datos no se pueden bloquear ni escribir con seguridad: "
             "dos equipos podrían modificarlas a la vez y dañarlas, o el programa solo podría abrirlas para lectura. "
             "No se abrió ni se modificó ningún archivo.\n\nUse una carpeta de datos en el disco de este equipo. "
             "Para trabajar en red con varios equipos sobre los mismos datos, instale el servidor de bases de datos "
             "en el equipo servidor y configure cada equipo con el asistente de configuración de red.")
      .arg(tipo, QDir::toNativeSeparators(carpeta));
}

// The nearest folder of `ruta` that exists (itself when it does); empty
// when none does.
QString Carpeta_Existente(const QString& ruta) {
  // Climbs one folder at a time: for /a/b/c where only /a exists, it tries /a/b and then stops at
  // /a.
  QFileInfo info(ruta);
  while (!info.exists()) {
    const QString padre = info.absolutePath();
    // The root is its own parent; without this test a path with no existing ancestor would loop
    // forever.
    if (padre == info.absoluteFilePath()) return {};
    info = QFileInfo(padre);
  }
  return info.absoluteFilePath();
}

}  // namespace

bool Se_Puede_Escribir(const QString& ruta) {
  if (Gancho_Escritura) return Gancho_Escritura(ruta);
  // Creating or removing entries in a folder takes write and search permission together, while a
  // database file must be both read and written. A missing path is tested as a file and fails.
  const int modo = QFileInfo(ruta).isDir() ? (W_OK | X_OK) : (R_OK | W_OK);
  // AT_EACCESS asks for the effective user and group, the ones that count when a file is really
  // opened; plain access() would test the real ones.
  return ::faccessat(AT_FDCWD, QFile::encodeName(ruta).constData(), modo, AT_EACCESS) == 0;
}

QString Problema_Escritura_Datos() {
  const QString datos = Carpeta_Datos();
  // Checked first: such a folder may well answer that it can be written.
  const QString tipo = platform::FileSystemType(datos);
  if (platform::IsUserSpaceFileSystem(tipo)) return Mensaje_Sistema_Remoto(datos, tipo);
  if (!QFileInfo(datos).isDir()) {
    // It is made when the databases are placed: the folder above must take it.
    const QString existente = Carpeta_Existente(datos);
    // The nearest existing ancestor may turn out to be a regular file, in which no folder can be
    // created. The message still names the data folder, the one the user has to obtain.
    if (existente.isEmpty() || !QFileInfo(existente).isDir() || !Se_Puede_Escribir(existente))
      return Mensaje_Carpeta(datos);
    // With no data folder there is no Bases folder or database inside it to check.
    return {};
  }
  if (!Se_Puede_Escribir(datos)) return Mensaje_Carpeta(datos);
  const QString bases = Carpeta_Bases();
  // A missing Bases folder is no obstacle, because the data folder above it has just been found
  // writable.
  if (QFileInfo(bases).isDir() && !Se_Puede_Escribir(bases)) return Mensaje_Carpeta(bases);
  for (const QString& archivo : {Ruta_Base_Trabajo(), Ruta_Base_Toros()}) {
    // A database that does not exist yet is skipped, as a first session has none.
    if (QFileInfo(archivo).isFile() && !Se_Puede_Escribir(archivo)) return Mensaje_Archivo(archivo);
  }
  return {};
}

Estado_Archivo_Base Revisar_Archivo_Base(const QString& ruta) {
  QFile archivo(ruta);
  const qint64 largo = archivo.size();
  if (largo == 0) return Estado_Archivo_Base::Vacio;
  if (!archivo.open(QIODevice::ReadOnly)) return Estado_Archivo_Base::Completo;
  const QByteArray encabezado = archivo.read(kLargoEncabezado);
  archivo.close();

  static const QByteArray kFirma("SQLite format 3\0", 16);
  // The signature is 16 bytes including its final zero, hence the explicit length above; built
  // from the bare literal, the array would stop at 15.
  if (!encabezado.startsWith(kFirma)) {
    // A file shorter than the signature that agrees with it as far as it goes was cut short: the
    // six bytes "SQLite" give Incompleto, while "Hello" gives No_Es_Base.
    return encabezado.size() < kFirma.size() && kFirma.startsWith(encabezado) ? Estado_Archivo_Base::Incompleto
                                                                             : Estado_Archivo_Base::No_Es_Base;
  }
  if (encabezado.size() < kLargoEncabezado) return Estado_Archivo_Base::Incompleto;
  const auto* h = reinterpret_cast<const uchar*>(encabezado.constData());
  const quint32 valorPagina = qFromBigEndian<quint16>(h + 16);
  // The page size is stored in two bytes, which cannot hold 65536, so the format writes 1 for it.
  const qint64 pagina = valorPagina == 1 ? 65536 : valorPagina;
  // A valid page size is a power of two from 512 to 65536. The mask test checks this: 4096 & 4095
  // is 0, but 5000 & 4999 is not.
  if (pagina < 512 || pagina > 65536 || (pagina & (pagina - 1)) != 0) return Estado_Archivo_Base::No_Es_Base;

  // Tested after the signature and page size, so a journal does not make a foreign file pass, but
  // before the length, which an interrupted transaction may have left out of step with the header.
  if (QFileInfo::exists(ruta + QStringLiteral("-journal"))) return Estado_Archivo_Base::Completo;
  const quint32 paginas = qFromBigEndian<quint32>(h + 28);
  // The page count at offset 28 holds only if the change counter at 24 equals the one at 92,
  // recorded when the count was written. Old SQLite writers do not update the count, leaving the
  // two unequal.
  const bool paginasVigentes = paginas > 0 && qFromBigEndian<quint32>(h + 24) == qFromBigEndian<quint32>(h + 92);
  // With a valid count of 10 pages of 4096, anything under 40960 bytes is cut short, and a longer
  // file passes. Without one, the file must hold at least one page and only whole pages: 10000
  // bytes leave a remainder of 1808 and give Incompleto. The product is computed in 64 bits.
  if (paginasVigentes ? largo < paginas * pagina : (largo < pagina || largo % pagina != 0))
    return Estado_Archivo_Base::Incompleto;
  return Estado_Archivo_Base::Completo;
}

Estado_Archivo_Base Revisar_Archivo_Base_Abriendo(const QString& ruta) {
  const Estado_Archivo_Base estado = Revisar_Archivo_Base(ruta);
  if (estado != Estado_Archivo_Base::Completo) return estado;
  try {
    dao::DefaultWorkspace().OpenDatabase(ruta, false, true).Close();
  } catch (const vb::RuntimeError& e) {
    // Other errors, such as a lock, say nothing about the contents, so the file still counts as
    // Completo.
    if (e.Number() == vb::err::NotADatabase) return Estado_Archivo_Base::Ilegible;
  }
  return Estado_Archivo_Base::Completo;
}

QString Detalle_Archivo_Danado(const QString& ruta, Estado_Archivo_Base estado) {
  QString que;
  switch (estado) {
    case Estado_Archivo_Base::Vacio: que = QStringLiteral("El archivo está vacío (0 bytes):"); break;
    case Estado_Archivo_Base::Incompleto: que = QStringLiteral("El archivo está incompleto (cortado):"); break;
    case Estado_Archivo_Base::No_Es_Base: que = QStringLiteral("El archivo no es una base de datos del programa:"); break;
    case Estado_Archivo_Base::Ilegible:
    // Completo shares the text of Ilegible, so a caller that met damage the checks did not see
    // still gets a sentence.
    case Estado_Archivo_Base::Completo: que = QStringLiteral("El archivo está dañado y no se puede leer:"); break;
  }
  return que + QStringLiteral("\n%1\n\nNo se modificó. Para volver a trabajar con sus datos, restaure la última copia "
                              "de seguridad (backup).")
                   .arg(QDir::toNativeSeparators(ruta));
}

}  // namespace Funciones
