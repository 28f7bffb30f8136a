#include "corvanel/datafolder/retiro_servidor.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include "common/dao/database.h"
#include "common/dao/server.h"
#include "common/platform/vb_error.h"
#include "corvanel/datafolder/copia_seguridad.h"
#include "corvanel/datafolder/traspaso_servidor.h"

namespace Retiro_Servidor {
namespace {

using Conexion_Servidor::Ventana;

// The roles that may connect to the current database ("PUBLIC" for
// everyone), as names ready for a GRANT or REVOKE.
QStringList Con_Derecho_A_Conectar(dao::Database& servidor) {
  QStringList roles;
  servidor.ReadRows(QStringLiteral("SELECT DISTINCT CASE WHEN a.grantee = 0 THEN 'PUBLIC' ELSE "
                                   "quote_ident(pg_get_userbyid(a.grantee)) END FROM pg_database d, "
                                   "aclexplode(coalesce(d.datacl, acldefault('d', d.datdba))) a WHERE d.datname = "
                                   "current_database() AND a.privilege_type = 'CONNECT'"),
                    {}, [&roles](const QVariantList& fila) { roles << fila.value(0).toString(); });
  return roles;
}

QString Base_Actual(dao::Database& servidor) {
  return servidor.Scalar(QStringLiteral("SELECT quote_ident(current_database())")).toString();
}

void Conectar(dao::Database& servidor, const QString& orden, const QStringList& roles) {
  const QString base = Base_Actual(servidor);
  for (const QString& rol : roles)
    servidor.Execute(orden + QStringLiteral(" CONNECT ON DATABASE ") + base +
                     (orden == QLatin1String("GRANT") ? QStringLiteral(" TO ") : QStringLiteral(" FROM ")) + rol);
}

// Connections of other programs to the current database, whoever their
// user (the kind of a session of another user is not shown: only the
// server's own workers, which have no user, are left out).
qint64 Otras_Conexiones(dao::Database& servidor, const Conexion_Servidor::Datos& datos) {
  QStringList propias{QStringLiteral("pg_backend_pid()")};
  for (int pid : dao::ProcessBackends(Conexion_Servidor::Direccion(datos))) propias << QString::number(pid);
  return servidor
      .Scalar(QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE datname = current_database() AND "
                             "usesysid IS NOT NULL AND coalesce(backend_type, 'client backend') = 'client backend' "
                             "AND pid NOT IN (") +
              propias.join(u',') + u')')
      .toLongLong();
}

bool Mismas_Filas(const QMap<QString, qint64>& servidor, const QMap<QString, qint64>& archivo) {
  QMap<QString, qint64> leidas;
  for (auto it = archivo.begin(); it != archivo.end(); ++it) leidas.insert(it.key().toLower(), it.value());
  return !servidor.isEmpty() && leidas == servidor;
}

}  // namespace

Resultado Traer_Y_Dejar_De_Compartir(const Conexion_Servidor::Datos& datos, const QString& baseLocal,
                                     const QString& plantilla) {
  Resultado resultado;
  dao::Database servidor;
  QStringList quitados;
  try {
    servidor = dao::DefaultWorkspace().OpenServerDatabase(Conexion_Servidor::Direccion(datos));
    Traspaso_Servidor::Tomar_Rol_Dueno(servidor);
    quitados = Con_Derecho_A_Conectar(servidor);
    Conectar(servidor, QStringLiteral("REVOKE"), quitados);
    if (!Con_Derecho_A_Conectar(servidor).isEmpty()) {
      Conectar(servidor, QStringLiteral("GRANT"), quitados);
      resultado.error = QStringLiteral("Su usuario ") + datos.usuario +
                        QStringLiteral(" no puede dejar de compartir la base de datos del servidor: no es del grupo "
                                       "dueño de la base. Pida a quien administra el servidor que lo haga; no se "
                                       "cambió nada.");
      return resultado;
    }
    if (Otras_Conexiones(servidor, datos) > 0) {
      Conectar(servidor, QStringLiteral("GRANT"), quitados);
      resultado.error = QStringLiteral("Otros equipos están conectados a la base de datos del servidor. Cierre el "
                                       "programa en ellos y vuelva a intentarlo; no se cambió nada.");
      return resultado;
    }
  } catch (const vb::RuntimeError& e) {
    resultado.sin_conexion = !servidor.IsOpen();
    try {
      if (servidor.IsOpen()) Conectar(servidor, QStringLiteral("GRANT"), quitados);
    } catch (const vb::RuntimeError&) {
      // The message below says what failed first.
    }
    resultado.error = Traspaso_Servidor::Mensaje(e, datos, Ventana::Asistente);
    return resultado;
  }

  // From now on no other computer works on the database.
  const QString copia = baseLocal + QStringLiteral(".servidor");
  QDir().mkpath(QFileInfo(baseLocal).absolutePath());
  QMap<QString, qint64> filas;
  // Over the connection made before the right was taken: a new one would be refused.
  resultado.error = Traspaso_Servidor::Exportar_Abierta(&servidor, datos, plantilla, copia, Ventana::Asistente, &filas);
  if (resultado.error.isEmpty() &&
      (!Copia_Seguridad::Base_Del_Programa_Sana(copia) ||
       !Mismas_Filas(filas, Traspaso_Servidor::Filas_Archivo(copia))))
    resultado.error = QStringLiteral("La copia de la base de datos del servidor no se pudo leer entera; no se cambió "
                                     "nada.");
  if (resultado.error.isEmpty()) {
    try {
      Copia_Seguridad::Poner_Base_En_Lugar(copia, baseLocal);
    } catch (const vb::RuntimeError& e) {
      resultado.error = QStringLiteral("No se pudo reemplazar el archivo de la base de datos de este equipo (") +
                        e.Description() + QStringLiteral("); no se cambió nada.");
    }
  }
  try {
    if (!resultado.error.isEmpty()) Conectar(servidor, QStringLiteral("GRANT"), quitados);
    servidor.Close();
  } catch (const vb::RuntimeError&) {
    // The database is here already, or the message says what failed.
  }
  QFile::remove(copia);
  return resultado;
}

}  // namespace Retiro_Servidor
