#pragma once
// Process-wide state of the table export program and its start-up helpers:
// the command line, the database it reads, and the end of the program when
// an error reaches no handler.

#include <QString>
#include <QStringList>
#include <functional>

#include "common/dao/database.h"
#include "common/platform/vb_error.h"

namespace Trasvasa {

// The program's title: the caption of its message boxes and the name under
// which a running copy is found.
inline constexpr char kTitulo[] = "Trasvasa";

namespace ModuloExportadorBase {

// Full path of the database file.
extern QString Ruta_Base;
// The database, open for reading only until the program ends.
extern dao::Database Base_Origen;

// What the program needs before it opens a database server, as every
// program of the project does: the check of the server's certificate
// against the one recorded for the server (none recorded, or another: the
// server is told nothing), and the window of its waits on the network,
// which keeps its windows answering and offers "Cancelar".
void Preparar_Servidores();

// Opens Ruta_Base into Base_Origen for reading only: the program never
// writes to the database. Raises the layer's errors (3024 no file, 3343 not
// a database …).
void Abrir_Base_Datos();
// Closes Base_Origen when it is open.
void Cerrar_Base();

// The name a running copy listens under.
QString Nombre_Instancia();

// Shows an error that reached no handler, with its number and description,
// then ends the program.
void Terminar_Con_Error(const vb::RuntimeError& error);
// Runs `manejador`; an error it raises ends the program as above. Every
// handler of an event of the windows runs through it, so that no error
// crosses Qt's event loop.
void Proteger(const std::function<void()>& manejador);

// What ending the program does: by default the database is closed and the
// application leaves its event loops with code 1. Tests put their own in
// its place; the previous one is returned.
using Fin_Programa = std::function<void(int codigo)>;
Fin_Programa Reemplazar_Fin_Programa(Fin_Programa fin);
void Terminar_Programa(int codigo);

}  // namespace ModuloExportadorBase

namespace Funciones {

// Asks the copy of this program that listens under `nombre` to come to the
// front; true when it answered, and this copy is then to end.
bool Activar_Instancia_Anterior(const QString& nombre);

}  // namespace Funciones

}  // namespace Trasvasa
