#include "corvanel/datafolder/traspaso_servidor.h"

#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QThread>
#include <atomic>
#include <exception>
#include <memory>

#include "common/dao/copy.h"
#include "common/dao/database.h"
#include "common/dao/network_wait.h"
#include "common/dao/server.h"
#include "common/platform/dialogs.h"
#include "common/platform/file_safety.h"
#include "common/platform/vb_error.h"

namespace Traspaso_Servidor {
namespace {

// A step that cannot go on: its message for the user.
struct Fallo {
  QString mensaje;
};

QString Comillas(const QString& nombre) {
  QString escapado = nombre;
  return u'"' + escapado.replace(u'"', QStringLiteral("\"\"")) + u'"';
}

using Conexion_Servidor::Direccion;

// The server's database for a change, with no other computer on it.
dao::Database Abrir_Para_Cambiar(const Conexion_Servidor::Datos& datos) {
  return Abrir_Como_Dueno(Direccion(datos));
}

qint64 Filas(dao::Database& base, const QString& tabla) {
  return base.Scalar(QStringLiteral("SELECT count(*) FROM ") + Comillas(tabla)).toLongLong();
}

// The rows of every table of an open database, by the table's name as the
// database gives it.
QMap<QString, qint64> Filas_De(dao::Database& base) {
  QMap<QString, qint64> filas;
  for (const QString& tabla : base.TableNames()) filas.insert(tabla, Filas(base, tabla));
  return filas;
}

// The rows of every table of `base` counted once, by the table's name in
// lower case (as Copiar takes them), and in all in *total.
QMap<QString, qint64> Contar(dao::Database& base, qint64* total) {
  QMap<QString, qint64> contadas;
  *total = 0;
  const QMap<QString, qint64> filas = Filas_De(base);
  for (auto it = filas.cbegin(); it != filas.cend(); ++it) {
    contadas.insert(it.key().toLower(), it.value());
    *total += it.value();
  }
  return contadas;
}

// Every table copied from `desde` into `hacia`, its rows counted on both
// sides; the rows of each table (by its name in lower case). `progreso`
// is told the table under way and the rows copied so far of all tables,
// also while the copy ends and the rows are counted (each step quick, all
// of them together not).
// `contadas`, when given, holds the rows of `desde` counted already (by
// the table's name in lower case; `desde` does not change meanwhile): they
// are not counted again.
// `ultimo`, when given, runs last in the copy's transaction
// (dao::CopyDatabase). Once the copy is stored in `hacia` (*guardada, when
// given, says so) it is no longer given up: neither `progreso` nor a cancel
// of the work running off the window thread (dao::CancelSwitch) stops the
// counts that check it.
QMap<QString, qint64> Copiar(dao::Database& desde, dao::Database& hacia,
                             const std::function<void(const QString& tabla, qint64 filas)>& progreso = {},
                             const QMap<QString, qint64>* contadas = nullptr, bool* guardada = nullptr,
                             const std::function<void()>& ultimo = {}) {
  QMap<QString, qint64> filas;
  QHash<QString, qint64> deCadaTabla;  // the rows copied so far of each table (lower case)
  qint64 copiadas = 0;                 // … of all of them
  const auto avance = [&](const QString& tabla, qint64 deLaTabla) {
    qint64& antes = deCadaTabla[tabla.toLower()];
    copiadas += deLaTabla - antes;
    antes = deLaTabla;
    progreso(tabla, copiadas);
  };
  const QList<dao::CopiedTable> copiadasDe = dao::CopyDatabase(
      desde, hacia, progreso ? std::function<void(const QString&, qint64)>(avance) : nullptr, ultimo);
  if (guardada) *guardada = true;
  dao::CancelSwitch sigue;
  const dao::CancelSwitch::Scope sinCorte(sigue);
  for (const dao::CopiedTable& tabla : copiadasDe) {
    const qint64 origen = contadas ? contadas->value(tabla.table.toLower(), -1) : Filas(desde, tabla.table);
    const qint64 destino = Filas(hacia, tabla.table);
    // The count of every table takes a while too: told, but no longer a
    // moment to give the copy up.
    if (progreso) {
      try {
        progreso(tabla.table, copiadas);
      } catch (const Fallo&) {
      }
    }
    if (origen != tabla.rows || destino != tabla.rows)
      throw Fallo{QStringLiteral("La tabla %1 tiene %2 filas en el origen y %3 en el destino.")
                      .arg(tabla.table)
                      .arg(origen)
                      .arg(destino)};
    filas.insert(tabla.table.toLower(), tabla.rows);
  }
  return filas;
}

// The progress of a copy for Copiar, told to `avance` with the `total`
// rows; when `avance` answers false the copy is given up with the message
// `cancelada`. None without `avance`.
std::function<void(const QString&, qint64)> Con_Avance(const Avance_Mover& avance, qint64 total,
                                                      const QString& cancelada) {
  if (!avance) return {};
  return [avance, total, cancelada](const QString& tabla, qint64 copiadas) {
    if (!avance(tabla, copiadas, total)) throw Fallo{cancelada};
  };
}

// A restore the user gave up.
const QString kRestauracion_Cancelada =
    QStringLiteral("se canceló la operación de restablecer; la base de datos del servidor quedó como estaba.");

// What a copy run aside tells of how far it is, told to `progreso` on the
// thread that made this (once for each new percentage); nothing once this
// is gone.
class Avance_Al_Hilo {
 public:
  explicit Avance_Al_Hilo(const std::function<void(qint64, qint64)>& progreso)
      : progreso_(progreso), hilo_(QThread::currentThread()), vivo_(std::make_shared<bool>(true)) {}
  ~Avance_Al_Hilo() { *vivo_ = false; }
  Avance_Al_Hilo(const Avance_Al_Hilo&) = delete;
  Avance_Al_Hilo& operator=(const Avance_Al_Hilo&) = delete;

  // Any thread.
  void operator()(qint64 filas, qint64 total) const {
    if (!progreso_) return;
    if (QThread::currentThread() == hilo_) {
      progreso_(filas, total);
      return;
    }
    const int porcentaje = total > 0 ? static_cast<int>(qMin<qint64>(100, filas * 100 / total)) : 100;
    if (ultimo_.exchange(porcentaje) == porcentaje) return;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [vivo = vivo_, progreso = &progreso_, filas, total] {
          if (*vivo) (*progreso)(filas, total);
        },
        Qt::QueuedConnection);
  }

 private:
  const std::function<void(qint64, qint64)>& progreso_;
  QThread* hilo_;
  std::shared_ptr<bool> vivo_;  // the making thread's alone
  mutable std::atomic<int> ultimo_{-1};
};

// A restore refused while other computers use the server's database, and
// `equipos` (Equipos_Conectados), which names them.
QString Restaurar_En_Uso(const QString& equipos) {
  return QStringLiteral("No se puede restablecer la copia de seguridad mientras otros equipos usan la base de datos "
                        "del servidor. Cierre el programa en ellos y vuelva a intentarlo; no se cambió nada.") +
         equipos;
}

// A program of another computer as the lists name it (Equipos_Conectados,
// Equipos_De): its computer ("(sin nombre)" for none; a name that is not the
// program's as it stands), the user, the installation and since when:
// `desde` is what the time tells ("conectado desde", "programa abierto
// desde").
QString Equipo_Nombrado(const dao::OtherSession& sesion, const QString& desde) {
  const std::optional<dao::SessionName> leida = dao::ReadSessionName(sesion.name);
  QString equipo = leida ? leida->computer : sesion.name;
  if (equipo.isEmpty()) equipo = QStringLiteral("(sin nombre)");
  QStringList datos;
  datos << QStringLiteral("usuario ") + (sesion.user.isEmpty() ? QStringLiteral("desconocido") : sesion.user);
  datos << QStringLiteral("instalación ") +
               (leida && !leida->installation.isEmpty() ? leida->installation : QStringLiteral("desconocida"));
  if (sesion.since.isValid()) {
    const QDateTime cuando = sesion.since.toLocalTime();
    datos << desde + (cuando.date() == QDate::currentDate()
                          ? QStringLiteral(" las ") + cuando.toString(QStringLiteral("HH:mm"))
                          : QStringLiteral(" el ") + cuando.toString(QStringLiteral("dd/MM/yy")) +
                                QStringLiteral(" a las ") + cuando.toString(QStringLiteral("HH:mm")));
  }
  return equipo + QStringLiteral(" (") + datos.join(QStringLiteral(", ")) + u')';
}

QString Ejecutar(const Conexion_Servidor::Datos& datos, Conexion_Servidor::Ventana ventana,
                 const std::function<void()>& accion) {
  try {
    accion();
    return {};
  } catch (const Fallo& fallo) {
    return fallo.mensaje;
  } catch (const vb::RuntimeError& e) {
    return Mensaje(e, datos, ventana);
  }
}

}  // namespace

QString Mensaje(const vb::RuntimeError& e, const Conexion_Servidor::Datos& datos, Conexion_Servidor::Ventana ventana) {
  switch (e.Number()) {
    case dao::server_error::NotAnswering:
    case dao::server_error::LoginRefused:
    case dao::server_error::NoDatabase:
    case dao::server_error::PasswordAskedInClear:
    case dao::server_error::LoginNotBound:
      return Conexion_Servidor::Explicacion(Conexion_Servidor::De_Error(e.Number()), datos.servidor, ventana);
    case dao::server_error::OperationLost:
      // The layer's own words name the connection's address; the user knows
      // the machine.
      return QStringLiteral("Se perdió la conexión con el servidor de bases de datos de %1 en medio de la "
                            "operación; no se cambió nada en el servidor. Vuelva a intentarlo.")
          .arg(Conexion_Servidor::La_Maquina(datos.servidor));
    case dao::server_error::OutcomeUnknown:
      return QStringLiteral("Se perdió la conexión con el servidor de bases de datos de %1 justo al terminar la "
                            "operación, y no se sabe si el servidor la guardó: compruebe la base de datos del servidor "
                            "antes de volver a hacerla.")
          .arg(Conexion_Servidor::La_Maquina(datos.servidor));
    case vb::err::DbFileInUse:
    case vb::err::ExclusivelyOpened:
      return QStringLiteral("Otros equipos están usando la base de datos del servidor. Cierre el programa en ellos y "
                            "vuelva a intentarlo; no se cambió nada.");
    default:
      return QStringLiteral("No se cambió nada en el servidor de bases de datos (") + e.Description() +
             QStringLiteral(").");
  }
}

bool Tomar_Rol_Dueno(dao::Database& servidor) {
  const QString dueno = servidor
                            .Scalar(QStringLiteral("SELECT pg_get_userbyid(datdba) FROM pg_database WHERE datname = "
                                                   "current_database() AND pg_has_role(current_user, datdba, "
                                                   "'MEMBER')"))
                            .toString();
  if (dueno.isEmpty()) return false;
  servidor.Execute(QStringLiteral("SET ROLE ") + Comillas(dueno));
  return true;
}

QString Equipos_De(const std::vector<dao::OtherSession>& sesiones) {
  QStringList equipos;
  for (const dao::OtherSession& sesion : sesiones)
    equipos << Equipo_Nombrado(sesion, QStringLiteral("programa abierto desde"));
  return equipos.join(QStringLiteral(", "));
}

QString Equipos_Conectados(const std::vector<dao::OtherSession>& sesiones) {
  QStringList equipos;
  for (const dao::OtherSession& sesion : sesiones)
    equipos << Equipo_Nombrado(sesion, QStringLiteral("conectado desde"));
  return equipos.isEmpty() ? QString() : QStringLiteral(" Equipos conectados: ") + equipos.join(QStringLiteral(", ")) + u'.';
}

QString Equipos_Conectados(const dao::ServerAddress& direccion) { return Equipos_Conectados(dao::OtherSessions(direccion)); }

QString Rechazo_Restaurar(const Conexion_Servidor::Datos& datos) {
  const std::vector<dao::OtherSession> otras = dao::OtherSessions(Direccion(datos));
  return otras.empty() ? QString() : Restaurar_En_Uso(Equipos_Conectados(otras));
}

QString Equipos_Ausentes(const Conexion_Servidor::Datos& datos) {
  try {
    dao::Database servidor = dao::DefaultWorkspace().OpenServerDatabase(Direccion(datos));
    const QString ausentes = Equipos_De(dao::SessionsAway(servidor));
    servidor.Close();
    return ausentes;
  } catch (const vb::RuntimeError&) {
    return {};
  }
}

bool Seguir_Sin_Ausentes(const QString& equipos, const QString& efecto, const QString& pregunta) {
  return vb::MsgBox(QStringLiteral("El programa tenía abierta la base de datos del servidor en estos equipos, que no "
                                   "volvieron a conectarse desde entonces (por ejemplo, porque el servidor se "
                                   "reinició): ") +
                        equipos +
                        QStringLiteral(".\r\nSi el programa sigue abierto en alguno de ellos, guarde allí lo que "
                                       "tenga escrito y cierre el programa antes de seguir: ") +
                        efecto +
                        QStringLiteral(" Si ya no lo tienen abierto (lo cerraron, se apagaron o se cortó la luz), "
                                       "puede seguir.\r\n\r\n") +
                        pregunta,
                    vb::vbYesNo | vb::vbQuestion | vb::vbDefaultButton2) == vb::vbYes;
}

dao::Database Abrir_Como_Dueno(dao::ServerAddress direccion, bool soloEste, const QString& para) {
  dao::Database servidor;
  Login_Dueno(std::move(direccion), soloEste, para, &servidor);
  return servidor;
}

dao::ServerAddress Login_Dueno(dao::ServerAddress direccion, bool soloEste, const QString& para,
                               dao::Database* abierta) {
  dao::Database servidor = dao::DefaultWorkspace().OpenServerDatabase(direccion, soloEste);
  const auto tomada = [&] {
    if (abierta) {
      *abierta = std::move(servidor);
    } else {
      servidor.Close();
    }
    return direccion;
  };
  if (Tomar_Rol_Dueno(servidor)) return tomada();
  servidor.Close();
  const QString titulo = QStringLiteral("Administrador del servidor");
  const QString usuario =
      vb::InputBox(QStringLiteral("Para ") + para +
                       QStringLiteral(" se necesita su usuario administrador (no se guarda). Usuario:"),
                   titulo, QString::fromLatin1(kAdministrador))
          .trimmed();
  const QString clave = usuario.isEmpty() ? QString()
                                          : vb::PasswordBox(QStringLiteral("Contraseña de ") + usuario + u':', titulo);
  if (usuario.isEmpty() || clave.isEmpty())
    vb::Raise(kSin_Permiso, QStringLiteral("no se dio el usuario administrador del servidor, que hace falta para ") +
                                para);
  direccion.user = usuario;
  direccion.password = clave;
  servidor = dao::DefaultWorkspace().OpenServerDatabase(direccion, soloEste);
  if (Tomar_Rol_Dueno(servidor)) return tomada();
  servidor.Close();
  vb::Raise(kSin_Permiso, QStringLiteral("el usuario %1 no es administrador de la base de datos del servidor").arg(usuario));
}

QString Mover_A_Servidor(const QString& baseLocal, const Conexion_Servidor::Datos& datos, const Avance_Mover& avance) {
  return Ejecutar(datos, Conexion_Servidor::Ventana::Asistente, [&] {
    dao::Database local = dao::DefaultWorkspace().OpenDatabase(baseLocal, false, true);
    // Counted once: for the progress, and for the check of the copy.
    qint64 total = 0;
    const QMap<QString, qint64> contadas = Contar(local, &total);
    dao::Database servidor = Abrir_Para_Cambiar(datos);
    if (!servidor.TableNames().isEmpty())
      throw Fallo{QStringLiteral("La base de datos del servidor ya tiene datos: no se pasó la base de datos de este "
                                 "equipo, para no reemplazarlos. Si quiere reemplazarlos, restablezca en el servidor "
                                 "una copia de seguridad de esta base de datos.")};
    // Given up, the copy's transaction is undone: the server stays empty.
    Copiar(local, servidor,
           Con_Avance(avance, total,
                      QStringLiteral("Se canceló el paso de la base de datos al servidor: el servidor quedó como "
                                     "estaba y este equipo sigue usando su archivo.")),
           &contadas);
    servidor.Close();
    local.Close();
  });
}

QString Quitar_De_Servidor(const Conexion_Servidor::Datos& datos) {
  return Ejecutar(datos, Conexion_Servidor::Ventana::Asistente, [&] {
    dao::Database servidor = Abrir_Para_Cambiar(datos);
    servidor.BeginTrans();
    for (const QString& tabla : servidor.TableNames())
      servidor.Execute(QStringLiteral("DROP TABLE IF EXISTS ") + Comillas(tabla) + QStringLiteral(" CASCADE"));
    servidor.CommitTrans();
    servidor.Close();
  });
}

QString Restaurar_En_Servidor(const QString& copia, const Conexion_Servidor::Datos& datos,
                              const std::function<void(qint64 filas, qint64 total)>& progreso, bool* guardadaEn) {
  return Ejecutar(datos, Conexion_Servidor::Ventana::Copia, [&] {
    // The administrator's login, when it is needed, is asked for here; the
    // copy, which takes a while with a large database, runs aside under the
    // wait window, whose "Cancelar" gives it up (its transaction undone).
    const dao::ServerAddress dueno =
        Login_Dueno(Direccion(datos), false, QStringLiteral("cambiar la estructura de la base de datos del servidor"));
    dao::CancelSwitch corte;
    const Avance_Al_Hilo avance(progreso);
    // What the copy raised, and whether it was stored on the server by then:
    // "Cancelar" gives up only a copy not stored yet.
    std::exception_ptr fallo;
    bool guardada = false;
    const auto restaurar = [&] {
      const dao::CancelSwitch::Scope enCurso(corte);
      try {
        dao::Database archivo = dao::DefaultWorkspace().OpenDatabase(copia, false, true);
        // Counted once: for the progress, and for the check of the copy.
        qint64 total = 0;
        const QMap<QString, qint64> contadas = Contar(archivo, &total);
        dao::Database servidor;
        try {
          servidor = dao::DefaultWorkspace().OpenServerDatabase(dueno, true);
        } catch (const vb::RuntimeError& e) {
          if (e.Number() != vb::err::DbFileInUse && e.Number() != vb::err::ExclusivelyOpened) throw;
          throw Fallo{Restaurar_En_Uso(Equipos_Conectados(Direccion(datos)))};
        }
        if (!Tomar_Rol_Dueno(servidor))
          vb::Raise(kSin_Permiso,
                    QStringLiteral("el usuario %1 no es administrador de la base de datos del servidor")
                        .arg(dueno.user));
        Copiar(
            archivo, servidor,
            [&](const QString&, qint64 filas) {
              if (corte.Cancelled()) throw Fallo{kRestauracion_Cancelada};
              avance(filas, total);
            },
            &contadas, &guardada,
            // The programs that had the database open before find, as they
            // connect again, that it was replaced.
            [&] { dao::MarkDatabaseReplaced(servidor); });
        servidor.Close();
        archivo.Close();
      } catch (...) {
        fallo = std::current_exception();
      }
    };
    dao::NetworkWait espera(QStringLiteral("Restableciendo la copia de seguridad en el servidor..."));
    const bool hecha = espera.Run(restaurar, [&] { corte.Cancel(); }) == dao::NetworkWait::Ready;
    if (guardadaEn) *guardadaEn = guardada;
    if (fallo && guardada) {
      // Stored: what failed is the check of the copy, not the restore.
      QString por_que;
      try {
        std::rethrow_exception(fallo);
      } catch (const Fallo& f) {
        por_que = f.mensaje;
      } catch (const vb::RuntimeError& e) {
        por_que = e.Description();
      }
      throw Fallo{QStringLiteral("La copia de seguridad quedó restablecida en el servidor, pero no se pudo comprobar "
                                 "que tenga todas las filas (%1): compruebe la base de datos del servidor.")
                      .arg(por_que)};
    }
    if (fallo) {
      // A copy given up before it was stored left the server as it was; a
      // store whose outcome is not known says so.
      const auto incierta = [&] {
        try {
          std::rethrow_exception(fallo);
        } catch (const vb::RuntimeError& e) {
          return e.Number() == dao::server_error::OutcomeUnknown;
        } catch (...) {
          return false;
        }
      };
      if (corte.Cancelled() && !incierta()) throw Fallo{kRestauracion_Cancelada};
      std::rethrow_exception(fallo);
    }
    if (!hecha) throw Fallo{kRestauracion_Cancelada};
  });
}

QString Ruta_Copia(const QString& baseLocal) {
  return baseLocal + QStringLiteral(".servidor");
}

void Quitar_Copia(const QString& copia) {
  for (const QString& archivo : platform::DatabaseCompanions(copia)) QFile::remove(archivo);
}

QString Exportar_Servidor(const Conexion_Servidor::Datos& datos, const QString& plantilla, const QString& destino,
                          const Avance_Mover& avance) {
  return Exportar_Abierta(nullptr, datos, plantilla, destino, Conexion_Servidor::Ventana::Copia, nullptr, avance);
}

QString Exportar_Abierta(dao::Database* abierta, const Conexion_Servidor::Datos& datos, const QString& plantilla,
                         const QString& destino, Conexion_Servidor::Ventana ventana, QMap<QString, qint64>* filas,
                         const Avance_Mover& avance) {
  Quitar_Copia(destino);
  if (!QFile::copy(plantilla, destino)) return QStringLiteral("No se pudo crear el archivo de la copia ") + destino;
  QFile::setPermissions(destino, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  const QString error = Ejecutar(datos, ventana, [&] {
    dao::Database propia;
    if (!abierta) propia = dao::DefaultWorkspace().OpenServerDatabase(Direccion(datos));
    dao::Database& servidor = abierta ? *abierta : propia;
    dao::Database archivo = dao::DefaultWorkspace().OpenDatabase(destino);
    // One snapshot of every table, read while the other computers go on
    // writing.
    servidor.BeginSnapshot();
    QMap<QString, qint64> copiadas;
    try {
      // Counted once in the snapshot: for the progress, and for the check
      // of the copy.
      qint64 total = 0;
      const QMap<QString, qint64> contadas = Contar(servidor, &total);
      copiadas = Copiar(servidor, archivo,
                        Con_Avance(avance, total,
                                   QStringLiteral("Se canceló la copia de la base de datos del servidor a este "
                                                  "equipo: el servidor la sigue compartiendo y el archivo de este "
                                                  "equipo quedó como estaba.")),
                        &contadas);
    } catch (...) {
      servidor.Rollback();
      throw;
    }
    servidor.Rollback();
    archivo.Close();
    if (!abierta) propia.Close();
    if (filas) *filas = copiadas;
  });
  if (!error.isEmpty()) Quitar_Copia(destino);
  return error;
}

CL_Rutinas::Version_Registrada Version_Base_Servidor(const Conexion_Servidor::Datos& datos) {
  try {
    dao::Database servidor = dao::DefaultWorkspace().OpenServerDatabase(Direccion(datos));
    CL_Rutinas::Version_Registrada leida;
    if (servidor.TableExists(QStringLiteral("Valores_Configuracion")))
      leida = CL_Rutinas::Leer_Version_Registrada(servidor);
    servidor.Close();
    return leida;
  } catch (const vb::RuntimeError&) {
    return {};
  }
}

QMap<QString, qint64> Filas_Servidor(const Conexion_Servidor::Datos& datos) {
  QMap<QString, qint64> filas;
  try {
    dao::Database servidor = dao::DefaultWorkspace().OpenServerDatabase(Direccion(datos));
    filas = Filas_De(servidor);
    servidor.Close();
  } catch (const vb::RuntimeError&) {
    filas.clear();
  }
  return filas;
}

QMap<QString, qint64> Filas_Archivo(const QString& ruta) {
  QMap<QString, qint64> filas;
  try {
    dao::Database archivo = dao::DefaultWorkspace().OpenDatabase(ruta, false, true);
    filas = Filas_De(archivo);
    archivo.Close();
  } catch (const vb::RuntimeError&) {
    filas.clear();
  }
  return filas;
}

}  // namespace Traspaso_Servidor
