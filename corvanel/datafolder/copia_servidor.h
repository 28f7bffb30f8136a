#pragma once
// The backup and the restore while the session works on a database server:
// the archive holds, as always, an SQLite working database ("Base-cl.db"),
// made from a consistent snapshot of the server's database, so that it
// restores on any computer; a restore replaces the server's database.

#include <QString>
#include <functional>

#include "corvanel/datafolder/conexion_servidor.h"

namespace Copia_Servidor {

// Whether the session works on a database server: a connection is active
// and the session's working database is the server's
// (Funciones::Base_En_Servidor).
bool En_Servidor();

// Writes the snapshot of the server's database of `datos` into a file beside
// the working database and hands it to `grabar` (which writes the archive
// and answers its result code); the file is removed afterwards. Raises a
// run-time error (3343) with the reason when the snapshot cannot be made.
// `avance` is told how far the reading is (Traspaso_Servidor::Avance_Mover;
// false gives it up). It blocks while the server answers: off the window
// thread it may run anywhere.
int Grabar_Instantanea(
    const Conexion_Servidor::Datos& datos, const std::function<int(const QString& copia)>& grabar,
    const std::function<bool(const QString& tabla, qint64 filas, qint64 total)>& avance = {});

// Replaces the server's database by the checked copy; empty when it
// worked, else why not. `progreso` is told the share of the copy's rows
// written so far (0 to 100) each time it grows; the copy runs aside while
// the windows keep answering, under the wait window whose "Cancelar" gives
// it up (Traspaso_Servidor::Restaurar_En_Servidor).
// *guardada, when given: Restaurar_En_Servidor's.
QString Restaurar(const QString& copia, const std::function<void(int porcentaje)>& progreso = {},
                  bool* guardada = nullptr);

// Why a restore on the server would be refused now: other computers use
// its database (the message names them); empty while none does or the
// server cannot be asked (Traspaso_Servidor::Rechazo_Restaurar).
QString Rechazo_Restaurar();

// Whether the user goes on with a restore on the server while programs
// are recorded as having its database open on computers that have not
// connected again (Traspaso_Servidor::Equipos_Ausentes): asked, naming
// them; true when there are none.
bool Seguir_Sin_Ausentes();

// What the server says of its database, for the reasons of a restore that
// hold only while the database is missing.
enum class Estado_Base {
  Presente,     // it exists and holds every table of the blank working database
  Falta,        // no such database, or tables of the program are missing
  Sin_Conexion, // the server cannot be asked (its message in *error)
};
Estado_Base Estado(QString* error);

}  // namespace Copia_Servidor
