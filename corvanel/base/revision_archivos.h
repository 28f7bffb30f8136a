#pragma once
// Checks of the data folder and the database files made at the start of a
// session, before anything is written there: whether this user can write
// them, and whether a database file is whole. A file found damaged here is
// never opened for writing, repaired or replaced: the user is told which
// file it is and that a backup restores the data.

#include <QString>
#include <functional>

namespace Funciones {

// Whether this user can write `ruta`: make and remove files in a folder,
// read and change a file. Unset, the file system answers for the user the
// program runs as; tests set it to see a folder or file that cannot be
// written (they run as a user who may write anywhere).
inline std::function<bool(const QString& ruta)> Gancho_Escritura;
bool Se_Puede_Escribir(const QString& ruta);

// What keeps the program from writing its data: the data folder (on a
// file system served by a user process, such as a gvfs or sshfs mount,
// where the databases can neither be locked nor safely written; missing
// and impossible to create, or not writable), its Bases folder, or a
// database file there that cannot be read and written. Empty when nothing
// does; otherwise the message for the user, in Spanish: what is wrong, the
// folder or file, and what to do.
QString Problema_Escritura_Datos();

// What a database file holds, judged from its size and header without
// opening it: whole (as far as can be seen), empty (0 bytes), cut short
// (shorter than its header says, or not whole pages), or no database at
// all. A file with a rollback journal beside it counts as whole: the engine
// puts it back together when it opens it. A file that cannot be read counts
// as whole too (its opening reports it).
enum class Estado_Archivo_Base { Completo, Vacio, Incompleto, No_Es_Base, Ilegible };
Estado_Archivo_Base Revisar_Archivo_Base(const QString& ruta);
// The same, and for a file that looks whole, an opening for reading only:
// Ilegible when the engine cannot read it (3343).
Estado_Archivo_Base Revisar_Archivo_Base_Abriendo(const QString& ruta);

// The lines that follow the damaged-file message: what is wrong with the
// file, its path, that it was left as it was, and that restoring the last
// backup brings the data back.
QString Detalle_Archivo_Danado(const QString& ruta, Estado_Archivo_Base estado);

}  // namespace Funciones
