#pragma once
// The network use of the data folder: sharing it with the other computers,
// withdrawing the share, and finding a server's shared data folder for a
// network client.
//
// Not written yet: each routine only says on standard error that the
// network use is not available and does nothing else; the share routines
// answer 50 (not supported), Obtener_Path_Red answers "no".

#include <QString>

namespace MRed {

// Shares `carpeta` under `nombreRecurso` on `servidor` (0 = this computer).
// 0 when it worked, the system's error number otherwise.
long Agregar_Recurso_Red(const QString& nombreRecurso, const QString& carpeta, const QString& comentario,
                         const QString& contrasena, long servidor, long permisos, long tipo, long maximoUsuarios);

// Removes the share `nombreRecurso` of `servidor`; with `quitarAcceso` the
// access that the sharing granted on the folder is withdrawn first.
long Eliminar_Recurso_Red(const QString& nombreRecurso, long servidor, bool quitarAcceso);

// For a network client: the server's shared data folder once it can be
// reached, or "no" when the data of this computer is to be used.
QString Obtener_Path_Red();

}  // namespace MRed
