#pragma once
// What the report viewer reaches in a window that comes with the
// user-defined reports; it has a body that does the least until then
// (frmListado_Fijo_pendiente.cpp).

#include <QList>
#include <QPair>
#include <QString>

class QWidget;

namespace frmListado_Fijo_Pendiente {

// Shows frmInfoCamposColumnas_LP modally over `padre` with one item per
// column (its heading, the catalogue number of its field) and releases it
// when it closes. Not available yet: does nothing.
void Mostrar_Info_Campos_Columnas(QWidget* padre, const QList<QPair<QString, qint32>>& columnas);

}  // namespace frmListado_Fijo_Pendiente
