#pragma once
// Network use: several computers work on one working database kept by a
// database server (PostgreSQL) on one of them. Each computer keeps its own
// data folder (settings, templates, Temp, the bull register); only the
// working database lives on the server. Network mode 1 is the computer
// that holds the server, 2 a client of another computer's server; both
// connect to the server recorded by the set-up wizard (section "Red").

#include <QString>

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
long Mostrar_Error_Red(long cualMensaje, const QString& servidor);

}  // namespace MRed
