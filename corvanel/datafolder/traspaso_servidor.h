#pragma once
// The working database between an SQLite file and the database server of
// network use: moving this computer's database to the server, exporting a
// consistent snapshot of the server's database into an SQLite file (what a
// backup archives, so that it restores on any computer), and replacing the
// server's database by such a file (a restore). Each runs in one
// transaction of the server under the program's exclusive lock, and checks
// every table's row count; each answers an empty text when it worked, or
// what went wrong for the user, in Spanish. Nothing is changed on a
// failure: the server's transaction is rolled back and a file being
// written is removed.
//
// On the server each table keeps its name, its columns in order and its
// key: whole numbers as bigint, numbers with decimals as double precision,
// binary data as bytea, everything else (texts, days, times) as text, as
// the file stores it; an autonumber is an identity column whose next value
// follows the file's (numbers are never reused). The tables belong to the
// database's owner (the group of the program's users) when the user is a
// member of it, so that every user of the program may work on them.

#include <QMap>
#include <QString>

#include "corvanel/datafolder/conexion_servidor.h"

namespace Traspaso_Servidor {

// The key of the program's exclusive lock on the server (an advisory
// lock): held by a move, a restore and a structure update for their
// transaction.
constexpr qint64 kClaveBloqueo = 0x436f7276616e656cLL;

// Copies every table of the SQLite file `baseLocal` (with its rows and the
// next autonumbers) into the server's empty database. Refused when the
// server's database already holds tables. The file is left as it was.
QString Mover_A_Servidor(const QString& baseLocal, const Conexion_Servidor::Datos& datos,
                         const QString& contrasena = QString());

// Writes the server's database, as one consistent snapshot, into a new
// SQLite file `destino` made from the blank working database `plantilla`
// (its structure): the rows of every table both have, in the columns both
// have, and the next autonumbers.
QString Exportar_Servidor(const Conexion_Servidor::Datos& datos, const QString& contrasena, const QString& plantilla,
                          const QString& destino);

// Replaces the server's database by the SQLite file `copia`, in one
// transaction. Refused while another computer (another copy of the
// program, or any other connection) uses the server's database: the
// message names them.
QString Restaurar_En_Servidor(const QString& copia, const Conexion_Servidor::Datos& datos,
                              const QString& contrasena = QString());

// Rows per table of the server's database and of an SQLite file (checks,
// tests); empty when it cannot be read.
QMap<QString, qint64> Filas_Servidor(const Conexion_Servidor::Datos& datos, const QString& contrasena = QString());
QMap<QString, qint64> Filas_Archivo(const QString& ruta);

}  // namespace Traspaso_Servidor
