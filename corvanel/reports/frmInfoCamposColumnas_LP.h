#pragma once
// What each column of a user-defined report shows: the viewer fills the
// column box (the heading as text, the column's row Id as item data); a
// choice shows the field's name and description from the report's column
// rows (Rs_Campos_Listado_Personal), and "Imprimir todos" prints them all.

#include <QDialog>
#include <QList>
#include <QPair>

class QComboBox;
class QLabel;
namespace Corvanelo {
class CommandButton;
}

class frmInfoCamposColumnas_LP : public QDialog {
  Q_OBJECT

 public:
  explicit frmInfoCamposColumnas_LP(QWidget* parent = nullptr);

  // Shows the window modally over `padre` for the report `nombre` (without
  // its "_LP") with one item per column (its heading, its row Id).
  static void Mostrar(QWidget* padre, const QString& nombre, const QList<QPair<QString, qint32>>& columnas);

  // The report's name as printed.
  QString Nombre_Listado;

  void cmbColumna_Click();
  void cmdImprimir_Click();

  QComboBox* cmbColumna = nullptr;
  QLabel* lblNombreCampo2 = nullptr;
  QLabel* lblDescripcion2 = nullptr;
  Corvanelo::CommandButton* cmdImprimir = nullptr;
  Corvanelo::CommandButton* cmdCerrar = nullptr;
};
