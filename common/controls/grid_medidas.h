#pragma once
// Two measures of a grid that the list windows use to size it.

#include <QtGlobal>

namespace controls {
class FlexGrid;
}

namespace Funciones {

// The sum of the widths of all columns, fixed ones included, in twips.
qint32 Ancho_Total_Columnas(const controls::FlexGrid& grilla);

// Whether the rows do not fit in the grid's height, so that it shows its
// vertical scroll bar: its height is not more than 60 twips plus the heights
// of all rows, fixed ones included.
bool Necesita_Barra_Vertical(const controls::FlexGrid& grilla);

}  // namespace Funciones
