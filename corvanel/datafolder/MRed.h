#pragma once
// Network use: several computers work on one working database kept by a
// database server (PostgreSQL) on one of them. Each computer keeps its own
// data folder (settings, templates, Temp, the bull register); only the
// working database lives on the server. Network mode 1 is the computer
// that holds the server, 2 a client of another computer's server; both
// connect to the server recorded by the set-up wizard (section "Red").

#include <QString>
#include <functional>
#include <optional>

#include "corvanel/datafolder/conexion_servidor.h"

class Busqueda_Servidor;

#include "common/dao/server.h"

namespace MRed {

// For a computer in network mode: checks the recorded server connection
// before the session opens anything. With no server recorded (a client's
// first start) the network is searched first, and a server found is
// recorded and said so; the search runs again at each retry. While the
// server does not answer, refuses the user or the password, has no such
// database, or none is recorded, the network-error window says which and
// asks what to do; exit ends the program, and its search of the network
// records a server found in place of the old one (or says that none was
// found). A program older than the structure the server's database records
// says so and ends. Once connected, the connection is the
// session's (Conexion_Servidor::Activa), and so is the server's database:
// Funciones::Ruta_Base_Trabajo answers its address. The data folder stays this computer's own,
// so the answer is always "no" (use the local data folder).
QString Obtener_Path_Red();

// Shows the network-error window for message `cualMensaje` and machine
// `servidor`, waits until it closes and returns its answer (1 exit, 2
// retry, 3 local data, 4 search the network).
// `ocupante`: the other PC's name for message kBaseOcupada; `huella`: the
// fingerprint of the certificate the server showed, for the messages about
// a certificate; `base`: the server's database, for the message that it no
// longer shares it. The messages about a session's connection keep the rest
// of the program's windows waiting (application modal).
long Mostrar_Error_Red(long cualMensaje, const QString& servidor, const QString& ocupante = {},
                       const QString& huella = {}, const QString& base = Conexion_Servidor::kBasePredeterminada);

// What the session does when its server connection fails under it (the
// database layer's trouble handler, set at start): shows the
// network-error window (connection lost and the server not answering, lost
// in the middle of an operation, the database held by another PC, with
// its name); Reintentar answers true (try again), Salir ends the program,
// Cancelar (connection lost, database held) answers false: the operation
// is given up and the program goes on. A save whose answer was lost but
// which the server says it stored is told in a message. Off the window
// thread it answers false (the layer raises). A connection made again, or
// a new one opened, that meets another certificate than the recorded one
// is told with its fingerprint and Salir alone, and the program ends.
bool Problema_Conexion(const dao::ConnectionTrouble& problema);

// What a search of the network found.
struct Servidor_Encontrado {
  Conexion_Servidor::Datos datos;  // the server's address, port and database, and the user
  QString maquina;                 // the machine as the user knows it
  // The certificate the user took for it (Busqueda_Servidor::Aceptado):
  // its check may take it, and records it once connected.
  QString aceptado;
};
struct Resultado_Busqueda {
  std::optional<Servidor_Encontrado> encontrado;
  bool cancelada = false;
};

// Searches the network for the program's database server, with a window
// that shows the progress and can cancel it (Busqueda_Servidor), as the
// user of `modelo` (and its port and database for the machines probed).
Resultado_Busqueda Buscar_Servidor(const Conexion_Servidor::Datos& modelo);

// Prepares each search before it starts (tests: the addresses to probe).
inline std::function<void(Busqueda_Servidor&)> Gancho_Preparar_Busqueda;

}  // namespace MRed
