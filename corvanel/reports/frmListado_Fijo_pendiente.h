#pragma once
// What the report viewer reaches in windows that come with the report
// dialogs and the user-defined reports; each has a body that does the least
// until then (frmListado_Fijo_pendiente.cpp).

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <vector>

class QWidget;

namespace frmListado_Fijo_Pendiente {

// The list of the visible columns or rows dialog (frmLF_Conf_Col_Fil): its
// caption, the label above the list, one item per column or row with its
// check.
struct Columnas_Filas {
  QString caption;
  QString titulo;
  QStringList items;
  std::vector<bool> marcas;
};

// Shows frmLF_Conf_Col_Fil modally over `padre` with the list; true when
// the user accepted it, the checks read back into `datos.marcas`. Not
// available yet: answers false (not accepted).
bool Configurar_Columnas_Filas(QWidget* padre, Columnas_Filas& datos);

// Shows frmInfoCamposColumnas_LP modally over `padre` with one item per
// column (its heading, the catalogue number of its field) and releases it
// when it closes. Not available yet: does nothing.
void Mostrar_Info_Campos_Columnas(QWidget* padre, const QList<QPair<QString, qint32>>& columnas);

}  // namespace frmListado_Fijo_Pendiente
