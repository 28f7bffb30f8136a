/*
 * Runs three modal windows, each created on the stack for one call and destroyed on return; the
 * farm configuration window is executed only if it reports itself loaded after construction, so
 * otherwise the call ends without showing it.
 */
#include "corvanel/registry/registro_pendiente_configuracion.h"

#include "corvanel/base/carpeta_datos.h"
#include "corvanel/datafolder/frmAsistenteConfiguracionRed.h"
#include "corvanel/farm/frmAviso_Conf_Tambo.h"
#include "corvanel/farm/frmConfiguracion_Tambo.h"

namespace Registro_Pendiente {

// Filled by the per-farm registers (the circuits list).
void Mostrar_Circuitos() {}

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
