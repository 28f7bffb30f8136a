#include "corvanel/datafolder/MRed.h"

#include <QEventLoop>
#include <QPointer>

#include "corvanel/base/informar_error.h"
#include "corvanel/datafolder/conexion_servidor.h"
#include "corvanel/datafolder/frmErrorDeRed.h"

namespace MRed {

QString Obtener_Path_Red() {
  for (;;) {
    const Conexion_Servidor::Datos datos = Conexion_Servidor::Leer();
    long cual = frmErrorDeRed::kSinServidor;
    if (datos.Completos()) {
      const Conexion_Servidor::Prueba prueba = Conexion_Servidor::Probar(datos);
      if (prueba.resultado == Conexion_Servidor::Resultado::Conectada) {
        Conexion_Servidor::Fijar_Activa(datos);
        return QStringLiteral("no");
      }
      cual = frmErrorDeRed::Mensaje_De(prueba.resultado);
    }
    const long boton = Mostrar_Error_Red(cual, datos.servidor);
    if (boton == 1) Funciones::Terminar_Programa();
    if (boton == 3) return QStringLiteral("no");
  }
}

long Mostrar_Error_Red(long cualMensaje, const QString& servidor) {
  QPointer<frmErrorDeRed> ventana = new frmErrorDeRed;
  ventana->uCualMensaje = cualMensaje;
  ventana->uServer = servidor;
  ventana->Form_Load();
  ventana->show();
  QEventLoop espera;
  QObject::connect(ventana, &frmErrorDeRed::Cerrada, &espera, &QEventLoop::quit);
  if (ventana->isVisible()) espera.exec();
  const long boton = ventana ? ventana->uBotonPresionado : 1;
  delete ventana;
  return boton;
}

}  // namespace MRed
