#pragma once
// What the list and report windows do to their grids: copy the cells shown
// to the clipboard, paint the text of hidden columns or rows invisible, reset
// the cell text colours, and fit a grid's width to its columns. Like the
// windows, the routines walk the cells by making each one current, so the
// grid's change events fire; the windows ignore them where they must.

#include <QString>
#include <cstdint>

namespace controls {
class FlexGrid;
}

namespace Rutinas {

// Replaces the clipboard's text with the rows and columns shown (at least
// 30 twips high or wide): each field followed by a tab, each row by CR LF;
// a field is empty where its text is painted in the background colour or
// where it merges with the cell to its left or above. Unless `silencioso`,
// tells the user afterwards.
void Copiar_Grilla_Portapapeles(controls::FlexGrid& grilla, bool silencioso);

// Paints the text of zero-width columns in the grid's background colour;
// with `todasLasColumnas`, every other cell's text in the grid's text colour.
void Colorear_Celdas_Grilla(controls::FlexGrid& grilla, bool todasLasColumnas);
// The same for the cells of row `fila` alone.
void Colorear_Celdas_Fila(controls::FlexGrid& grilla, int fila, bool todasLasColumnas);

// Gives the cells of rows that are not hidden the default text colour and
// those of hidden rows the background colour.
void Restablecer_Colores_Grilla(controls::FlexGrid& grilla);

// Centres every column's heading at the top and sets the grid's width to
// its columns plus 100 twips (plus a vertical scroll bar when its rows do not
// fit), at most up to `margen` twips before its container's right edge.
void Ajustar_Ancho_Grilla(controls::FlexGrid& grilla, int32_t margen);

// The width that Ajustar_Ancho_Grilla gives, in twips: the column widths
// `anchoColumnas` plus 100 and the scroll bar `anchoBarra` (0 when none),
// taken to a whole twip, bounded by the container's width less the grid's
// left and the margin.
int32_t Ancho_Ajustado_Grilla(int64_t anchoColumnas, double anchoBarra, double izquierda, int32_t anchoContenedor,
                              int32_t margen);

}  // namespace Rutinas
