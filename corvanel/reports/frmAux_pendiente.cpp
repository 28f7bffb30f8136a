// The calls of the helper window whose bodies belong to later parts of the
// program (see frmAux_pendiente.h).

#include "corvanel/reports/frmAux_pendiente.h"

#include <QWidget>

#include "corvanel/reports/CImpresionGrilla.h"

namespace frmAux_Pendiente {

void Preparar_Impresion_Listado(QWidget& ventana, CImpresionGrilla& trabajo) {  // the report viewer
  trabajo.Título = ventana.windowTitle();
}

}  // namespace frmAux_Pendiente
