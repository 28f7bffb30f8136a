#include "corvanel/datafolder/retiro_servidor.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include "common/dao/database.h"
#include "common/dao/server.h"
#include "common/dao/transaction.h"
#include "common/platform/dialogs.h"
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

// Takes the connect right on the current database from every role that
// has it, in one transaction: all of it, or nothing.
void Quitar_Derecho_A_Conectar(dao::Database& servidor) {
  dao::RunInTransaction(servidor, [&] {
    // No program has it open from now on.
    dao::ForgetSessions(servidor);
    const QString base = Base_Actual(servidor);
    for (const QString& rol : Con_Derecho_A_Conectar(servidor))
      servidor.Execute(QStringLiteral("REVOKE CONNECT ON DATABASE ") + base + QStringLiteral(" FROM ") + rol);
    if (!Con_Derecho_A_Conectar(servidor).isEmpty())
      vb::Raise(Traspaso_Servidor::kSin_Permiso,
                QStringLiteral("hay derechos de conexión que el dueño de la base no puede quitar"));
  });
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

// Whether the user goes on, told of the programs recorded as open on the
// computers `equipos` that have not connected again (the server restarted
// since, or the program ended without closing).
bool Seguir_Sin(const QString& equipos) {
  return Traspaso_Servidor::Seguir_Sin_Ausentes(
      equipos,
      QStringLiteral("una vez que este equipo deje de compartir la base de datos, ese equipo ya no podrá guardar nada "
                     "en ella."),
      QStringLiteral("¿Deja de compartir la base de datos igualmente?"));
}

bool Mismas_Filas(const QMap<QString, qint64>& servidor, const QMap<QString, qint64>& archivo) {
  QMap<QString, qint64> leidas;
  for (auto it = archivo.begin(); it != archivo.end(); ++it) leidas.insert(it.key().toLower(), it.value());
  return !servidor.isEmpty() && leidas == servidor;
}

}  // namespace

Resultado Traer_Y_Dejar_De_Compartir(const Conexion_Servidor::Datos& datos, const QString& baseLocal,
                                     const QString& plantilla, const Traspaso_Servidor::Avance_Mover& avance) {
  Resultado resultado;
  const dao::ServerAddress direccion = Conexion_Servidor::Direccion(datos);
  dao::Database servidor;
  bool alcanzado = false;
  try {
    servidor = dao::DefaultWorkspace().OpenServerDatabase(direccion);
    alcanzado = true;
    if (!Traspaso_Servidor::Tomar_Rol_Dueno(servidor)) {
      servidor.Close();
      servidor = Traspaso_Servidor::Abrir_Como_Dueno(
          direccion, false, QStringLiteral("traer la base de datos del servidor a este equipo y dejar de compartirla"));
    }
    // Other computers connected refuse it: told before the question below,
    // so that the user does not answer it to be refused then (and looked at
    // again once the database is held, when none can connect any more).
    const auto conectados = [&] {
      if (Otras_Conexiones(servidor, datos) == 0) return false;
      resultado.error = QStringLiteral("Otros equipos están conectados a la base de datos del servidor. Cierre el "
                                       "programa en ellos y vuelva a intentarlo; no se cambió nada.") +
                        Traspaso_Servidor::Equipos_Conectados(direccion);
      return true;
    };
    if (conectados()) return resultado;
    // Programs open on other computers that have not connected again
    // since the server restarted are seen by their record only.
    const QString ausentes = Traspaso_Servidor::Equipos_De(dao::SessionsAway(servidor));
    if (!ausentes.isEmpty() && !Seguir_Sin(ausentes)) {
      resultado.error = QStringLiteral("No se dejó de compartir la base de datos del servidor: guarde lo que tenga "
                                       "escrito y cierre el programa en ") +
                        ausentes + QStringLiteral(", y vuelva a intentarlo; no se cambió nada.");
      return resultado;
    }
    if (!dao::HoldDatabase(servidor)) {
      resultado.error = QStringLiteral("Otro equipo está trayendo la base de datos del servidor. Espere a que "
                                       "termine; no se cambió nada.");
      return resultado;
    }
    if (conectados()) return resultado;
  } catch (const vb::RuntimeError& e) {
    resultado.sin_conexion = !alcanzado;
    resultado.error = e.Number() == Traspaso_Servidor::kSin_Permiso
                          ? QStringLiteral("Hace falta el usuario administrador del servidor para dejar de "
                                           "compartir su base de datos (") +
                                e.Description() + QStringLiteral("); no se cambió nada.")
                          : Traspaso_Servidor::Mensaje(e, datos, Ventana::Asistente);
    return resultado;
  }

  // From now on no other computer works on the database, until this
  // session ends.
  const QString copia = Traspaso_Servidor::Ruta_Copia(baseLocal);
  QDir().mkpath(QFileInfo(baseLocal).absolutePath());
  QMap<QString, qint64> filas;
  resultado.error = Traspaso_Servidor::Exportar_Abierta(&servidor, datos, plantilla, copia, Ventana::Asistente, &filas,
                                                        avance);
  bool cancelada = false;
  if (resultado.error.isEmpty() &&
      (!Copia_Seguridad::Base_Del_Programa_Sana(copia, &cancelada) ||
       !Mismas_Filas(filas, Traspaso_Servidor::Filas_Archivo(copia))))
    resultado.error = cancelada ? QStringLiteral("Se canceló la comprobación de la copia de la base de datos del "
                                                 "servidor; no se cambió nada.")
                                : QStringLiteral("La copia de la base de datos del servidor no se pudo leer entera; "
                                                 "no se cambió nada.");
  if (resultado.error.isEmpty()) {
    try {
      Copia_Seguridad::Poner_Base_En_Lugar(copia, baseLocal);
      resultado.traida = true;
    } catch (const vb::RuntimeError& e) {
      resultado.error = QStringLiteral("No se pudo reemplazar el archivo de la base de datos de este equipo (") +
                        e.Description() + QStringLiteral("); no se cambió nada.");
    }
  }
  Traspaso_Servidor::Quitar_Copia(copia);
  // The right is taken last, once the database is here.
  if (resultado.traida) {
    try {
      Quitar_Derecho_A_Conectar(servidor);
    } catch (const vb::RuntimeError& e) {
      resultado.error =
          QStringLiteral("La base de datos del servidor se trajo a este equipo, pero no se pudo confirmar que el "
                         "servidor dejara de compartirla: ") +
          (e.Number() == Traspaso_Servidor::kSin_Permiso ? e.Description() + u'.'
                                                          : Traspaso_Servidor::Mensaje(e, datos, Ventana::Asistente)) +
          QStringLiteral(" Este equipo sigue usando la base de datos del servidor; vuelva a intentarlo.");
    }
  }
  try {
    servidor.Close();
  } catch (const vb::RuntimeError&) {
    // The message above says what failed.
  }
  return resultado;
}

}  // namespace Retiro_Servidor
