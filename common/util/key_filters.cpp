#include "common/util/key_filters.h"

namespace Funciones {

void Senal_Error() {}

}  // namespace Funciones
