// The registers of tambo_pendiente.h whose windows are not there yet.

#include "corvanel/farm/tambo_pendiente.h"

namespace Tambo_Pendiente {

// Filled by the per-farm registers (the circuits list).
std::optional<qint32> Elegir_Circuito(QWidget*, std::optional<qint32>) { return std::nullopt; }

// Filled by the semen tanks window.
std::optional<qint32> Elegir_Termo(QWidget*, std::optional<qint32>) { return std::nullopt; }

}  // namespace Tambo_Pendiente
