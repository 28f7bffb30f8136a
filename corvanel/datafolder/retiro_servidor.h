#pragma once
// The computer that holds the database server leaves network use: the
// server's database comes back into this computer's working file, and the
// server stops sharing it, so that the other computers can no longer
// connect to it (their network-error window then says that the server
// refused them). The server keeps its copy of the database.

#include <QString>

#include "corvanel/datafolder/conexion_servidor.h"

namespace Retiro_Servidor {

struct Resultado {
  QString error;              // empty when it worked, else what went wrong for the user
  bool sin_conexion = false;  // the server could not be reached at all
};

// Brings the server's database of `datos` back into the working file
// `baseLocal`, then keeps it from being shared. In order:
//  1. the connect right on the database is taken from every role that has
//     it (the program's group), so that no computer may start working on
//     it now; a user who cannot do that (not one of the group that owns
//     the database) is told to ask the administrator;
//  2. refused while another program works on the database (a connection
//     of another process; this process's own do not count); the right is
//     then given back;
//  3. one consistent snapshot of the server's database is written into a
//     new file beside `baseLocal`, made from the blank working database
//     `plantilla`, the rows of every table counted on both sides;
//  4. that file is read back: it must pass the integrity check and hold
//     the same rows per table;
//  5. only then it replaces `baseLocal` in one step.
// Any failure gives the right back and leaves `baseLocal` as it was.
Resultado Traer_Y_Dejar_De_Compartir(const Conexion_Servidor::Datos& datos, const QString& baseLocal,
                                     const QString& plantilla);

}  // namespace Retiro_Servidor
