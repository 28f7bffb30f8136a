#pragma once
// Which engine the tests' working databases live on. With the variable
// CORVANEL_TEST_ENGINE set to "postgresql", the fixtures that prepare a
// working database from the blank template copy it into a database of its
// own on the test server (the one CORVANEL_TEST_PGHOST, CORVANEL_TEST_PGPORT
// and CORVANEL_TEST_PGUSER name; ./test starts one) and point the program
// at that database's address instead of the file.

#include <QByteArray>
#include <QString>
#include <memory>

#include "common/dao/database.h"
#include "common/dao/server.h"

struct pg_conn;  // libpq's connection

namespace testing_support {

// Whether this run's working databases live on the server.
bool En_Servidor();
// Why the server cannot be used although En_Servidor() asks for it; empty
// when it can.
QString Falta_Servidor();
// After another connection changed rows: on the server, waits until the
// change feed's notice has certainly arrived and the next read of a result
// set looks for it (it looks at most every 100 ms), as a second user's
// change is seen in use; on the file, nothing (every read looks).
void Esperar_Cambios_De_Otro();

// How a write that Rechazar_Escrituras names fails.
enum class Rechazo {
  Error,      // an error of the engine's own
  Duplicado,  // a duplicate key (3022)
  Omitir,     // no error: the row is left as it was
};

// Makes `base` refuse the writes `cuando` names ("BEFORE INSERT ON Termos",
// "BEFORE UPDATE OF Lote_1 ON Animales") of the rows for which `condicion`
// holds (over NEW and OLD; every row when empty), on a file and on a server
// alike, through a trigger called `nombre`. A duplicate key is made by
// copying the first row of Tambos, which must have one.
void Rechazar_Escrituras(dao::Database& base, const QString& nombre, const QString& cuando,
                         const QString& condicion = {}, Rechazo como = Rechazo::Error);

// Makes `base` run `sentencia` (one statement over NEW and OLD, valid on
// both engines) after each row of the writes `cuando` names ("AFTER INSERT
// ON Tablas"), through a trigger called `nombre`, on a file and on a server
// alike.
void Disparador(dao::Database& base, const QString& nombre, const QString& cuando, const QString& sentencia);

// Removes the trigger `nombre` that Rechazar_Escrituras put on `tabla`.
void Quitar_Rechazo(dao::Database& base, const QString& nombre, const QString& tabla);

// Lets `base` store rows that refer to rows that are not there (foreign keys
// unchecked for this connection), on a file and on a server alike.
void Sin_Claves_Foraneas(dao::Database& base);

// A mark of everything the database at `ruta` (a file, or a server's
// address) holds: the file's bytes; on a server, the tables there and each
// one's rows with the transactions that wrote them. Equal marks: nothing
// was written in between. Empty when the file cannot be read.
QByteArray Huella(const QString& ruta);

// Makes `otra` hold its database against every other connection's writes
// until Soltar_Base: on a file, an exclusive transaction; on a server, a
// transaction that locks every table against writes.
void Tomar_Base(dao::Database& otra);
void Soltar_Base(dao::Database& otra);

// A session of the test server's own beside the program's, as libpq gives
// it (also for a thread of the test): its writes come to the program's
// connections as another computer's, through the change feed's notices.
class Sesion_Aparte {
 public:
  explicit Sesion_Aparte(const dao::ServerAddress& servidor);
  ~Sesion_Aparte();
  Sesion_Aparte(const Sesion_Aparte&) = delete;
  Sesion_Aparte& operator=(const Sesion_Aparte&) = delete;
  // The first value of the answer to `sql` with its parameter (none when
  // null); null when there is none.
  QByteArray Valor(const char* sql, const QByteArray& parametro = {});
  // Runs `sql`, statements separated by ";" (one transaction when it says
  // so); false when the server refused it.
  bool Ejecutar(const QString& sql);

 private:
  ::pg_conn* conexion_ = nullptr;
};

// A database of the test server made from a database file: every table
// with its rows and relations copied. Dropped with the object (connections
// still open to it are ended).
class BaseEnServidor {
 public:
  // `archivo` copied into a new database of the test server. When it is an
  // untouched copy of a template (`plantilla`), the first test makes a
  // database of the server out of its copy, and later ones (of any test
  // program of the run) are made from it by the server, which is quicker.
  explicit BaseEnServidor(const QString& archivo, bool plantilla = false);
  ~BaseEnServidor();
  BaseEnServidor(const BaseEnServidor&) = delete;
  BaseEnServidor& operator=(const BaseEnServidor&) = delete;

  const dao::ServerAddress& Servidor() const { return servidor_; }
  // The address text of the database (what the program takes as its path).
  QString Direccion() const { return dao::ServerAddressText(servidor_); }

 private:
  dao::ServerAddress servidor_;
};

}  // namespace testing_support
