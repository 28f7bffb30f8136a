#include "corvanel/lots/loteo.h"

namespace CL_Rutinas {

// Filled by the lotting engine.
void Hacer_Loteo(bool&) {}

}  // namespace CL_Rutinas
