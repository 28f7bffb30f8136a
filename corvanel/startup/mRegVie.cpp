#include "corvanel/startup/mRegVie.h"

namespace mRegVie {

void Eliminar_Desinstalaciones_Viejas() {
  // The old setup tool registered its uninstall entries only in the
  // Windows registry; this system has none to clean up.
}

}  // namespace mRegVie
