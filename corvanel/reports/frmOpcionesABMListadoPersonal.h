#pragma once
// The choice the design command offers once reports are stored: design a
// new report, modify one or delete some. Aceptar, Cancelar and the close
// box only hide the window, so that the main window reads uHuboCambios (a
// report was stored or deleted) and then unloads it.

#include <QDialog>

class QRadioButton;
namespace Corvanelo {
class CommandButton;
}

class frmOpcionesABMListadoPersonal : public QDialog {
  Q_OBJECT

 public:
  explicit frmOpcionesABMListadoPersonal(QWidget* parent = nullptr);

  bool uHuboCambios = false;

  void cmdAceptar_Click();
  void cmdCancelar_Click();

  QRadioButton* optNuevo = nullptr;
  QRadioButton* optModificar = nullptr;
  QRadioButton* optEliminar = nullptr;
  Corvanelo::CommandButton* cmdAceptar = nullptr;
  Corvanelo::CommandButton* cmdCancelar = nullptr;

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* objeto, QEvent* evento) override;
};
