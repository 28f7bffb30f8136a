#pragma once
// The tank picker: the current producer's tanks, one row per farm that
// draws from each, with the tank's stock and bulls in stock on its first
// row. The opener shows it modally and reads Termo_Elegido (and Aceptado).
// A list of a single row is accepted at once, without the user.

#include <QDialog>
#include <QtGlobal>

class QLabel;
class QTimer;
class QTreeWidget;
namespace Corvanelo {
class CommandButton;
}

class frmSeleccionar_Termo : public QDialog {
  Q_OBJECT

 public:
  explicit frmSeleccionar_Termo(QWidget* parent = nullptr);

  // Fills the list from Rs_Termos and Rs_Tambos; with one row, starts the
  // timer that accepts it.
  void Mostrar_Termos();
  // Takes the selected row's tank, leaves Rs_Termos on it and closes; does
  // nothing while no row is selected.
  void Aceptar();

  // The result: the tank chosen, and whether one was.
  qint16 Termo_Elegido = 0;
  bool Aceptado = false;

  QLabel* lblProductor = nullptr;
  QTreeWidget* List_Termos = nullptr;
  Corvanelo::CommandButton* cmdAceptar = nullptr;
  QTimer* tmrContinuar = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
};
