#include "corvanel/shared/impresion_comun.h"

#include "common/controls/flex_grid.h"
#include "corvanel/base/configuracion.h"
#include "corvanel/base/pantalla.h"

namespace Impresion {

Guarda_Grilla::Guarda_Grilla(controls::FlexGrid& grilla, bool imprimiendo)
    : grilla_(grilla), fila_(grilla.Row()), columna_(grilla.Col()), visible_(grilla.Visible()),
      imprimiendo_(imprimiendo) {
  Pantalla::Fijar_Puntero(Qt::WaitCursor);
  if (imprimiendo_) Imprimiendo = true;
  grilla_.setVisible(false);
}

Guarda_Grilla::~Guarda_Grilla() {
  if (grilla_.Col() != columna_) grilla_.setCol(columna_);
  if (grilla_.Row() != fila_) grilla_.setRow(fila_);
  grilla_.setVisible(visible_);
  if (imprimiendo_) Imprimiendo = false;
  Pantalla::Fijar_Puntero(Qt::ArrowCursor);
}

}  // namespace Impresion
