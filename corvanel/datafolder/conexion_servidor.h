#pragma once
// The database server of network use: where it is (settings section "Red"),
// whether it answers and lets this user in, and the user's password, which
// is kept in the user's own password file of the server's client library
// (~/.pgpass, or the file PGPASSFILE names), readable by the user alone,
// never in the settings, the log or a message.

#include <QString>
#include <optional>

#include "common/dao/server.h"

namespace Conexion_Servidor {

// Default port of the server and name of the program's database.
constexpr int kPuertoPredeterminado = 5432;
inline const QString kBasePredeterminada = QStringLiteral("corvanelo");

struct Datos {
  QString servidor;  // machine name or address
  int puerto = kPuertoPredeterminado;
  QString base = kBasePredeterminada;
  QString usuario;

  bool Completos() const { return !servidor.trimmed().isEmpty() && !base.isEmpty() && !usuario.isEmpty(); }
  friend bool operator==(const Datos&, const Datos&) = default;
};

// What a connection attempt found.
enum class Resultado {
  Conectada,         // the server let this user into the database
  Sin_Respuesta,     // nothing answers at that machine and port
  Acceso_Rechazado,  // the server answered but refused the user or password
  Sin_Base,          // the user was let in, but there is no such database
  // The server showed another certificate than the one recorded for it:
  // nothing was sent over the connection.
  Certificado_Cambiado,
  // The server showed a certificate, and none is recorded yet: nothing was
  // sent over the connection; the user judges it (Aceptar_Certificado).
  Certificado_Nuevo,
  // The server answers, but not encrypted (its set-up has not turned
  // encryption on): nothing else was tried over the network.
  Sin_Cifrado,
  // The server no longer lets this user into the database: its right to
  // connect was taken (another PC left network use, "No usar en red"), or,
  // for the connection this computer works on, no rule of the server lets
  // it in any more (the server's set-up script stopped sharing it).
  No_Compartida,
  // The server asked for the password without encryption (as it stands, or
  // its MD5 digest), and the program did not send it.
  Contrasena_Sin_Cifrar,
  // The server, encrypted, asked for another login than one bound to the
  // link (without channel binding, or none): nothing was sent.
  Sin_Vinculo,
};

struct Prueba {
  Resultado resultado = Resultado::Sin_Respuesta;
  QString detalle;  // the server's own words, without any password
  // The SHA-256 fingerprint of the certificate the server showed (empty
  // over a Unix socket, which is not encrypted).
  QString certificado;
  // Sin_Base because no rule of the server lets this user into that
  // database from here (rather than no such database): for the connection
  // this computer works on, the server no longer shares it (No_Compartida).
  bool sin_regla = false;
};

// What a connection failure of the database layer (its error number, one
// of dao::server_error) means here; Sin_Respuesta for any other number.
Resultado De_Error(int numero);

// Tries to connect (waiting at most `segundos` for an answer). With an
// empty `contrasena` the password file gives it. Over the network the
// server's certificate is judged as soon as the link is encrypted, before
// the server is told anything: unless it is the one recorded for the
// server's database (Certificado_Guardado), or `aceptado`, which the user
// accepted for this try (Aceptar_Certificado), the attempt stops there,
// with Certificado_Nuevo or Certificado_Cambiado, and `certificado` holds
// what the server showed. `aceptado` is recorded as the server's only once
// the connection with it was made whole. A server that refuses to encrypt
// is told nothing but the request to (Sin_Cifrado).
constexpr int kSegundosPrueba = 5;
Prueba Probar(const Datos& datos, const QString& contrasena = QString(), int segundos = kSegundosPrueba,
              const QString& aceptado = QString());

// The certificate recorded for the server's database this computer works
// on (dao::PinnedCertificate). Empty when none is.
QString Certificado_Guardado(const Datos& datos);
void Guardar_Certificado(const QString& huella);

// Shows the user the certificate a check met (Certificado_Nuevo: the first
// one; Certificado_Cambiado: another than the recorded one), with its
// fingerprint as the server's set-up script prints it: true when the user
// takes it, for a Probar with it (which records it once it connects).
bool Aceptar_Certificado(const Datos& datos, const Prueba& prueba);

// The database layer's check of every connection over the network (set by
// the session's start; dao::CheckPinnedCertificate): an empty text when the
// certificate `huella` is the one recorded for the server, else the message
// that refuses it (also when none is recorded).
QString Comprobar_Certificado(const dao::ServerAddress& servidor, const QString& huella);

// The refusal of a server whose certificate is another than the one
// recorded for it (the check's message, and the window's in the middle of
// the work), naming the machine `servidor`.
QString Certificado_Distinto(const QString& servidor);

// A fingerprint ("AB:CD:...") in lines of 8 bytes, so that a narrow window
// shows it all.
QString Huella_En_Lineas(const QString& huella);

// The window that tells the user, for advice that names what that window
// offers: the network-error window (its "Reintentar" and "Configurar..."
// buttons), the set-up wizard (the fields above the message and the test
// button beside them), the backup window (trying again, and the wizard in
// the settings window).
enum class Ventana { Error_De_Red, Asistente, Copia };

// The server's machine as the messages name it: "la máquina X", or "este
// equipo" for a server reached through this computer's own socket folder.
QString La_Maquina(const QString& servidor);

// What a failed attempt means for the user and what to do about it in
// `ventana`, in Spanish, naming the machine (and the database `base`, for
// No_Compartida); empty for Conectada.
QString Explicacion(Resultado resultado, const QString& servidor, Ventana ventana,
                    const QString& base = kBasePredeterminada);

// The server connection this session works on, once checked at the start;
// none while the computer works alone.
std::optional<Datos> Activa();
void Fijar_Activa(const std::optional<Datos>& datos);

// The stored connection (section "Red": Servidor, Puerto, Base, Usuario);
// a port out of range gives the default.
Datos Leer();
// The port the wizard offers for the server of this computer: the one
// stored, else the port of the one database server running on this
// computer (its socket, in the folder PGHOST names or Debian's
// /var/run/postgresql: a server the set-up script moved with --puerto),
// else kPuertoPredeterminado.
int Puerto_Servidor_Local();
void Guardar(const Datos& datos);
// Deletes the stored connection (this computer no longer works on a
// server) and its password from the password file; the user and the port
// stay, offered by a later set-up.
void Borrar();
// The start's check let this computer into the server's database of
// `datos` (recorded in section "Red"): a refusal of it later by the
// server's rules means the server no longer shares it.
void Anotar_Conectada(const Datos& datos);
bool Conectada_Antes(const Datos& datos);

// The password file: ~/.pgpass, or PGPASSFILE when that is set.
QString Archivo_Contrasenas();
// Writes the password of `datos` into the password file, replacing a line
// for the same server, port, database and user; the file is made, or left,
// readable and writable by its owner alone (0600), and replaced whole
// (written beside it, then renamed). Without `contrasena` the line goes
// (leaving network use). False when it could not be written.
bool Guardar_Contrasena(const Datos& datos, const std::optional<QString>& contrasena);

// How this copy of the program names its connections on the server:
// "Corvanelo/" + this computer's name + "/" + the process number + "/" +
// this computer's installation id (dao::ApplicationName).
QString Nombre_Aplicacion();

// The address of `datos` for the database layer, and its text (what
// Funciones::Ruta_Base_Trabajo answers while the session works on it).
dao::ServerAddress Direccion(const Datos& datos);
QString Texto_Direccion(const Datos& datos);

// Where the data are, for the user, when the working database is the
// server's at the address text `direccion`: "Servidor de bases de datos:
// máquina M, puerto P, base de datos B"; empty for a text that is no
// server's address.
QString Ubicacion(const QString& direccion);

// The connection text for the server's client library, with the
// parameters of every connection of the program (dao::ConnectionText):
// every value quoted, so that no value can add options of its own;
// encrypted over the network; never with a password.
QString Cadena_Conexion(const Datos& datos, int segundos = 5);

}  // namespace Conexion_Servidor
