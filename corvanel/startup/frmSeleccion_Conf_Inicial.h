#pragma once
// The dialog in which the user chooses the country when the program cannot
// settle it by itself. Shown modally; its effects are Codigo_Pais, the
// setting Internacional/Pais and the farm vocabulary (Usar_RC and Usar_HBA
// keep their values until the next start).

#include <QDialog>

class QComboBox;
class QLabel;

namespace Corvanelo {
class CommandButton;
}

class frmSeleccion_Conf_Inicial : public QDialog {
  Q_OBJECT

 public:
  explicit frmSeleccion_Conf_Inicial(QWidget* parent = nullptr);

 protected:
  void changeEvent(QEvent* event) override;

 private:
  void cmdAceptar_Click();
  void cmdCancelar_Click();

  QLabel* lblPais_;
  QComboBox* cmbPais_;
  Corvanelo::CommandButton* cmdAceptar_;
  Corvanelo::CommandButton* cmdCancelar_;
};
