#include "corvanel/base/informar_error.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <QTimer>
#include <QSet>
#include <mutex>
#include <utility>
#include <cstdio>
#include <cstdlib>

#include "common/dao/network_wait.h"
#include "common/dao/recordset.h"
#include "common/dao/server.h"
#include "common/platform/dialogs.h"
#include "common/platform/settings_store.h"
#include "common/util/globales.h"
#include "corvanel/base/bases.h"
#include "corvanel/base/informar_error_listado.h"
#include "corvanel/base/operaciones.h"

namespace Funciones {

namespace {

Manejador_Terminar& Manejador() {
  static Manejador_Terminar manejador;
  return manejador;
}

qint16 Corto(int n) {
  return static_cast<qint16>(qBound(-32768, n, 32767));
}

qint16 Avisar(const char* mensaje, qint16 respuesta) {
  vb::MsgBox(QString::fromUtf8(mensaje), vb::vbCritical | vb::vbOKOnly);
  return respuesta;
}

[[noreturn]] void Terminar_En_Orden(int codigoSalida) {
  for (dao::Database* base : {&Base_Datos, &Base_Toros}) {
    try {
      if (base->IsNothing() || !base->IsOpen()) continue;
      if (base->InTransaction()) base->Rollback();
      base->Close();
    } catch (const vb::RuntimeError&) {
      // Closing goes on with the other database; the process ends anyway.
    }
  }
  vb::FlushSettings();
  std::fflush(nullptr);
  std::_Exit(codigoSalida);
}

}  // namespace

namespace {

std::function<void()>& Fin_Deliberado() {
  static std::function<void()> marcar;
  return marcar;
}

// Marks this end of the program as one it chose: the next start does not
// take it for a power cut.
void Marcar_Fin_Deliberado() {
  if (!Fin_Deliberado()) return;
  try {
    Fin_Deliberado()();
  } catch (const vb::RuntimeError&) {
    // The end goes on.
  }
}

// An error of the network: the connection lost (or given up) under an
// operation, or the server not answering.
bool De_La_Red(int numero) {
  return numero == dao::server_error::OperationLost || numero == dao::server_error::OutcomeUnknown ||
         numero == dao::server_error::NotAnswering;
}

qint16 Informar(int numero, const QString& descripcion, const QString& origen, bool terminaPrograma) {
  // Work the user did not start says nothing of the network: it is done
  // again later, and the user's next operation meets the fault.
  if (dao::UnaskedWork::Active() && De_La_Red(numero))
    return numero == dao::server_error::OutcomeUnknown ? kRespuesta_Resultado_Incierto : kRespuesta_Conexion_Perdida;
  switch (numero) {
    case vb::err::CannotCreatePicture:
      return Avisar("No hay suficiente memoria para mostrar la imagen", kRespuesta_Sin_Memoria_Imagen);
    case vb::err::DuplicateKey:
      return Avisar("El Registro ya fue dado de alta por otro usuario, no se efectuará operación",
                    kRespuesta_Registro_Agregado);
    case vb::err::RecordDeleted:
      return Avisar("El registro ha sido eliminado por otro usuario", kRespuesta_Registro_Eliminado);
    case vb::err::DataChanged:
      return Avisar("El registro ha sido modificado por otro usuario, no se efectuará operación",
                    kRespuesta_Registro_Cambiado);
    case vb::err::RecordLocked:
      return Avisar("El registro está siendo usado por otro usuario, no se efectuará operación",
                    kRespuesta_Registro_Usado);
    case dao::server_error::OperationLost:
      vb::MsgBox(descripcion.isEmpty() ? QStringLiteral("Se perdió la conexión con el servidor de datos: la operación "
                                                        "no se completó. Vuelva a hacerla.")
                                       : descripcion,
                 vb::vbCritical | vb::vbOKOnly);
      return kRespuesta_Conexion_Perdida;
    case dao::server_error::OutcomeUnknown:
      vb::MsgBox(descripcion.isEmpty() ? QStringLiteral("Se perdió la conexión con el servidor de datos mientras se "
                                                        "guardaba un cambio, y no se sabe si se guardó: compruébelo "
                                                        "antes de hacerlo otra vez.")
                                       : descripcion,
                 vb::vbCritical | vb::vbOKOnly);
      return kRespuesta_Resultado_Incierto;
    case dao::server_error::CertificateChanged:
    case dao::server_error::LoginRefused:
    case dao::server_error::DatabaseReplaced:
      // The layer told the user already where it could (the network-error
      // window); what reaches here says why nothing more goes to that
      // server (a certificate not the recorded one, a user the server no
      // longer admits, as once it stops sharing, a database another
      // computer replaced with a backup), not a fault of the
      // program's. (A database the server does not have shares its number
      // with a missing file, which stays an error of the program's.)
      if (!descripcion.isEmpty()) {
        vb::MsgBox(terminaPrograma ? descripcion + QStringLiteral("\r\nEl programa se cerrará sin usar esa conexión.")
                                   : descripcion,
                   vb::vbCritical | vb::vbOKOnly);
        if (terminaPrograma) Marcar_Fin_Deliberado();
        return kRespuesta_Error_Inesperado;
      }
      break;
    default:
      break;
  }
  const QString texto = descripcion.isEmpty() ? vb::ErrorDescription(numero) : descripcion;
  const QString fuente = origen.isEmpty() ? QStringLiteral("Corvanel") : origen;
  const QString mensaje = QStringLiteral("Número de error: %1 -- %2").arg(numero).arg(texto);
  vb::MsgBox(terminaPrograma ? mensaje + QStringLiteral(" -- Se detendrá el Programa - Llame al soporte técnico")
                             : mensaje,
             vb::vbCritical | vb::vbOKOnly);
  COperacion operacion;
  operacion.Cod_Oper = Cod_Operacion::Error_Inesperado;
  operacion.Desc_Oper = QStringLiteral("Error Nro. %1: %2 Ocurrido en %3").arg(numero).arg(texto, fuente);
  operacion.N_Entidad = Corto(N_Entidad_Corriente);
  operacion.N_Productor = Corto(N_Productor_Corriente);
  operacion.N_Tambo = Corto(N_Tambo_Corriente);
  CL_Rutinas::Registrar_Operacion(operacion);
  return kRespuesta_Error_Inesperado;
}

}  // namespace

qint16 Informar_Error(int numero, const QString& descripcion, const QString& origen) {
  return Informar(numero, descripcion, origen, true);
}

qint16 Informar_Error(const vb::RuntimeError& error) {
  return Informar_Error(error.Number(), error.Description(), error.Source());
}

qint16 Informar_Error_Listado(const vb::RuntimeError& error) {
  return Informar(error.Number(), error.Description(), error.Source(), false);
}

std::function<void()> Fijar_Fin_Deliberado(std::function<void()> marcar) {
  return std::exchange(Fin_Deliberado(), std::move(marcar));
}

void Terminar_Programa(int codigoSalida) {
  if (codigoSalida == 0) Marcar_Fin_Deliberado();
  if (const Manejador_Terminar manejador = Manejador()) manejador(codigoSalida);
  Terminar_En_Orden(codigoSalida);
}

Manejador_Terminar Fijar_Manejador_Terminar(Manejador_Terminar manejador) {
  return std::exchange(Manejador(), std::move(manejador));
}

namespace {

// The damaged fields the session has named (table and field, in lower
// case), those still to name, and whether a message is on its way.
struct Danos {
  std::mutex cerrojo;
  QSet<QString> nombrados;
  QList<std::pair<QString, QString>> pendientes;
  bool enCamino = false;
};

Danos& Danos_Sesion() {
  static Danos danos;
  return danos;
}

QString Donde(const QString& tabla, const QString& campo) {
  return tabla.isEmpty() ? QStringLiteral("el campo %1").arg(campo)
                         : QStringLiteral("el campo %1 de la tabla %2").arg(campo, tabla);
}

void Mostrar(const QList<std::pair<QString, QString>>& danados) {
  if (danados.size() == 1) {
    vb::MsgBox(QStringLiteral("Un dato guardado en %1 fue dañado fuera del programa: no es un valor que ese campo "
                              "admita, y se lo toma como vacío. El programa sigue; el dato queda como está hasta "
                              "que se guarde ese registro.")
                   .arg(Donde(danados[0].first, danados[0].second)),
               vb::vbExclamation | vb::vbOKOnly);
  } else {
    QString lugares;
    for (qsizetype i = 0; i < danados.size(); ++i) {
      if (i > 0) lugares += i + 1 == danados.size() ? QStringLiteral(" y ") : QStringLiteral(", ");
      lugares += Donde(danados[i].first, danados[i].second);
    }
    vb::MsgBox(QStringLiteral("Datos guardados en %1 fueron dañados fuera del programa: no son valores que esos "
                              "campos admitan, y se los toma como vacíos. El programa sigue; cada dato queda como "
                              "está hasta que se guarde su registro.")
                   .arg(lugares),
               vb::vbExclamation | vb::vbOKOnly);
  }
  for (const auto& [tabla, campo] : danados)
    CL_Rutinas::Registrar_Operacion_Productor(
        Cod_Operacion::Dato_Danado,
        QStringLiteral("Dato dañado fuera del programa: %1").arg(tabla.isEmpty() ? campo : tabla + u'.' + campo));
}

// Names what is still to name, in one message; what is read meanwhile (while
// the message is shown) comes in the next.
void Mostrar_Pendientes() {
  Danos& danos = Danos_Sesion();
  // A message that fails leaves the next damage free to be named.
  struct Fin {
    Danos& danos;
    ~Fin() {
      const std::lock_guard<std::mutex> cerrado(danos.cerrojo);
      danos.enCamino = false;
    }
  } fin{danos};
  for (;;) {
    QList<std::pair<QString, QString>> danados;
    {
      const std::lock_guard<std::mutex> cerrado(danos.cerrojo);
      if (danos.pendientes.isEmpty()) return;
      danados.swap(danos.pendientes);
    }
    Mostrar(danados);
  }
}

}  // namespace

void Vigilar_Datos_Danados() {
  {
    Danos& danos = Danos_Sesion();
    const std::lock_guard<std::mutex> cerrado(danos.cerrojo);
    danos.nombrados.clear();
    danos.pendientes.clear();
    danos.enCamino = false;
  }
  dao::SetDamagedValueHandler([](const dao::DamagedValue& dato) { Informar_Dato_Danado(dato.table, dato.field); });
}

void Informar_Dato_Danado(const QString& tabla, const QString& campo) {
  Danos& danos = Danos_Sesion();
  {
    const std::lock_guard<std::mutex> cerrado(danos.cerrojo);
    const QString clave = (tabla + u'.' + campo).toLower();
    if (danos.nombrados.contains(clave)) return;
    danos.nombrados.insert(clave);
    danos.pendientes.append({tabla, campo});
    if (danos.enCamino) return;
    danos.enCamino = QCoreApplication::instance() != nullptr;
  }
  // After the event that read it: the reading goes on undisturbed (no
  // window of its own in the middle of a load, nothing written while its
  // result sets are being walked), and every other field it reads is named
  // in the same message.
  if (QCoreApplication* aplicacion = QCoreApplication::instance())
    QMetaObject::invokeMethod(aplicacion, &Mostrar_Pendientes, Qt::QueuedConnection);
}

namespace {

// Waits `ms` milliseconds without stopping the program: the window thread
// goes on painting and answering timers (not the user's input); another
// thread simply sleeps.
void Esperar_Reintento(int ms) {
  if (ms <= 0) return;
  QCoreApplication* aplicacion = QCoreApplication::instance();
  if (aplicacion && QThread::currentThread() == aplicacion->thread()) {
    QEventLoop bucle;
    QTimer::singleShot(ms, &bucle, &QEventLoop::quit);
    bucle.exec(QEventLoop::ExcludeUserInputEvents);
  } else {
    QThread::msleep(static_cast<unsigned long>(ms));
  }
}

}  // namespace

bool Reintentos::Ejecutar(const std::function<void()>& paso) {
  for (;;) {
    const quint64 cancelaciones = dao::UserCancels();
    try {
      paso();
      return true;
    } catch (const vb::RuntimeError& error) {
      // Run again, a step whose write may be stored already (3155) could be
      // stored twice, one refused because another user changed the row
      // (3197) would write over that change, and one the user gave up
      // would go on against the user's word; a database closed under the
      // step (3420: its window went while it waited) is not there to run
      // it on.
      // Work the user did not start is given up at an error of the network
      // (tried again, it would wait on the network again).
      if (dao::UserCancels() != cancelaciones || (dao::UnaskedWork::Active() && De_La_Red(error.Number())))
        cancelado_ = true;
      if (++errores_ < 3 && !cancelado_ && error.Number() != vb::err::DataChanged &&
          error.Number() != dao::server_error::OutcomeUnknown && error.Number() != vb::err::DbObjectInvalid) {
        Esperar_Reintento(Espera_Reintento_Ms);
        continue;
      }
      respuesta_ = Informar_Error(error);
      if (respuesta_ >= kRespuesta_Terminar) Terminar_Programa(1);
      return false;
    }
  }
}

}  // namespace Funciones
