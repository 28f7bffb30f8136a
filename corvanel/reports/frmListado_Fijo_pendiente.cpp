// The calls of the report viewer whose windows belong to later parts of the
// program (see frmListado_Fijo_pendiente.h).

#include "corvanel/reports/frmListado_Fijo_pendiente.h"

namespace frmListado_Fijo_Pendiente {

bool Configurar_Columnas_Filas(QWidget*, Columnas_Filas&) { return false; }  // the column and row dialog

void Mostrar_Info_Campos_Columnas(QWidget*, const QList<QPair<QString, qint32>>&) {}  // the field information

}  // namespace frmListado_Fijo_Pendiente
