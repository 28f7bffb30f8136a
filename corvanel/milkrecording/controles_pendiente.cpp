// The control list's call into the production entry window: empty until then.

#include "corvanel/milkrecording/controles_pendiente.h"

namespace Controles_Pendiente {

void Editar_Control(QWidget*, const vb::Date&) {}  // frmAM_Control.Editando, frmCarga_Produccion

}  // namespace Controles_Pendiente
