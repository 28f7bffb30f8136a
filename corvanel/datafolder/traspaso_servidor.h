#pragma once
// The working database between an SQLite file and the database server of
// network use, through the database layer's copy (dao::CopyDatabase):
// moving this computer's database to the server, exporting a consistent
// snapshot of the server's database into an SQLite file (what a backup
// archives, so that it restores on any computer), and replacing the
// server's database by such a file (a restore). Every table's rows are
// counted on both sides. Each answers an empty text when it worked, or what
// went wrong for the user, in Spanish; nothing is changed on a failure. The
// password comes from the user's password file (Conexion_Servidor).

#include <QMap>
#include <QString>
#include <functional>

#include "common/dao/database.h"
#include "common/dao/server.h"
#include "common/platform/vb_error.h"
#include "corvanel/base/bases.h"
#include "corvanel/datafolder/conexion_servidor.h"

namespace Traspaso_Servidor {

// The tables `servidor` makes from now on belong to the database's owner
// when this user is one of its members (SET ROLE): whether it is.
bool Tomar_Rol_Dueno(dao::Database& servidor);

// The program's users may read and write rows, never change the structure:
// that is the database owner's (a role nobody logs in as, see
// tools/servidor-postgresql.sh). Opens the server's database at `direccion`
// for this computer alone (exclusive) acting as its owner: as the user of
// `direccion` when that user is one of the owner's members (a database set
// up before the owner role was), else as the server's administrator, whose
// login is asked for now (user, suggested kAdministrador, and password;
// never stored). Raises kSin_Permiso when it is not given or is no member
// of the owner, and the errors of a refused connection. Without `soloEste`
// it is opened shared (the caller keeps the others out its own way). The
// login's question says what it is for: `para`, a phrase that follows
// "Para ".
inline constexpr const char* kAdministrador = "corvanelo_admin";
inline constexpr int kSin_Permiso = 3033;
dao::Database Abrir_Como_Dueno(
    dao::ServerAddress direccion, bool soloEste = true,
    const QString& para = QStringLiteral("cambiar la estructura de la base de datos del servidor"));
// The login that acts as the owner of the server's database at `direccion`,
// found as Abrir_Como_Dueno finds it (the administrator's asked for when
// the user of `direccion` is no member of the owner): `direccion` with that
// login. The connection it was checked on goes to `abierta` when given
// (acting as the owner), else is closed.
dao::ServerAddress Login_Dueno(dao::ServerAddress direccion, bool soloEste, const QString& para,
                               dao::Database* abierta = nullptr);

// The programs recorded as open on other computers and not connected
// (dao::SessionsAway), joined by ", ", each named as Equipos_Conectados
// names a computer but with since when its program recorded itself: "pcb
// (usuario beto, instalación c68ee321537b, programa abierto desde las
// 10:42)"; an empty name as "(sin nombre)", an unknown user or installation
// (a record of an earlier version) as "desconocido"/"desconocida". Two
// programs of one name are two entries.
QString Equipos_De(const std::vector<dao::OtherSession>& sesiones);

// For a refusal while other computers use the server's database at
// `direccion`: " Equipos conectados: " and the program's sessions that have
// it open, each as its computer (as the session names itself,
// dao::ApplicationName) with what tells it from another of the same name:
// the user, the installation and since when it is connected, e.g. "pcb
// (usuario beto, instalación c68ee321537b, conectado desde las 10:42)";
// and "."; empty when none can be told. The sessions of this program
// itself are no other computer's.
QString Equipos_Conectados(const dao::ServerAddress& direccion);
QString Equipos_Conectados(const std::vector<dao::OtherSession>& sesiones);

// What a run-time error of the database layer on the server of `datos`
// means for the user, with the advice of `ventana`.
QString Mensaje(const vb::RuntimeError& e, const Conexion_Servidor::Datos& datos, Conexion_Servidor::Ventana ventana);

// Copies every table of the SQLite file `baseLocal` (with its rows and the
// next autonumbers) into the server's empty database, opened for this
// computer alone, in one transaction. Refused when the server's database
// already holds tables. The file is left as it was. `avance` is told, as
// the copy goes, the table under way, the rows copied so far and the rows
// of the file; when it answers false the move is given up and the server
// left as it was.
using Avance_Mover = std::function<bool(const QString& tabla, qint64 filas, qint64 total)>;
QString Mover_A_Servidor(const QString& baseLocal, const Conexion_Servidor::Datos& datos,
                         const Avance_Mover& avance = {});

// Takes every table out of the server's database again (what a move put
// there, when the wizard that made it is cancelled), for this computer
// alone: refused while another computer uses it.
QString Quitar_De_Servidor(const Conexion_Servidor::Datos& datos);

// The file beside the working database `baseLocal` into which the
// server's database is written, to take the working database's place
// ("No usar en red") or to be archived by a backup.
QString Ruta_Copia(const QString& baseLocal);
// Removes the copy `copia` with what SQLite and the database layer leave
// beside it (its journal, its lock file): what a copy cut short left is
// never taken for a database, nor its journal rolled into a new copy made
// under the same name. A copy is made only while the session works, so
// the next start removes whatever one that was killed left.
void Quitar_Copia(const QString& copia);

// Writes the server's database, as one consistent snapshot, into a new
// SQLite file `destino` made from the blank working database `plantilla`
// (its structure): the rows of every table, and the next autonumbers. The
// rows are read in one read-only snapshot (Database::BeginSnapshot), which
// does not stop the other computers' writes. `avance` as for Exportar_Abierta.
QString Exportar_Servidor(const Conexion_Servidor::Datos& datos, const QString& plantilla, const QString& destino,
                          const Avance_Mover& avance = {});
// The same over the connection `abierta` to the server's database of
// `datos` when given (else one of its own); a failure's message gives the
// advice of `ventana`, and the rows copied of each table (by its name in
// lower case) go to `filas` when given. `avance` is told how far the copy
// is, as for Mover_A_Servidor (the total is the rows of the snapshot);
// when it answers false the copy is given up and `destino` removed. What a
// copy cut short left at `destino` is removed first (Quitar_Copia), and
// again with what this one leaves when it fails.
QString Exportar_Abierta(dao::Database* abierta, const Conexion_Servidor::Datos& datos, const QString& plantilla,
                         const QString& destino, Conexion_Servidor::Ventana ventana,
                         QMap<QString, qint64>* filas = nullptr, const Avance_Mover& avance = {});

// Replaces the server's database by the SQLite file `copia`, in one
// transaction. Refused while another computer uses the server's database
// (it is opened for this computer alone), with the message of
// Rechazo_Restaurar. The copy runs as a wait on the network does (aside on
// the window thread of a program with a wait window, which keeps answering,
// and whose "Cancelar" gives it up: the server's database as it was; once
// the copy's COMMIT is sent "Cancelar" no longer applies).
// `progreso` is told, on the calling thread, the rows copied so far, as
// they go, and the rows of the file. *guardada, when given, says whether
// the copy was stored on the server: then a message says why its check
// could not end.
QString Restaurar_En_Servidor(const QString& copia, const Conexion_Servidor::Datos& datos,
                              const std::function<void(qint64 filas, qint64 total)>& progreso = {},
                              bool* guardada = nullptr);

// Why a restore on the server of `datos` is refused now: other computers
// use its database (named, as Equipos_Conectados names them); empty while
// none does, or when the server cannot be asked (the restore, which opens
// the database for this computer alone, then says why). Asked before a
// restore reads its archive, so that the user is not refused only after
// that; the restore itself is refused all the same when a computer has
// connected since.
QString Rechazo_Restaurar(const Conexion_Servidor::Datos& datos);

// The computers whose program is recorded as having the server's database
// of `datos` open but has not connected again since (the server restarted,
// or the program ended without closing), as Equipos_De names them; empty
// when there are none or the server cannot be asked.
QString Equipos_Ausentes(const Conexion_Servidor::Datos& datos);

// Whether the user goes on with work that changes the server's database
// under the programs recorded on the computers `equipos` (Equipos_De) that
// have not connected again: `efecto` says what the work does to them, and
// `pregunta` asks whether to go on.
bool Seguir_Sin_Ausentes(const QString& equipos, const QString& efecto, const QString& pregunta);

// The structure version the server's database records, read as the start
// reads it (CL_Rutinas::Leer_Version_Registrada): damaged when the row holds
// no version; no row also when the database has no settings table yet or
// cannot be reached (the start's own check then says why).
CL_Rutinas::Version_Registrada Version_Base_Servidor(const Conexion_Servidor::Datos& datos);

// Rows per table of the server's database and of an SQLite file (checks,
// tests); empty when it cannot be read.
QMap<QString, qint64> Filas_Servidor(const Conexion_Servidor::Datos& datos);
QMap<QString, qint64> Filas_Archivo(const QString& ruta);

}  // namespace Traspaso_Servidor
