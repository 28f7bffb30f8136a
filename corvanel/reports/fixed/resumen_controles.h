#pragma once
// The last three milk-recording controls of one farm side by side, newest
// first, each as a pair of columns (labels, values): the herd at the
// control's date, what happened since the control before, the test day's
// totals and averages, the mean days in milk and dry, the dairy hectares
// and the stocking rate. Computed from the farm's controls in the data tree
// without any window.

#include <functional>
#include <optional>

#include "corvanel/reports/fixed/hoja_celdas.h"

class CDTambos;

namespace Resumen_Controles {

// The sheet of the farm at the cursor of `tambos`, or nothing when the farm
// has no control up to the tree's date. `ocupado` runs where the pointer is
// set to the hourglass again.
std::optional<Hoja_Celdas> Construir(CDTambos& tambos, const std::function<void()>& ocupado = {});

}  // namespace Resumen_Controles
