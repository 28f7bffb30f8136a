/*
 * Writes, unpacks, tests and lists zip archives with libzip, turning its errors into the class's
 * result codes. Zip registers each readable file as a callback source, and the data is read and
 * compressed only inside zip_close, while Leer_Fuente reports the bytes that pass. The reading
 * methods open the archive through Abrir_Para_Leer; Unzip and UnzipEntry write through Extraer,
 * which, like TestZipFile, pulls the data with Leer_Entrada. lastPercent_ and errorDetail_ belong
 * to the current run, so one object should run one operation at a time.
 */
#include "corvanel/datafolder/zip_archivo.h"

#include <zip.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <cerrno>
#include <ctime>
#include <utility>
#include <sys/stat.h>
#include <cstdio>
#include <limits>
#include <memory>
#include <vector>

#include "common/platform/file_copy.h"

namespace Corvanelo {
namespace {

// Discarding drops pending changes without writing them, so a return from Zip before za.release()
// leaves the archive on disk as it was.
struct CerrarZip {
  void operator()(zip_t* za) const {
    if (za) zip_discard(za);
  }
};
using ZipAbierto = std::unique_ptr<zip_t, CerrarZip>;

QByteArray Nativo(const QString& path) { return QFile::encodeName(path); }

// The code for an archive libzip could not open for reading.
int Codigo_Apertura(int error) {
  switch (error) {
    case ZIP_ER_NOZIP:
      return ZipArchivo::kNoEsZip;
    case ZIP_ER_INCONS:
    case ZIP_ER_READ:
    case ZIP_ER_SEEK:
    case ZIP_ER_EOF:
      return ZipArchivo::kErrorLectura;
    case ZIP_ER_MEMORY:
      return ZipArchivo::kSinMemoria;
    default:
      return ZipArchivo::kNoSeAbreArchivo;
  }
}

// Opens an existing archive to read it; nothing with `codigo` set when it
// cannot be.
ZipAbierto Abrir_Para_Leer(const QString& ruta, int& codigo) {
  codigo = ZipArchivo::kExito;
  if (!QFileInfo(ruta).isFile()) {
    codigo = ZipArchivo::kNoSeAbreArchivo;
    return nullptr;
  }
  int error = 0;
  zip_t* za = zip_open(Nativo(ruta).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
  if (!za) codigo = Codigo_Apertura(error);
  return ZipAbierto(za);
}

// A file as libzip reads it into an archive, telling `leidos` of each block
// read: the archive's progress counts the files' bytes (libzip's own counts
// the compressed bytes against the file's size, and stops far short of the
// end).
struct Fuente_Archivo {
  // Kept as encoded bytes because fopen runs long after Fuente has returned.
  QByteArray ruta;
  zip_uint64_t tamano = 0;
  time_t modificado = 0;
  std::FILE* abierto = nullptr;
  zip_error_t error{};
  std::function<void(qint64)> leidos;
};

// libzip drives the source through these commands. A failure stores its reason in f->error and
// answers -1; libzip then fetches the reason with ZIP_SOURCE_ERROR.
zip_int64_t Leer_Fuente(void* estado, void* datos, zip_uint64_t largo, zip_source_cmd_t orden) {
  auto* f = static_cast<Fuente_Archivo*>(estado);
  switch (orden) {
    case ZIP_SOURCE_OPEN:
      f->abierto = std::fopen(f->ruta.constData(), "rb");
      if (!f->abierto) {
        zip_error_set(&f->error, ZIP_ER_OPEN, errno);
        return -1;
      }
      return 0;
    case ZIP_SOURCE_READ: {
      const size_t n = std::fread(datos, 1, largo, f->abierto);
      // A short read that brought data is handed on as it is. Zero bytes without an error mean the
      // end of the file.
      if (n == 0 && std::ferror(f->abierto)) {
        zip_error_set(&f->error, ZIP_ER_READ, errno);
        return -1;
      }
      f->leidos(static_cast<qint64>(n));
      return static_cast<zip_int64_t>(n);
    }
    case ZIP_SOURCE_CLOSE:
      // Set to null so that ZIP_SOURCE_FREE does not close the same handle again.
      if (f->abierto) std::fclose(std::exchange(f->abierto, nullptr));
      return 0;
    case ZIP_SOURCE_STAT: {
      if (largo < sizeof(zip_stat_t)) {
        zip_error_set(&f->error, ZIP_ER_INVAL, 0);
        return -1;
      }
      auto* st = static_cast<zip_stat_t*>(datos);
      zip_stat_init(st);
      st->size = f->tamano;
      st->mtime = f->modificado;
      st->valid |= ZIP_STAT_SIZE | ZIP_STAT_MTIME;
      return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_ERROR:
      return zip_error_to_data(&f->error, datos, largo);
    // The last command a source receives: the state made by Fuente ends here, and nothing may
    // touch f afterwards.
    case ZIP_SOURCE_FREE:
      if (f->abierto) std::fclose(f->abierto);
      zip_error_fini(&f->error);
      delete f;
      return 0;
    case ZIP_SOURCE_SUPPORTS:
      return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                            ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
    default:
      zip_error_set(&f->error, ZIP_ER_OPNOTSUPP, 0);
      return -1;
  }
}

// The source of the file `ruta` of `info` for `za`; nothing when it cannot
// be made.
zip_source_t* Fuente(zip_t* za, const QString& ruta, const QFileInfo& info, std::function<void(qint64)> leidos) {
  auto* f = new Fuente_Archivo;
  f->ruta = Nativo(ruta);
  f->tamano = static_cast<zip_uint64_t>(info.size());
  f->modificado = static_cast<time_t>(info.lastModified().toSecsSinceEpoch());
  f->leidos = std::move(leidos);
  zip_error_init(&f->error);
  zip_source_t* fuente = zip_source_function(za, &Leer_Fuente, f);
  // Without a source no ZIP_SOURCE_FREE will come, so the state is released by hand.
  if (!fuente) {
    zip_error_fini(&f->error);
    delete f;
  }
  return fuente;
}

QString Nombre_Entrada(zip_t* za, zip_uint64_t i) {
  // libzip guesses the encoding of names not marked as UTF-8 and gives UTF-8 back. A null name
  // becomes an empty string, which NombreEntradaSeguro refuses.
  const char* nombre = zip_get_name(za, i, ZIP_FL_ENC_GUESS);
  return nombre ? QString::fromUtf8(nombre) : QString();
}

}  // namespace

// Splits on both separators, so "a\..\b" is caught just as "a/../b" is. One final "/" is forgiven:
// "a/" passes, while "a//" leaves an empty part and is refused.
bool ZipArchivo::NombreEntradaSeguro(const QString& name) {
  if (name.isEmpty() || name.startsWith(QLatin1Char('/')) || name.startsWith(QLatin1Char('\\'))) return false;
  if (name.size() >= 2 && name[1] == QLatin1Char(':')) return false;  // a drive
  if (name.contains(QChar(0))) return false;
  QString resto = name;
  if (resto.endsWith(QLatin1Char('/'))) resto.chop(1);  // a folder entry
  for (const QString& parte : resto.split(QRegularExpression(QStringLiteral("[/\\\\]")))) {
    if (parte.isEmpty() || parte == u"." || parte == u"..") return false;
  }
  return true;
}

// files_ and entries_ are parallel lists and must grow together. The base folder is applied now,
// so changing it later does not move files already added. With base "/datos", "sub/../a.txt" is
// read from "/datos/sub/../a.txt" and stored as "a.txt"; an absolute "/x/b.db" is stored as
// "b.db".
void ZipArchivo::AddFilesToProcess(const QString& file, const QString& entryName) {
  const QFileInfo info(file);
  QString ruta = info.isAbsolute() ? file : QDir(basePath_).filePath(file);
  QString entrada = entryName;
  if (entrada.isEmpty()) entrada = info.isAbsolute() ? info.fileName() : QDir::cleanPath(file);
  files_ << ruta;
  entries_ << entrada;
}

// Reports only a change of whole percent: with a total of 200, 50 bytes give 25, and 51 give 25
// again and stay silent. A total of zero or less counts as 100, which also avoids dividing by
// zero.
void ZipArchivo::Informar_Avance(qint64 hecho, qint64 total) {
  const int porcentaje = total > 0 ? static_cast<int>(std::clamp<qint64>(hecho * 100 / total, 0, 100)) : 100;
  if (porcentaje == lastPercent_) return;
  lastPercent_ = porcentaje;
  if (GlobalStatus) GlobalStatus(porcentaje);
}

int ZipArchivo::Zip() {
  // -1 is no percentage, so the first report of a run gets through even when it equals the last
  // one of the run before.
  lastPercent_ = -1;
  if (files_.isEmpty()) return kNadaQueHacer;
  const QFileInfo archivo(zipFilename_);
  if (!archivo.absoluteDir().exists() || archivo.isDir()) return kNoSeAbreArchivo;
  const bool existia = archivo.exists();
  int error = 0;
  ZipAbierto za(zip_open(Nativo(zipFilename_).constData(), ZIP_CREATE, &error));
  // A file that is there but cannot be taken as an archive gives 510; one that cannot be opened or
  // created gives 503.
  if (!za) return existia && error != ZIP_ER_OPEN ? kNoSeActualiza : kNoSeAbreArchivo;

  bool omitidos = false, agregados = false;
  qint64 total = 0, hecho = 0;
  // Holds total and hecho by reference, so both must live until zip_close has read the sources.
  // The loop below has finished adding to total by then.
  const auto leidos = [this, &total, &hecho](qint64 n) { Informar_Avance(hecho += n, total); };
  for (int i = 0; i < files_.size(); ++i) {
    QFile prueba(files_[i]);
    const QFileInfo info(files_[i]);
    zip_source_t* fuente = nullptr;
    // Opened once as a trial because libzip opens the sources only in zip_close, where one
    // unreadable file would fail the whole archive instead of being skipped.
    if (info.isFile() && prueba.open(QIODevice::ReadOnly)) {
      prueba.close();
      fuente = Fuente(za.get(), files_[i], info, leidos);
      if (fuente) total += info.size();
    }
    zip_int64_t indice = -1;
    if (fuente) {
      indice = zip_file_add(za.get(), entries_[i].toUtf8().constData(), fuente, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8);
      // zip_file_add takes the source over only when it succeeds; after a failure it is still the
      // caller's to free.
      if (indice < 0) zip_source_free(fuente);
    }
    if (indice < 0) {
      omitidos = true;
      if (SkippingFile) SkippingFile(entries_[i]);
      continue;
    }
    zip_set_file_compression(za.get(), static_cast<zip_uint64_t>(indice), ZIP_CM_DEFLATE, 0);
    agregados = true;
  }
  if (!agregados) return kArchivosOmitidos;

  Informar_Avance(0, total);
  if (Cancel)
    zip_register_cancel_callback_with_state(
        za.get(), [](zip_t*, void* yo) { return static_cast<ZipArchivo*>(yo)->Cancel() ? 1 : 0; }, nullptr, this);
  int cerrado = 0;
  {
    // libzip gives a new archive the umask's permissions; with a mode asked
    // for, it is written owner-only and given that mode once complete.
    const mode_t mascara = archiveMode_ != 0 ? ::umask(077) : 0;
    cerrado = zip_close(za.get());
    if (archiveMode_ != 0) ::umask(mascara);
  }
  // After a failed zip_close the archive is still open and the deleter discards it. After a
  // successful one libzip has already freed it, so za must be released below or it would be freed
  // twice.
  if (cerrado != 0) {
    const int e = zip_error_code_zip(zip_get_error(za.get()));
    switch (e) {
      case ZIP_ER_CANCELLED:
        return kCanceladoUsuario;
      case ZIP_ER_TMPOPEN:
        return kNoSeCreaTemporal;
      case ZIP_ER_RENAME:
        return kErrorMoverTemporal;
      case ZIP_ER_MEMORY:
        return kSinMemoria;
      case ZIP_ER_OPEN:
      case ZIP_ER_READ:
        return kArchivosOmitidos;  // a file that went away meanwhile
      default:
        return kErrorEscritura;
    }
  }
  za.release();  // closed
  if (archiveMode_ != 0 && ::chmod(Nativo(zipFilename_).constData(), archiveMode_) != 0) return kErrorEscritura;
  // The file's data goes first, then the folder, so that the new name is made lasting as well.
  platform::SyncToDisk(zipFilename_, false);
  platform::SyncToDisk(archivo.absolutePath(), true);
  return omitidos ? kArchivosOmitidos : kExito;
}

namespace {

// Reads the entry `i` of `za` through, handing each block to `bloque`
// (false when it could not take it). 0, 505 when the entry cannot be read
// whole (damaged data, a wrong CRC), 507 when a block was not taken.
int Leer_Entrada(zip_t* za, zip_uint64_t i, const std::function<bool(const char*, qint64)>& tomar) {
  // The deleter covers the early returns. The normal end closes through release() instead, so that
  // the result of zip_fclose can be checked.
  std::unique_ptr<zip_file_t, int (*)(zip_file_t*)> entrada(zip_fopen_index(za, i, 0), &zip_fclose);
  if (!entrada) return ZipArchivo::kErrorLectura;
  std::vector<char> bloque(1 << 16);
  for (;;) {
    // libzip compares the CRC when it reaches the end of the data, so an entry counts as whole
    // only if it is read until 0 comes back.
    const zip_int64_t leidos = zip_fread(entrada.get(), bloque.data(), bloque.size());
    if (leidos < 0) return ZipArchivo::kErrorLectura;
    if (leidos == 0) break;
    if (!tomar(bloque.data(), leidos)) return ZipArchivo::kErrorEscritura;
  }
  return zip_fclose(entrada.release()) == 0 ? ZipArchivo::kExito : ZipArchivo::kErrorLectura;
}

// Writes the entry `i` of `za` into `destino`, telling `avance` of every
// block (false: the work is given up, 518); an entry giving more than its
// declared `tamano` bytes is cut off there as damaged. Otherwise the code
// as Leer_Entrada's. The file is made new, with the mode of the program's
// new files in its folder (within the user's umask): a file that was there
// goes first, so that no mode of its stays.
int Extraer(zip_t* za, zip_uint64_t i, qint64 tamano, const QString& destino,
            const std::function<bool(qint64)>& avance) {
  QFile salida(destino);
  QFile::remove(destino);
  const unsigned modo = platform::NewFileMode(QFileInfo(destino).absolutePath());
  // Only the group's bits are taken from modo: 0660 gives read and write to owner and group, while
  // 0644 ends as 0640.
  QFileDevice::Permissions permisos = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
  if (modo & S_IRGRP) permisos |= QFileDevice::ReadGroup;
  if (modo & S_IWGRP) permisos |= QFileDevice::WriteGroup;
  // NewOnly fails if something has taken the name since the removal, a link included, instead of
  // writing through it.
  if (!salida.open(QIODevice::WriteOnly | QIODevice::NewOnly, permisos)) return ZipArchivo::kErrorEscritura;
  qint64 escritos = 0;
  bool excedida = false, cancelada = false;
  const int codigo = Leer_Entrada(za, i, [&](const char* datos, qint64 largo) {
    escritos += largo;
    // Checked before writing, so the file never passes its declared size. With 100000 declared, a
    // first block of 65536 is written; a second of 65536 would make 131072 and is refused. An
    // undeclared size, -1, refuses the first block.
    if (escritos > tamano) {
      excedida = true;
      return false;
    }
    if (salida.write(datos, largo) != largo) return false;
    cancelada = !avance(largo);
    return !cancelada;
  });
  // Leer_Entrada answers 507 for any refused block, so the flags are looked at first to tell 505
  // and 518 apart from a failed write.
  if (excedida) return ZipArchivo::kErrorLectura;
  if (cancelada) return ZipArchivo::kCanceladoUsuario;
  if (codigo != ZipArchivo::kExito) return codigo;
  // Flushing here brings out a write error, such as a full disk, that the destructor could not
  // report.
  return salida.flush() ? ZipArchivo::kExito : ZipArchivo::kErrorEscritura;
}

// The size an entry declares; -1 when it declares none (or an absurd one).
qint64 Tamano(zip_t* za, zip_uint64_t i) {
  zip_stat_t st;
  zip_stat_init(&st);
  if (zip_stat_index(za, i, 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE) ||
      st.size > static_cast<zip_uint64_t>(std::numeric_limits<qint64>::max() / 4))
    return -1;
  return static_cast<qint64>(st.size);
}

}  // namespace

bool ZipArchivo::Seguir() const { return !Cancel || !Cancel(); }

bool ZipArchivo::Cabe(qint64 bytes, const QString& folder) {
  errorDetail_ = platform::CheckUnpackSize(bytes, folder, maxUnpacked_);
  return errorDetail_.isEmpty();
}

// Works in two passes: the first checks the names and adds up the declared sizes, the second
// writes. Extraer holds each entry to its declared size, so what is written cannot pass the total
// that Cabe accepted.
int ZipArchivo::Unzip() {
  lastPercent_ = -1;
  errorDetail_.clear();
  int codigo = kExito;
  ZipAbierto za = Abrir_Para_Leer(zipFilename_, codigo);
  if (!za) return codigo;
  const zip_int64_t cantidad = zip_get_num_entries(za.get(), 0);
  const QString carpeta = QDir::cleanPath(QDir(unzipToFolder_).absolutePath());
  // Every name is looked at before anything is written.
  QStringList destinos;
  std::vector<qint64> tamanos;
  qint64 total = 0;
  for (zip_int64_t i = 0; i < cantidad; ++i) {
    const QString nombre = Nombre_Entrada(za.get(), i);
    if (!NombreEntradaSeguro(nombre)) return kEntradaInsegura;
    const QString destino = QDir::cleanPath(carpeta + QLatin1Char('/') + nombre);
    // The slash keeps sibling folders out: "/a/bc" starts with "/a/b" but not with "/a/b/".
    if (!destino.startsWith(carpeta + QLatin1Char('/'))) return kEntradaInsegura;
    // cleanPath strips the final slash, which the second pass needs to tell folders from files.
    destinos << (nombre.endsWith(QLatin1Char('/')) ? destino + QLatin1Char('/') : destino);
    const qint64 tamano = Tamano(za.get(), i);
    tamanos.push_back(tamano);
    // One undeclared size makes the sum unknown for good: sizes 10, -1, 20 give totals 10, -1, -1.
    total = tamano < 0 || total < 0 ? -1 : total + tamano;
  }
  if (!Cabe(total, carpeta)) return kDemasiadoGrande;
  if (!QDir().mkpath(carpeta)) return kErrorEscritura;
  // A link already in the folder must not lead a file out of it.
  const QString raiz = QFileInfo(carpeta).canonicalFilePath() + QLatin1Char('/');
  auto dentro = [&](const QString& subcarpeta) {
    // canonicalFilePath resolves links and is empty for a path that does not exist, so the folder
    // has to be made before this is asked.
    return (QFileInfo(subcarpeta).canonicalFilePath() + QLatin1Char('/')).startsWith(raiz);
  };
  qint64 hecho = 0;
  Informar_Avance(0, total);
  for (zip_int64_t i = 0; i < cantidad; ++i) {
    const QString& destino = destinos[i];
    if (destino.endsWith(QLatin1Char('/'))) {
      if (!QDir().mkpath(destino)) return kErrorEscritura;
      if (!dentro(destino)) return kEntradaInsegura;
      continue;
    }
    const QString padre = QFileInfo(destino).absolutePath();
    if (!QDir().mkpath(padre)) return kErrorEscritura;
    if (!dentro(padre)) return kEntradaInsegura;
    codigo = Extraer(za.get(), i, tamanos[static_cast<size_t>(i)], destino, [&](qint64 n) {
      Informar_Avance(hecho += n, total);
      return Seguir();
    });
    if (codigo != kExito) return codigo;
  }
  Informar_Avance(total, total);
  return kExito;
}

int ZipArchivo::UnzipEntry(const QString& entryName, const QString& destination, Qt::CaseSensitivity cs,
                           bool ignoreFolders) {
  lastPercent_ = -1;
  errorDetail_.clear();
  int codigo = kExito;
  ZipAbierto za = Abrir_Para_Leer(zipFilename_, codigo);
  if (!za) return codigo;
  const zip_int64_t cantidad = zip_get_num_entries(za.get(), 0);
  for (zip_int64_t i = 0; i < cantidad; ++i) {
    QString nombre = Nombre_Entrada(za.get(), i);
    // Without a separator both searches give -1 and mid(0) keeps the whole name; "a/b\c.txt" gives
    // "c.txt".
    if (ignoreFolders) nombre = nombre.mid(std::max(nombre.lastIndexOf(u'/'), nombre.lastIndexOf(u'\\')) + 1);
    if (nombre.compare(entryName, cs) != 0) continue;
    const qint64 total = Tamano(za.get(), i);
    if (!Cabe(total, QFileInfo(destination).absolutePath())) return kDemasiadoGrande;
    qint64 hecho = 0;
    const QString parcial = destination + QStringLiteral(".parcial");
    codigo = Extraer(za.get(), i, total, parcial, [&](qint64 n) {
      Informar_Avance(hecho += n, total);
      return Seguir();
    });
    // Extraer has closed the file by now. It is synced before the rename so that the final name
    // does not point at data still on its way to disk; the rename replaces a file already there in
    // one step.
    if (codigo == kExito && (!platform::SyncToDisk(parcial, false) ||
                             std::rename(Nativo(parcial).constData(), Nativo(destination).constData()) != 0))
      codigo = kErrorEscritura;
    // After a failure the destination keeps whatever it held before.
    if (codigo != kExito) QFile::remove(parcial);
    return codigo;
  }
  return kNadaQueHacer;
}

int ZipArchivo::TestZipFile() {
  lastPercent_ = -1;
  int codigo = kExito;
  ZipAbierto za = Abrir_Para_Leer(zipFilename_, codigo);
  if (!za) return codigo;
  const zip_int64_t cantidad = zip_get_num_entries(za.get(), 0);
  if (cantidad <= 0) return kArchivoVacio;
  for (zip_int64_t i = 0; i < cantidad; ++i) {
    codigo = Leer_Entrada(za.get(), i, [&](const char*, qint64) { return Seguir(); });
    // Asked before codigo is looked at, because a block refused by Seguir comes back as 507.
    // Cancel must therefore keep answering true once it has done so.
    if (!Seguir()) return kCanceladoUsuario;
    if (codigo != kExito) return codigo;
  }
  return kExito;
}

int ZipArchivo::GetZipContents(QStringList& names) {
  names.clear();
  int codigo = kExito;
  ZipAbierto za = Abrir_Para_Leer(zipFilename_, codigo);
  if (!za) return codigo;
  const zip_int64_t cantidad = zip_get_num_entries(za.get(), 0);
  // Names are listed unchecked, so a caller that builds paths from them has to pass them through
  // NombreEntradaSeguro first.
  for (zip_int64_t i = 0; i < cantidad; ++i) names << Nombre_Entrada(za.get(), i);
  return cantidad > 0 ? kExito : kArchivoVacio;
}

QString ZipArchivo::GetErrorDescription(int kind, int code) {
  if (kind != 0) return {};
  switch (code) {
    case kExito:
      return QStringLiteral("La operación se realizó correctamente.");
    case kArchivoVacio:
      return QStringLiteral("El archivo comprimido está vacío.");
    case kErrorPosicion:
      return QStringLiteral("No se pudo ubicar una posición dentro del archivo comprimido.");
    case kFinInesperado:
      return QStringLiteral("El archivo comprimido termina antes de lo esperado.");
    case kNoSeAbreArchivo:
      return QStringLiteral("No se pudo abrir o crear el archivo comprimido.");
    case kNoSeCreaTemporal:
      return QStringLiteral("No se pudo crear el archivo temporal.");
    case kErrorLectura:
      return QStringLiteral("Error al leer el archivo comprimido: está dañado o incompleto.");
    case kErrorEscrituraTemporal:
      return QStringLiteral("Error al escribir el archivo temporal.");
    case kErrorEscritura:
      return QStringLiteral("Error al escribir un archivo: verifique el espacio libre y los permisos de la carpeta.");
    case kErrorMoverTemporal:
      return QStringLiteral("No se pudo reemplazar el archivo comprimido por el nuevo.");
    case kNadaQueHacer:
      return QStringLiteral("No hay archivos que procesar.");
    case kNoSeActualiza:
      return QStringLiteral("El archivo comprimido existente no se puede actualizar.");
    case kSinMemoria:
      return QStringLiteral("No hay memoria suficiente.");
    case kDiscoCancelado:
      return QStringLiteral("Se canceló el pedido de disco.");
    case kCanceladoUsuario:
      return QStringLiteral("El usuario canceló la operación.");
    case kNoEsZip:
      return QStringLiteral("El archivo no es un archivo comprimido zip.");
    case kAdvertencias:
      return QStringLiteral("La operación terminó con advertencias.");
    case kArchivosOmitidos:
      return QStringLiteral("Algunos archivos no se pudieron procesar y se omitieron.");
    case kDiscoNoVacioCancelado:
      return QStringLiteral("Se canceló la operación porque el disco no está vacío.");
    case kEntradaInsegura:
      return QStringLiteral("El archivo comprimido contiene una ruta no permitida (fuera de la carpeta de destino); "
                            "no se extrajo nada.");
    case kDemasiadoGrande:
      return QStringLiteral("El contenido del archivo comprimido es más grande de lo que se admite descomprimir o que "
                            "el espacio libre del disco; no se extrajo nada.");
    case kErrorInterno:
    // A code without a text of its own ends here with its number: 512 gives "código 512".
    default:
      return QStringLiteral("Error interno del componente de compresión (código %1).").arg(code);
  }
}

}  // namespace Corvanelo
