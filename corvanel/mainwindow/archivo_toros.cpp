#include "corvanel/mainwindow/archivo_toros.h"

#include <QFile>
#include <QFileInfo>

#include "common/platform/file_safety.h"
#include "corvanel/datafolder/zip_archivo.h"
#include "corvanel/semen/padron_toros.h"

namespace Archivo_Toros {

bool Extraer_Tabla(const QString& archivo, const QString& destino, QString* detalle) {
  Corvanelo::ZipArchivo zip;
  zip.setZipFilename(archivo);
  const bool hecho = zip.UnzipEntry(QLatin1String(kNombre_Tabla), destino, Qt::CaseInsensitive, true) ==
                     Corvanelo::ZipArchivo::kExito;
  if (detalle) *detalle = zip.ErrorDetail();
  return hecho;
}

bool Es_Tabla_DBF(const QString& ruta) { return Padron_Toros::Es_Archivo_Toros(ruta); }

bool Actualizar(const QString& elegido, const QString& carpetaDatos,
                const std::function<void(const QString& tabla)>& importar, QString* detalle) {
  if (detalle) detalle->clear();
  // A work folder made for this update (owner-only, a fresh name), removed
  // with all it holds however the update ends.
  platform::PrivateTempFolder temporal(carpetaDatos);
  if (!temporal.isValid()) return false;
  const QString tabla = temporal.filePath(QLatin1String(kNombre_Tabla));
  bool traida = false;
  if (elegido.endsWith(QLatin1String(".zip"), Qt::CaseSensitive))
    traida = Extraer_Tabla(elegido, tabla, detalle);
  else  // only a regular file: a device or a pipe would never end
    traida = QFileInfo(elegido).isFile() && QFile::copy(elegido, tabla);
  if (!traida || !Es_Tabla_DBF(tabla)) return false;
  importar(tabla);
  return true;
}

}  // namespace Archivo_Toros
