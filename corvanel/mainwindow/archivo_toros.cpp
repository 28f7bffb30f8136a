#include "corvanel/mainwindow/archivo_toros.h"

#include <shapefil.h>
#include <zip.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <array>
#include <memory>

namespace Archivo_Toros {
namespace {

// The name of an archive entry without the folders before it.
QString Nombre_Sin_Carpetas(const QString& entrada) {
  const qsizetype barra = std::max(entrada.lastIndexOf(u'/'), entrada.lastIndexOf(u'\\'));
  return entrada.mid(barra + 1);
}

struct Cerrar_Zip {
  void operator()(zip_t* z) const { zip_discard(z); }
};
struct Cerrar_Entrada {
  void operator()(zip_file_t* f) const { zip_fclose(f); }
};

// Copies the open entry into `destino`, checking its full length.
bool Copiar_Entrada(zip_file_t* entrada, zip_uint64_t largo, const QString& destino) {
  QFile salida(destino);
  if (!salida.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  std::array<char, 64 * 1024> bloque{};
  zip_uint64_t escritos = 0;
  for (;;) {
    const zip_int64_t leidos = zip_fread(entrada, bloque.data(), bloque.size());
    if (leidos < 0) return false;
    if (leidos == 0) break;
    if (salida.write(bloque.data(), leidos) != leidos) return false;
    escritos += static_cast<zip_uint64_t>(leidos);
  }
  return escritos == largo && salida.flush();
}

}  // namespace

bool Vaciar_Carpeta(const QString& carpeta) {
  QDir dir(carpeta);
  bool todos = true;
  for (const QString& nombre : dir.entryList(QDir::Files | QDir::Hidden | QDir::System))
    todos = dir.remove(nombre) && todos;
  return todos;
}

bool Extraer_Tabla(const QString& archivo, const QString& destino) {
  int error = 0;
  std::unique_ptr<zip_t, Cerrar_Zip> zip(zip_open(QFile::encodeName(archivo).constData(), ZIP_RDONLY, &error));
  if (!zip) return false;
  const zip_int64_t entradas = zip_get_num_entries(zip.get(), 0);
  for (zip_int64_t i = 0; i < entradas; ++i) {
    const auto indice = static_cast<zip_uint64_t>(i);
    const char* nombre = zip_get_name(zip.get(), indice, ZIP_FL_ENC_GUESS);
    if (!nombre || Nombre_Sin_Carpetas(QString::fromUtf8(nombre)).compare(QLatin1String(kNombre_Tabla),
                                                                           Qt::CaseInsensitive) != 0)
      continue;
    zip_stat_t datos;
    zip_stat_init(&datos);
    if (zip_stat_index(zip.get(), indice, 0, &datos) != 0 || !(datos.valid & ZIP_STAT_SIZE)) return false;
    std::unique_ptr<zip_file_t, Cerrar_Entrada> entrada(zip_fopen_index(zip.get(), indice, 0));
    const bool copiada = entrada && Copiar_Entrada(entrada.get(), datos.size, destino);
    if (!copiada) QFile::remove(destino);
    return copiada;
  }
  return false;
}

bool Es_Tabla_DBF(const QString& ruta) {
  DBFHandle tabla = DBFOpen(QFile::encodeName(ruta).constData(), "rb");
  if (!tabla) return false;
  DBFClose(tabla);
  return true;
}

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
