// The call of the report viewer whose window belongs to a later part of the
// program (see frmListado_Fijo_pendiente.h).

#include "corvanel/reports/frmListado_Fijo_pendiente.h"

namespace frmListado_Fijo_Pendiente {

void Mostrar_Info_Campos_Columnas(QWidget*, const QList<QPair<QString, qint32>>&) {}  // the field information

}  // namespace frmListado_Fijo_Pendiente
