#pragma once
// The file of a bull-register update, brought as Toro.dbf into a work
// folder made for the update inside the data folder (owner-only, a fresh
// name, removed afterwards without following links), where the import of
// the bull register reads it. The user chooses either the dBase table
// itself or a zip file that holds it; the zip file is read here, without an
// outside program, and only its table comes out, always as Toro.dbf
// whatever folder the archive names for it.

#include <QString>
#include <functional>

namespace Archivo_Toros {

// What the user is told when the chosen file cannot be brought in.
inline constexpr char kMensaje_Problema[] = "Hay algún problema con el archivo de toros";
// The name the import reads, in the Temp folder.
inline constexpr char kNombre_Tabla[] = "Toro.dbf";

// Writes as `destino` the entry of the zip file `archivo` whose name,
// without the folders the archive gives it, is "Toro.dbf" in any letter
// case (the first one when there are several). False when the archive
// cannot be read, holds no such entry, would unpack beyond the cap or the
// free space (`detalle` then gets the Spanish reason), or the entry cannot
// be written whole; nothing is left at `destino` then.
bool Extraer_Tabla(const QString& archivo, const QString& destino, QString* detalle = nullptr);

// Whether the file opens as a dBase table with the four fields of the
// bull register's update (Padron_Toros::Es_Archivo_Toros).
bool Es_Tabla_DBF(const QString& ruta);

// The update with the file `elegido`: a work folder is made in
// `carpetaDatos`; a name ending ".zip" (exactly so, in small letters) is
// read as a zip file and its table extracted, any other regular file is
// copied; the result, Toro.dbf in the work folder, must open as a table;
// then `importar` runs on it. Every step is checked: false, and `importar`
// not run, when one failed (`detalle`, when given, gets the reason of a
// refused size). The work folder is removed at the end in every case; an
// error that `importar` raises goes on to the caller after that.
bool Actualizar(const QString& elegido, const QString& carpetaDatos,
                const std::function<void(const QString& tabla)>& importar, QString* detalle = nullptr);

}  // namespace Archivo_Toros
