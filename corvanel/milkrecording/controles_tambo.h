#pragma once
// The checks of a test day's date against the farm's other test days, read
// afresh from the working database (the current farm's test days, as
// CL_Rutinas::Abrir_Controles selects them). `excluido` is the date of the
// stored test day being edited, which never meets itself.

#include <optional>

#include "common/platform/vb_date.h"

namespace Controles_Tambo {

// Official recording: the other test day less than 25 days away from
// `fecha` (the nearest on or after it first, else the nearest on or before
// it); none when every other test day is 25 days away or more.
std::optional<vb::Date> Control_Cercano(const vb::Date& fecha, std::optional<vb::Date> excluido);

// Another test day of the farm has that date.
bool Fecha_Ocupada(const vb::Date& fecha, std::optional<vb::Date> excluido);

}  // namespace Controles_Tambo
