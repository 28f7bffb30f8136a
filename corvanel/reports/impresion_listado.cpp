// The report viewer's part of a print through the helper window (see
// impresion_listado.h).

#include "corvanel/reports/impresion_listado.h"

#include <QWidget>

#include "corvanel/shared/CImpresionGrilla.h"
#include "corvanel/reports/frmListado_Fijo.h"

namespace Impresion_Listado {

void Preparar_Impresion_Listado(QWidget& ventana, CImpresionGrilla& trabajo) {
  // A window other than the report viewer just gives its caption as the title.
  auto* listado = qobject_cast<frmListado_Fijo*>(&ventana);
  if (!listado) {
    trabajo.Título = ventana.windowTitle();
    return;
  }
  // A user-defined report takes this branch even when HayEncabezados is false.
  if (listado->HayEncabezados() || listado->N_ListadoPersonal > 0) {
    trabajo.NoMostrarTítulo = true;
    for (qint32 i = 0;; ++i) {
      auto linea = listado->Encabezado(i);
      if (linea->Texto().isEmpty()) break;
      trabajo.setEncabezado(i, linea);
    }
  } else {
    trabajo.Título = frmListado_Fijo::Sin_LP(listado->Nombre);
    trabajo.Encabezado(0)->setTexto(listado->Origen);
  }
}

}  // namespace Impresion_Listado
