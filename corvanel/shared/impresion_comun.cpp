#include "corvanel/shared/impresion_comun.h"

#include "common/controls/flex_grid.h"
#include "corvanel/base/configuracion.h"
#include "corvanel/base/pantalla.h"

namespace Impresion {

Guarda_Grilla::Guarda_Grilla(controls::FlexGrid& grilla, bool imprimiendo)
    : grilla_(grilla), fila_(grilla.Row()), columna_(grilla.Col()), pintando_(grilla.updatesEnabled()),
      imprimiendo_(imprimiendo) {
  Pantalla::Fijar_Puntero(Qt::WaitCursor);
  if (imprimiendo_) Imprimiendo = true;
  // The grid keeps the picture it shows while its cells are walked, also
  // behind the print or file dialog the job may open: it is not hidden,
  // only not drawn again until the job ends.
  grilla_.setUpdatesEnabled(false);
}

Guarda_Grilla::~Guarda_Grilla() {
  if (grilla_.Col() != columna_) grilla_.setCol(columna_);
  if (grilla_.Row() != fila_) grilla_.setRow(fila_);
  grilla_.setUpdatesEnabled(pintando_);
  if (imprimiendo_) Imprimiendo = false;
  Pantalla::Fijar_Puntero(Qt::ArrowCursor);
}

}  // namespace Impresion
