#include "corvanel/shared/aperturas.h"

#include <QApplication>

#include "corvanel/base/carpeta_datos.h"
#include "corvanel/datafolder/frmAsistenteConfiguracionRed.h"
#include "corvanel/farm/frmAviso_Conf_Tambo.h"
#include "corvanel/farm/frmConfiguracion_Tambo.h"
#include "corvanel/registry/frmCircuitos.h"

namespace Registro_Pendiente {

void Mostrar_Circuitos() { Registro::Mostrar_frmCircuitos(QApplication::activeWindow()); }

void Mostrar_Asistente_Configuracion_Red() {
  frmAsistenteConfiguracionRed asistente(Funciones::Carpeta_Datos());
  asistente.exec();
}

void Mostrar_Aviso_Conf_Tambo() {
  frmAviso_Conf_Tambo aviso;
  aviso.exec();
}

void Mostrar_Configuracion_Tambo() {
  frmConfiguracion_Tambo ventana;
  if (ventana.Cargado()) ventana.exec();
}

}  // namespace Registro_Pendiente
