#pragma once
// The list of the stored user-defined reports from which reports are
// deleted, one at a time after a confirmation (uHuboEliminacion: at least
// one deletion was confirmed).

#include <QDialog>

class QListWidget;
namespace Corvanelo {
class CommandButton;
}

class frmEliminarListadoPersonal : public QDialog {
  Q_OBJECT

 public:
  explicit frmEliminarListadoPersonal(QWidget* parent = nullptr);

  bool uHuboEliminacion = false;

  void lstListadosPersonales_Click();
  void cmdEliminar_Click();

  QListWidget* lstListadosPersonales = nullptr;
  Corvanelo::CommandButton* cmdEliminar = nullptr;
  Corvanelo::CommandButton* cmdCerrar = nullptr;

 private:
  void CargarListados();
};
