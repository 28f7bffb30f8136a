#include "corvanel/datafolder/MRed.h"

#include <utility>

#include <QApplication>
#include <QEventLoop>
#include <QPointer>
#include <QThread>

#include "common/platform/dialogs.h"
#include "common/platform/settings_store.h"
#include "corvanel/base/bases.h"
#include "corvanel/base/informar_error.h"
#include "corvanel/base/version_programa.h"
#include "corvanel/datafolder/busqueda_servidor.h"
#include "corvanel/datafolder/conexion_servidor.h"
#include "corvanel/datafolder/frmErrorDeRed.h"
#include "corvanel/datafolder/traspaso_servidor.h"
#include "corvanel/datafolder/ventana_busqueda_servidor.h"

namespace MRed {
namespace {

// A program older than the structure of the server's database must not
// work on it: it says so and ends. A version row that cannot be read is
// damage, named, and the program ends too: nothing runs on a guess.
void Rechazar_Version_Mas_Nueva(const Conexion_Servidor::Datos& datos) {
  const CL_Rutinas::Version_Registrada leida = Traspaso_Servidor::Version_Base_Servidor(datos);
  const bool danada = leida.estado == CL_Rutinas::Version_Registrada::Estado::Danada;
  if (!danada && leida.version <= Version_Base_Requerida) return;
  if (frmErrorDeRed::Gancho_Descargar_Inicial) frmErrorDeRed::Gancho_Descargar_Inicial();
  vb::MsgBox(danada ? CL_Rutinas::Mensaje_Version_Danada() : CL_Rutinas::Mensaje_Version_Mas_Nueva(), vb::vbCritical);
  Funciones::Terminar_Programa();
}

QString Titulo() { return QString::fromLatin1(vb::kProgramTitle); }

}  // namespace

QString Obtener_Path_Red() {
  // The certificate the user took (in the search, or shown it here) for
  // the next check of the server alone, which records it once a connection
  // with it is whole; the check after that asks again.
  QString aceptado;
  for (;;) {
    const Conexion_Servidor::Datos datos = Conexion_Servidor::Leer();
    long cual = frmErrorDeRed::kSinServidor;
    QString huella;  // of the certificate the server showed
    if (datos.servidor.isEmpty()) {
      // No server known yet: the network is searched at each attempt.
      const Resultado_Busqueda busqueda = Buscar_Servidor(datos);
      if (busqueda.encontrado) {
        Conexion_Servidor::Guardar(busqueda.encontrado->datos);
        aceptado = busqueda.encontrado->aceptado;
        vb::MsgBox(QStringLiteral("El programa se ha configurado como cliente de red, se usará la base de datos de "
                                  "la máquina ") +
                       busqueda.encontrado->maquina,
                   vb::vbInformation, Titulo());
        continue;
      }
    } else if (datos.Completos()) {
      Conexion_Servidor::Prueba prueba =
          Conexion_Servidor::Probar(datos, QString(), Conexion_Servidor::kSegundosPrueba, std::exchange(aceptado, {}));
      // A server met for the first time: its certificate, shown to the user,
      // is taken only when the user says so, and the server tried again
      // with it.
      if (prueba.resultado == Conexion_Servidor::Resultado::Certificado_Nuevo &&
          Conexion_Servidor::Aceptar_Certificado(datos, prueba)) {
        prueba = Conexion_Servidor::Probar(datos, QString(), Conexion_Servidor::kSegundosPrueba, prueba.certificado);
      }
      if (prueba.resultado == Conexion_Servidor::Resultado::Conectada) {
        Rechazar_Version_Mas_Nueva(datos);
        Conexion_Servidor::Anotar_Conectada(datos);
        Conexion_Servidor::Fijar_Activa(datos);
        // Every window of the session works on the server's database.
        Funciones::Fijar_Base_Servidor(Conexion_Servidor::Texto_Direccion(datos));
        return QStringLiteral("no");
      }
      cual = frmErrorDeRed::Mensaje_De(prueba.resultado);
      huella = prueba.certificado;
    }
    const long boton = Mostrar_Error_Red(cual, datos.servidor, {}, huella, datos.base);
    if (boton == 1) Funciones::Terminar_Programa();
    if (boton == 3) return QStringLiteral("no");
    if (boton == 4) {
      // The server found takes the place of the recorded one; retried at
      // the next turn.
      const Resultado_Busqueda busqueda = Buscar_Servidor(datos);
      if (busqueda.encontrado) {
        Conexion_Servidor::Guardar(busqueda.encontrado->datos);
        aceptado = busqueda.encontrado->aceptado;
        vb::MsgBox(QStringLiteral("Se encontró la base de datos de ") + Titulo() + QStringLiteral(" en la máquina ") +
                       busqueda.encontrado->maquina,
                   vb::vbInformation, Titulo());
      } else if (!busqueda.cancelada) {
        vb::MsgBox(QStringLiteral("No se encontró ninguna máquina en la red configurada como servidor para ") +
                       Titulo(),
                   vb::vbExclamation, Titulo());
      }
    }
  }
}

Resultado_Busqueda Buscar_Servidor(const Conexion_Servidor::Datos& modelo) {
  Busqueda_Servidor busqueda(modelo);
  if (Gancho_Preparar_Busqueda) Gancho_Preparar_Busqueda(busqueda);
  {
    Ventana_Busqueda_Servidor ventana(&busqueda);
    ventana.Buscar();
  }
  Resultado_Busqueda resultado;
  resultado.cancelada = busqueda.Cancelada();
  if (const std::optional<Busqueda_Servidor::Candidato> c = busqueda.Encontrado()) {
    resultado.encontrado = Servidor_Encontrado{busqueda.Datos_De(*c), c->nombre, busqueda.Aceptado()};
  }
  return resultado;
}

long Mostrar_Error_Red(long cualMensaje, const QString& servidor, const QString& ocupante, const QString& huella,
                       const QString& base) {
  QPointer<frmErrorDeRed> ventana = new frmErrorDeRed;
  ventana->uBase = base;
  ventana->uCualMensaje = cualMensaje;
  ventana->uServer = servidor;
  ventana->uOcupante = ocupante;
  ventana->uHuella = huella;
  if (cualMensaje == frmErrorDeRed::kConexionPerdida || cualMensaje == frmErrorDeRed::kOperacionPerdida ||
      cualMensaje == frmErrorDeRed::kBaseOcupada || cualMensaje == frmErrorDeRed::kCertificadoCambiadoEnUso)
    ventana->setWindowModality(Qt::ApplicationModal);
  ventana->Form_Load();
  ventana->show();
  QEventLoop espera;
  QObject::connect(ventana, &frmErrorDeRed::Cerrada, &espera, &QEventLoop::quit);
  if (ventana->isVisible()) espera.exec();
  const long boton = ventana ? ventana->uBotonPresionado : 1;
  delete ventana;
  return boton;
}

bool Problema_Conexion(const dao::ConnectionTrouble& problema) {
  const QCoreApplication* aplicacion = QCoreApplication::instance();
  if (!qobject_cast<const QApplication*>(aplicacion) || QThread::currentThread() != aplicacion->thread()) return false;
  if (problema.kind == dao::ConnectionTrouble::CertificateChanged) {
    // Nothing more goes to that server in this session.
    Mostrar_Error_Red(frmErrorDeRed::kCertificadoCambiadoEnUso, problema.server.host, {}, problema.fingerprint);
    Funciones::Terminar_Programa();
    return false;
  }
  if (problema.kind == dao::ConnectionTrouble::Committed) {
    vb::MsgBox(QStringLiteral("Se perdió la conexión con el servidor de datos mientras se guardaba un cambio. La conexión "
                              "se restableció y el servidor confirma que el cambio quedó guardado."),
               vb::vbInformation | vb::vbOKOnly);
    return true;
  }
  long cual = frmErrorDeRed::kConexionPerdida;
  if (problema.kind == dao::ConnectionTrouble::LostTransaction) cual = frmErrorDeRed::kOperacionPerdida;
  if (problema.kind == dao::ConnectionTrouble::Busy) cual = frmErrorDeRed::kBaseOcupada;
  const long boton = Mostrar_Error_Red(cual, problema.server.host, dao::SessionShown(problema.holder));
  if (boton == 1) Funciones::Terminar_Programa();
  // Cancelar: the operation that waits is given up; the program goes on.
  return boton != 5;
}

}  // namespace MRed
