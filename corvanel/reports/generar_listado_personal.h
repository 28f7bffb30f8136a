#pragma once
// The run of one user-defined report: the farm is asked for, the data tree
// placed on it at today's date, the report's query run over its animals
// with the stored conditions and columns, and the result written cell by
// cell into the report viewer, which is shown modally. `menu` is the main
// window, disabled while the report is built.

#include <QtGlobal>

class QWidget;

namespace Listado_Personal {

void Generar(qint32 N_Listado, QWidget* menu);

}  // namespace Listado_Personal
