#pragma once
// What the control list opens of the production entry window, which comes
// with its own work: one named call with an empty body until that window
// fills it (controles_pendiente.cpp).

#include "common/platform/vb_date.h"

class QWidget;

namespace Controles_Pendiente {

// Edits the control at the current row of Rs_Controles (dated `fecha`):
// the header editor set to editing (frmAM_Control.Editando), the
// production entry window (frmCarga_Produccion) shown modally over `duenio`,
// then unloaded and released.
void Editar_Control(QWidget* duenio, const vb::Date& fecha);

}  // namespace Controles_Pendiente
