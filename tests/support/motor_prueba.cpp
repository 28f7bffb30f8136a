/*
 * Gives the tests one way to work on a SQLite file or on a PostgreSQL test server. Helpers that
 * get an open dao::Database ask it which engine it is and send that engine's own SQL, so a test
 * reads the same on both. Databases on the server are created and dropped over one shared
 * maintenance connection and filled over connections of their own. Sesion_Aparte goes round the
 * dao layer and talks to the server through libpq.
 */
#include "motor_prueba.h"

#include <libpq-fe.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QFile>
#include <QStringList>
#include <QThread>
#include <atomic>

#include "common/dao/copy.h"
#include "common/dao/database.h"
#include "common/platform/vb_error.h"

namespace testing_support {
namespace {

// The port is 0 when its variable is unset or not a number; Falta_Servidor refuses that, and an
// empty host, before it tries a connection.
dao::ServerAddress Mantenimiento() {
  dao::ServerAddress s;
  s.host = qEnvironmentVariable("CORVANEL_TEST_PGHOST");
  s.port = qEnvironmentVariableIntValue("CORVANEL_TEST_PGPORT");
  s.user = qEnvironmentVariable("CORVANEL_TEST_PGUSER");
  s.database = QStringLiteral("postgres");
  return s;
}

// The server's maintenance database, one connection for the whole test
// process: every connection costs the server a process of its own. It is
// left open to the end (the server ends it when the test process ends).
dao::Database& Base_De_Mantenimiento() {
  static dao::Database* base = nullptr;
  if (!base || !base->IsOpen()) {
    delete base;
    base = new dao::Database(dao::DefaultWorkspace().OpenServerDatabase(Mantenimiento()));
  }
  return *base;
}

// Runs one statement in the server's maintenance database.
void Mantener(const QString& sql) { Base_De_Mantenimiento().Execute(sql); }

}  // namespace

bool En_Servidor() {
  return qEnvironmentVariable("CORVANEL_TEST_ENGINE")
             .compare(QLatin1String("postgresql"), Qt::CaseInsensitive) == 0;
}

QString Falta_Servidor() {
  if (!En_Servidor()) return {};
  // Without its port no server is taken: the machine's own is never one.
  if (qEnvironmentVariable("CORVANEL_TEST_PGHOST").isEmpty() || Mantenimiento().port <= 0)
    return QStringLiteral(
        "CORVANEL_TEST_ENGINE=postgresql sin servidor de pruebas (CORVANEL_TEST_PGHOST, CORVANEL_TEST_PGPORT)");
  try {
    dao::TestServerConnection(Mantenimiento());
  } catch (const vb::RuntimeError& e) {
    return e.Description();
  }
  return {};
}

// The arrays only point into the texts, which therefore stay in named variables until the call
// returns. A null user counts as not given, and libpq takes its default. A failed connection is
// not reported here: later Ejecutar gives false and Valor null.
Sesion_Aparte::Sesion_Aparte(const dao::ServerAddress& s) {
  const QByteArray host = s.host.toUtf8(), port = QByteArray::number(s.port), db = s.database.toUtf8(),
                   user = s.user.toUtf8();
  const char* keys[] = {"host", "port", "dbname", "user", nullptr};
  const char* values[] = {host.constData(), port.constData(), db.constData(),
                          user.isEmpty() ? nullptr : user.constData(), nullptr};
  conexion_ = PQconnectdbParams(keys, values, 0);
}

Sesion_Aparte::~Sesion_Aparte() { PQfinish(conexion_); }

// An empty parameter that is not null is still sent, as an empty text. A failed statement has no
// rows and so gives null too, while an SQL NULL in the first row comes out empty but not null. The
// value is copied before PQclear frees it.
QByteArray Sesion_Aparte::Valor(const char* sql, const QByteArray& parametro) {
  const char* valores[] = {parametro.constData()};
  PGresult* r = PQexecParams(conexion_, sql, parametro.isNull() ? 0 : 1, nullptr, valores, nullptr, nullptr, 0);
  const QByteArray v = PQntuples(r) > 0 ? QByteArray(PQgetvalue(r, 0, 0)) : QByteArray();
  PQclear(r);
  return v;
}

bool Sesion_Aparte::Ejecutar(const QString& sql) {
  PGresult* r = PQexec(conexion_, sql.toUtf8().constData());
  const ExecStatusType estado = PQresultStatus(r);
  PQclear(r);
  return estado == PGRES_COMMAND_OK || estado == PGRES_TUPLES_OK;
}

void Esperar_Cambios_De_Otro() {
  // With a look at most every 100 ms, 250 ms leave 150 ms for the notice to arrive.
  if (En_Servidor()) QThread::msleep(250);
}

namespace {

// A trigger of each row of the writes `cuando` names that runs `archivo`
// (statements ended by ";") on a file and `servidor` (PL/pgSQL) on a server.
void Crear_Disparador(dao::Database& base, const QString& nombre, const QString& cuando, const QString& condicion,
                      const QString& archivo, const QString& servidor) {
  if (!base.IsServer()) {
    base.Execute(QStringLiteral("CREATE TRIGGER %1 %2 FOR EACH ROW %3 BEGIN %4 END")
                     .arg(nombre, cuando,
                          condicion.isEmpty() ? QString() : QStringLiteral("WHEN ") + condicion, archivo));
    return;
  }
  // A PostgreSQL trigger can only call a function, so that comes first, under the same name.
  // Between $$ the body's quotes need no doubling.
  base.Execute(QStringLiteral("CREATE FUNCTION %1() RETURNS trigger LANGUAGE plpgsql AS $$BEGIN %2 END$$")
                   .arg(nombre, servidor));
  base.Execute(
      QStringLiteral("CREATE TRIGGER %1 %2 FOR EACH ROW %3 EXECUTE FUNCTION %1()")
          .arg(nombre, cuando, condicion.isEmpty() ? QString() : QStringLiteral("WHEN (%1)").arg(condicion)));
}

}  // namespace

// For Omitir, `cuando` must say BEFORE: on the server, RETURN NULL skips the row only there. For
// Duplicado, a file gets a real clash, the copy of a row of Tambos breaking its key, while the
// server raises the same kind of error by its condition name and never touches Tambos.
void Rechazar_Escrituras(dao::Database& base, const QString& nombre, const QString& cuando,
                         const QString& condicion, Rechazo como) {
  Crear_Disparador(base, nombre, cuando, condicion,
                   como == Rechazo::Omitir      ? QStringLiteral("SELECT RAISE(IGNORE);")
                   : como == Rechazo::Duplicado ? QStringLiteral("INSERT INTO Tambos SELECT * FROM Tambos LIMIT 1;")
                                                : QStringLiteral("SELECT RAISE(ABORT, 'rechazo');"),
                   como == Rechazo::Omitir ? QStringLiteral("RETURN NULL;")
                   : como == Rechazo::Duplicado
                       ? QStringLiteral("RAISE EXCEPTION 'rechazo' USING ERRCODE = 'unique_violation';")
                       : QStringLiteral("RAISE EXCEPTION 'rechazo';"));
}

// `sentencia` comes without its final ";", added here for both engines. `cuando` must say AFTER:
// in a BEFORE trigger the server would take RETURN NULL as an order to skip the row.
void Disparador(dao::Database& base, const QString& nombre, const QString& cuando, const QString& sentencia) {
  Crear_Disparador(base, nombre, cuando, {}, sentencia + u';', sentencia + QStringLiteral("; RETURN NULL;"));
}

void Quitar_Rechazo(dao::Database& base, const QString& nombre, const QString& tabla) {
  if (!base.IsServer()) {
    base.Execute(QStringLiteral("DROP TRIGGER %1").arg(nombre));
    return;
  }
  // The trigger depends on the function, so the server would refuse to drop the function first.
  base.Execute(QStringLiteral("DROP TRIGGER %1 ON %2").arg(nombre, tabla));
  base.Execute(QStringLiteral("DROP FUNCTION %1()").arg(nombre));
}

void Sin_Claves_Foraneas(dao::Database& base) {
  // A server checks foreign keys with triggers, which a replica's session
  // does not run.
  base.Execute(base.IsServer() ? QStringLiteral("SET session_replication_role = replica")
                               : QStringLiteral("PRAGMA foreign_keys = OFF"));
}

QByteArray Huella(const QString& ruta) {
  QCryptographicHash suma(QCryptographicHash::Sha256);
  if (!dao::IsServerAddress(ruta)) {
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly)) return {};
    suma.addData(&f);
    return suma.result();
  }
  dao::Database base = dao::DefaultWorkspace().OpenDatabase(ruta, false, true);
  suma.addData(base.Scalar(QStringLiteral("SELECT string_agg(relname::text || ':' || relkind::text, ',' ORDER BY relname) "
                                          "FROM pg_class WHERE relnamespace = 'public'::regnamespace"))
                   .toString()
                   .toUtf8());
  // xmin is the transaction that wrote the row version, so an update that stores the same values
  // still changes the mark. Sorting by the row's text keeps the rows' physical order out of it.
  for (const QString& tabla : base.TableNames())
    suma.addData(base.Scalar(QStringLiteral("SELECT md5(string_agg(t.xmin::text || ':' || t::text, ',' "
                                            "ORDER BY t::text)) FROM \"%1\" t")
                                 .arg(tabla))
                     .toString()
                     .toUtf8());
  base.Close();
  return suma.result();
}

void Tomar_Base(dao::Database& otra) {
  if (!otra.IsServer()) {
    otra.Execute(QStringLiteral("BEGIN EXCLUSIVE"));
    return;
  }
  QStringList tablas;
  for (const QString& tabla : otra.TableNames()) tablas << u'"' + tabla + u'"';
  // The locks last only as long as their transaction, so it is opened first. EXCLUSIVE mode still
  // lets other sessions do plain reads.
  otra.BeginTrans();
  otra.Execute(QStringLiteral("LOCK TABLE %1 IN EXCLUSIVE MODE").arg(tablas.join(u", ")));
}

void Soltar_Base(dao::Database& otra) {
  if (otra.IsServer()) otra.Rollback();
  else otra.Execute(QStringLiteral("ROLLBACK"));
}

BaseEnServidor::BaseEnServidor(const QString& archivo, bool plantilla) {
  static std::atomic<int> numero{0};
  servidor_ = Mantenimiento();
  // The second database of process 1234 is prueba_1234_2, so test programs running side by side do
  // not collide.
  servidor_.database = QStringLiteral("prueba_%1_%2").arg(::getpid()).arg(++numero);
  QString molde;
  if (plantilla) {
    QFile f(archivo);
    if (f.open(QIODevice::ReadOnly)) {
      QCryptographicHash suma(QCryptographicHash::Sha1);
      suma.addData(&f);
      // Named by the file's content, so a changed template gets a new database instead of an
      // outdated one. The digits are lower case, as the server folds unquoted names, so the search
      // in pg_database matches.
      molde = QStringLiteral("molde_") + QString::fromLatin1(suma.result().toHex().left(20));
    }
  }
  if (!molde.isEmpty()) {
    const bool hay = Base_De_Mantenimiento()
                         .Scalar(QStringLiteral("SELECT count(*) FROM pg_database WHERE datname = ?"), {molde})
                         .toInt() > 0;
    if (hay) {
      try {
        Mantener(QStringLiteral("CREATE DATABASE %1 TEMPLATE %2").arg(servidor_.database, molde));
        return;
      } catch (const vb::RuntimeError&) {
        // Being made by another test just now: copied as the first one is.
      }
    }
  }
  Mantener(QStringLiteral("CREATE DATABASE ") + servidor_.database);
  dao::Database origen = dao::DefaultWorkspace().OpenDatabase(archivo, false, true);
  dao::Database destino = dao::DefaultWorkspace().OpenServerDatabase(servidor_);
  dao::CopyDatabase(origen, destino);
  // Closed before the template is made below: the server does not copy a database that has other
  // sessions connected.
  destino.Close();
  origen.Close();
  if (molde.isEmpty()) return;
  try {
    Mantener(QStringLiteral("CREATE DATABASE %1 TEMPLATE %2").arg(molde, servidor_.database));
  } catch (const vb::RuntimeError&) {
    // Another test made it first, or the copy's connection is still ending:
    // a later test makes it.
  }
}

BaseEnServidor::~BaseEnServidor() {
  try {
    // Only this object's database goes; the molde_ one stays for later tests. An exception leaving
    // a destructor would end the test program, so a failure is swallowed.
    Mantener(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(servidor_.database));
  } catch (const vb::RuntimeError&) {
    // The cluster is thrown away at the end of the run.
  }
}

}  // namespace testing_support
