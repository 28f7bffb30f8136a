#pragma once
// The file of a bull-register update, brought into the data folder's Temp
// folder as Temp/Toro.dbf, where the import of the bull register reads it.
// The user chooses either the dBase table itself or a zip file that holds
// it; the zip file is read here, without an outside program, and only its
// table comes out, always as Temp/Toro.dbf whatever folder the archive
// names for it.

#include <QString>
#include <functional>

namespace Archivo_Toros {

// What the user is told when the chosen file cannot be brought in.
inline constexpr char kMensaje_Problema[] = "Hay algún problema con el archivo de toros";
// The name the import reads, in the Temp folder.
inline constexpr char kNombre_Tabla[] = "Toro.dbf";

// Deletes every file in `carpeta`; its sub-folders stay. False when a file
// could not be deleted.
bool Vaciar_Carpeta(const QString& carpeta);

// Writes as `destino` the entry of the zip file `archivo` whose name,
// without the folders the archive gives it, is "Toro.dbf" in any letter
// case (the first one when there are several). False when the archive
// cannot be read, holds no such entry, or the entry cannot be written whole;
// nothing is left at `destino` then.
bool Extraer_Tabla(const QString& archivo, const QString& destino);

// Whether the file opens as a dBase table with the four fields of the
// bull register's update (Padron_Toros::Es_Archivo_Toros).
bool Es_Tabla_DBF(const QString& ruta);

// The update with the file `elegido`: creates the folder `temp` and empties
// it; a name ending ".zip" (exactly so, in small letters) is read as a zip
// file and its table extracted, any other file is copied; the result,
// temp/Toro.dbf, must open as a table; then `importar` runs. Every step is
// checked: false, and `importar` not run, when one failed. `temp` is
// emptied again at the end in every case; an error that `importar` raises
// goes on to the caller after that.
bool Actualizar(const QString& elegido, const QString& temp, const std::function<void()>& importar);

}  // namespace Archivo_Toros
