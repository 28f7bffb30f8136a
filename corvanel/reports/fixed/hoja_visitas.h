#pragma once
// The milk-recording inspector's visit sheet: nine column headings and one
// example row showing how a planned visit is written. It reads no data; the
// premises word of the country goes into two headings.

#include <QString>
#include <functional>
#include <optional>

#include "corvanel/reports/fixed/hoja_celdas.h"

class QWidget;

namespace Hoja_Visitas {

Hoja_Celdas Construir();

// The inspector chooser of the field-staff registry, set by the session:
// shows it modally over the window given and gives the name chosen, or
// nothing when the user cancelled.
inline std::function<std::optional<QString>(QWidget*)> Gancho_Elegir_Inspector;
// Asks for the inspector through the chooser; nothing when it was cancelled
// or no chooser is set.
std::optional<QString> Elegir_Inspector(QWidget* duenio);

}  // namespace Hoja_Visitas
