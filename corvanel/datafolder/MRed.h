#pragma once
// Network use: several computers work on one working database kept by a
// database server (PostgreSQL) on one of them. Each computer keeps its own
// data folder (settings, templates, Temp, the bull register); only the
// working database lives on the server. Network mode 1 is the computer
// that holds the server, 2 a client of another computer's server; both
// connect to the server recorded by the set-up wizard (section "Red").

#include <QString>

#include "common/dao/server.h"

namespace MRed {

// For a computer in network mode: checks the recorded server connection
// before the session opens anything. While the server does not answer,
// refuses the user or the password, has no such database, or none is
// recorded, the network-error window says which and asks what to do; exit
// ends the program. A program older than the structure the server's
// database records says so and ends. Once connected, the connection is the
// session's (Conexion_Servidor::Activa), and so is the server's database:
// Funciones::Ruta_Base_Trabajo answers its address. The data folder stays this computer's own,
// so the answer is always "no" (use the local data folder).
QString Obtener_Path_Red();

// Shows the network-error window for message `cualMensaje` and machine
// `servidor`, waits until it closes and returns its answer (1 exit, 2
// retry, 3 local data).
// `ocupante`: the other PC's name for message kBaseOcupada. The messages
// about a session's connection keep the rest of the program's windows
// waiting (application modal).
long Mostrar_Error_Red(long cualMensaje, const QString& servidor, const QString& ocupante = {});

// What the session does when its server connection fails under it (the
// database layer's trouble handler, set at start): shows the
// network-error window (connection lost and the server not answering, lost
// in the middle of an operation, the database held by another PC, with
// its name); Reintentar answers true (try again), Salir ends the program.
// Off the window thread it answers false (the layer raises).
bool Problema_Conexion(const dao::ConnectionTrouble& problema);

}  // namespace MRed
