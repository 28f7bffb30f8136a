/*
 * Adds up a grid's column widths in 64 bits, narrowed on return, and passes on the grid's own
 * overflow answer.
 */
#include "common/controls/grid_medidas.h"

#include "common/controls/flex_grid.h"

namespace Funciones {

qint32 Ancho_Total_Columnas(const controls::FlexGrid& grilla) {
  qint64 total = 0;
  for (int c = 0; c < grilla.Cols(); ++c) total += grilla.ColWidth(c);
  return static_cast<qint32>(total);
}

bool Necesita_Barra_Vertical(const controls::FlexGrid& grilla) {
  return grilla.RowsExceedHeight();
}

}  // namespace Funciones
