#include "corvanel/registry/registro_pendiente_configuracion.h"

namespace Registro_Pendiente {

// Filled by the per-farm registers (the circuits list).
void Mostrar_Circuitos() {}

// Filled by the network set-up.
void Mostrar_Asistente_Configuracion_Red() {}

// Filled by the farm defaults (their notice and their window).
void Mostrar_Aviso_Conf_Tambo() {}
void Mostrar_Configuracion_Tambo() {}

}  // namespace Registro_Pendiente
