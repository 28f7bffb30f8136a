#pragma once
// What the helper window reaches in parts of the program that come with
// their own work; each has a body that does the least until then
// (frmAux_pendiente.cpp).

class CImpresionGrilla;
class QWidget;

namespace frmAux_Pendiente {

// Fills the print job of the report viewer `ventana` (frmListado_Fijo):
// with its own header lines (a user-defined report, or one that has them)
// NoMostrarTítulo and those same line objects, from line 0 up to the first
// one without text; otherwise its name without "_LP" as title and its
// origin as header line 0.
void Preparar_Impresion_Listado(QWidget& ventana, CImpresionGrilla& trabajo);

}  // namespace frmAux_Pendiente
