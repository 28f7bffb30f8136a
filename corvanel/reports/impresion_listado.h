#pragma once
// What the grids' helper window asks of the report viewer when it prints
// one: the start-up hands it to the helper window
// (Ventanas_Grilla::Gancho_Preparar_Impresion_Listado), which sits below the
// reports and does not know the viewer.

class CImpresionGrilla;
class QWidget;

namespace Impresion_Listado {

// Fills the print job of the report viewer `ventana` (frmListado_Fijo):
// with its own header lines (a user-defined report, or one that has them)
// NoMostrarTítulo and those same line objects, from line 0 up to the first
// one without text; otherwise its name without "_LP" as title and its
// origin as header line 0.
void Preparar_Impresion_Listado(QWidget& ventana, CImpresionGrilla& trabajo);

}  // namespace Impresion_Listado
