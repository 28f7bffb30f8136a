// The register of tambo_pendiente.h whose window is not there yet.

#include "corvanel/farm/tambo_pendiente.h"

namespace Tambo_Pendiente {

// Filled by the semen tanks window.
std::optional<qint32> Elegir_Termo(QWidget*, std::optional<qint32>) { return std::nullopt; }

}  // namespace Tambo_Pendiente
