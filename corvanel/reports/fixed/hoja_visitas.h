#pragma once
// The milk-recording inspector's visit sheet: nine column headings and one
// example row showing how a planned visit is written. It reads no data; the
// premises word of the country goes into two headings.

#include "corvanel/reports/fixed/hoja_celdas.h"

namespace Hoja_Visitas {

Hoja_Celdas Construir();

}  // namespace Hoja_Visitas
