#pragma once
// The computer that holds the database server leaves network use: the
// server's database comes back into this computer's working file, and the
// server stops sharing it, so that the other computers can no longer
// connect to it (their network-error window then says that the server
// refused them). The server keeps its copy of the database.

#include <QString>

#include "corvanel/datafolder/conexion_servidor.h"
#include "corvanel/datafolder/traspaso_servidor.h"

namespace Retiro_Servidor {

struct Resultado {
  QString error;              // empty when it worked, else what went wrong for the user
  bool sin_conexion = false;  // the server could not be reached at all
  bool traida = false;        // the server's database is in `baseLocal` (also when the error came after)
};

// Brings the server's database of `datos` back into the working file
// `baseLocal`, then keeps it from being shared. In order:
//  1. the database is opened as its owner: as this user when one of the
//     owner's group, else with the server administrator's login, asked for
//     now (Traspaso_Servidor::Abrir_Como_Dueno);
//  2. the database is held for this session alone (dao::HoldDatabase), so
//     that no other computer starts working on it now; refused while
//     another computer is connected (a connection of another process; this
//     process's own do not count). The server lets the hold go when the
//     session ends, however it ends (a lost link, the program killed): no
//     right was taken yet, so every user may connect again;
//  3. one consistent snapshot of the server's database is written into a
//     new file beside `baseLocal`, made from the blank working database
//     `plantilla`, the rows of every table counted on both sides;
//  4. that file is read back: it must pass the integrity check and hold
//     the same rows per table;
//  5. only then it replaces `baseLocal` in one step;
//  6. last, the connect right on the database is taken from every role
//     that has it, in one transaction.
// A failure before 5 leaves `baseLocal` as it was; one at 6 leaves the
// server shared (the file of this computer is then a newer copy of it).
// The server keeps its copy of the database. `avance` is told how far the
// copy of 3 is (Traspaso_Servidor::Exportar_Abierta); when it answers
// false, the copy is given up and nothing changed.
Resultado Traer_Y_Dejar_De_Compartir(const Conexion_Servidor::Datos& datos, const QString& baseLocal,
                                     const QString& plantilla, const Traspaso_Servidor::Avance_Mover& avance = {});

}  // namespace Retiro_Servidor
