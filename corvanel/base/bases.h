#pragma once
// The two databases of the program and their files: the working database
// Bases/Base-cl.db, which holds everything the user enters, and the bull
// register Bases/Base-tr.db, both under the data folder; the blank templates
// BDBlanco.db and Bdtoros.db beside the executables. This module opens the
// process-wide connections, checks the working database at the start of a
// session (repairing it by compaction when it is damaged), renumbers early
// version numbers, and compacts it on demand.
//
// There is no database password: the files are protected by their
// permissions (owner read and write).

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <vector>

#include "common/dao/database.h"

// The engine's default workspace, set by CL_Rutinas::Abrir_Bases.
inline dao::Workspace* Espacio_Trabajo = nullptr;
// The open working database and bull register, from the session load to its
// unload; every table access of the entry, list and registry windows goes
// through them. Nothing until CL_Rutinas::Abrir_Bases.
inline dao::Database Base_Datos;
inline dao::Database Base_Toros;
// The full path of the working database, set by the session load (to
// Funciones::Ruta_Base_Trabajo()) before CL_Rutinas::Abrir_Bases runs.
inline QString Ruta_Base_Datos;

namespace Funciones {

// The files, "/"-joined: the data folder's Bases/Base-cl.db and
// Bases/Base-tr.db, and the templates in the program folder.
inline constexpr char kArchivo_Base_Trabajo[] = "Base-cl.db";
inline constexpr char kArchivo_Base_Toros[] = "Base-tr.db";
inline constexpr char kArchivo_Plantilla_Trabajo[] = "BDBlanco.db";
inline constexpr char kArchivo_Plantilla_Toros[] = "Bdtoros.db";
QString Carpeta_Bases();  // the data folder's Bases
// The working database the session works on: the server's address text
// ("postgresql://…") while it works on a database server, otherwise the
// file Ruta_Archivo_Base_Trabajo. Every opening of the working database
// takes this.
QString Ruta_Base_Trabajo();
// This computer's working file, Bases/Base-cl.db; in network use it stays
// as the copy kept when the database moved to the server.
QString Ruta_Archivo_Base_Trabajo();
// Network use: the working database is the server's at this address text
// (as dao::ServerAddressText writes it), from the network check of the
// start on; an empty text goes back to this computer's file.
void Fijar_Base_Servidor(const QString& direccion);
// Whether the working database is kept by a database server. What only a
// file has (the file checks at the start, compaction, repair, copies of
// the file) does not apply then: the server keeps its files itself.
bool Base_En_Servidor();
QString Ruta_Base_Toros();
QString Ruta_Plantilla_Trabajo();
QString Ruta_Plantilla_Toros();

}  // namespace Funciones

namespace CL_Rutinas {

// Opens Ruta_Base_Datos into Base_Datos and the bull register into
// Base_Toros (shared, read and write), in the default workspace. No error
// handling: an error goes to the caller, and when the working database
// fails the bull register is not opened. Open connections are replaced.
void Abrir_Bases();

// Gives a working database made by an earlier build the fields its
// structure has gained since: the autonumber Id of ListadosPersonalesCampos
// (numbering the rows it holds) with its Categoria and TipoOpciones. A
// database that has them is left as it is. Abrir_Bases runs it.
void Completar_Estructura(dao::Database& base);

// The start-of-session check of the working database, on a connection of
// its own that it closes before returning (the shared handles are not
// touched). A damaged file (one the engine cannot read as a database, or
// whose quick integrity check fails) is repaired by compaction and opened
// again;
// a settings table that cannot be read is repaired likewise and read again.
// Sets `Error_Base` when the database could not be opened, repaired or read
// (with the messages of the main window's check), and otherwise
// `Version_Base` from the row "Versión de Base de datos" (1.00, and the row
// added with 1, when it is missing). A version row that cannot be read
// (Null, bytes, a text that is no version) is damage: `Error_Base` is set and
// the damage told, into *detalle when given, else in a message. Nothing
// reaches the caller.
void VerSituacionBase(bool& Error_Base, double& Version_Base, QString* detalle = nullptr);

// What a working database records of the version of its structure, in the
// settings row "Versión de Base de datos" (Valores_Configuracion): a short
// number (up to three digits, a decimal comma or point and up to four more).
// Anything else another program left there (Null, bytes, another text) is
// damage: no version is ever guessed from it.
struct Version_Registrada {
  enum class Estado { Sin_Fila, Danada, Legible };
  Estado estado = Estado::Sin_Fila;
  double version = 0;  // when Legible
};
// The version row of the settings rows `configuracion` (a result set over
// every row of Valores_Configuracion), which is left on that row when there
// is one. The first row of that name counts, as everywhere it is read.
Version_Registrada Version_De(dao::Recordset& configuracion);
// The same read from `base`, which must hold the settings table (else the
// layer's 3078).
Version_Registrada Leer_Version_Registrada(dao::Database& base);
// What the user is told of a version row that cannot be read (the row and
// its table named, and that nothing is opened or updated on a guess).
QString Mensaje_Version_Danada();
// What the user is told of a database newer than this program.
QString Mensaje_Version_Mas_Nueva();

// What a computer is told when the working database on the server is held
// by another computer alone (an update of its structure or a restore).
QString Mensaje_Servidor_Ocupado();

// Renumbers the early version numbers 1.2 and 1.3 into 1.12 and 1.13 in the
// version row, and sets `Version_Base` to the new number. An unexpected file
// or a missing version row shows its message and ends the program; a
// missing settings table shows its message and leaves everything as it was.
void Corregir_Version_Base(double& Version_Base);

// Compacts the working database while the program runs (nothing to do on a
// database server, which reclaims space itself): closes Base_Datos
// (and every result set on it), compacts the file, and opens both shared
// connections again (Abrir_Bases). When the compaction fails (another copy
// of the program has the file open, say) the file is left as it was, the
// connections are opened again all the same, and the compaction's error is
// raised to the caller.
void Compactar_Base();

// Rebuilds the working database by compaction (it must be closed by this
// program); on a database server it raises 3251 saying that it does not
// apply. The copy replaces the file only once it is complete and
// checked; a failure leaves the file as it was and raises its error.
// `antesDeReemplazar` sees the finished copy before it replaces the file.
void Reparar_Base(const std::function<void(const QString& copia)>& antesDeReemplazar = {});

// Adds `filas` (each the values of `columnas`, in their order, bound) to
// `tabla` of `base` in a few statements of many rows each, not one per row
// (a round trip each on a server). The caller opens the transaction.
void Insertar_Filas(dao::Database& base, const QString& tabla, const QStringList& columnas,
                    const std::vector<QVariantList>& filas);

}  // namespace CL_Rutinas
