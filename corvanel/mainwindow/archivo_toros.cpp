#include "corvanel/mainwindow/archivo_toros.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "corvanel/datafolder/zip_archivo.h"
#include "corvanel/semen/padron_toros.h"

namespace Archivo_Toros {

bool Vaciar_Carpeta(const QString& carpeta) {
  QDir dir(carpeta);
  bool todos = true;
  for (const QString& nombre : dir.entryList(QDir::Files | QDir::Hidden | QDir::System))
    todos = dir.remove(nombre) && todos;
  return todos;
}

bool Extraer_Tabla(const QString& archivo, const QString& destino) {
  Corvanelo::ZipArchivo zip;
  zip.setZipFilename(archivo);
  return zip.UnzipEntry(QLatin1String(kNombre_Tabla), destino, Qt::CaseInsensitive, true) ==
         Corvanelo::ZipArchivo::kExito;
}

bool Es_Tabla_DBF(const QString& ruta) { return Padron_Toros::Es_Archivo_Toros(ruta); }

bool Actualizar(const QString& elegido, const QString& temp, const std::function<void()>& importar) {
  // Temp is emptied on the way out, however the update ends.
  struct Al_Salir {
    QString carpeta;
    ~Al_Salir() { Vaciar_Carpeta(carpeta); }
  } vaciar{temp};

  if (!QDir().mkpath(temp) || !Vaciar_Carpeta(temp)) return false;
  const QString tabla = QDir(temp).filePath(QLatin1String(kNombre_Tabla));
  const bool traida = elegido.endsWith(QLatin1String(".zip"), Qt::CaseSensitive) ? Extraer_Tabla(elegido, tabla)
                                                                                  : QFile::copy(elegido, tabla);
  if (!traida || !Es_Tabla_DBF(tabla)) return false;
  importar();
  return true;
}

}  // namespace Archivo_Toros
