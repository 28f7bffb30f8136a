#pragma once
// The message shown after a new user-defined report was stored: where the
// report is found and how its viewer works, with a box that stops the
// message for later reports.

#include <QDialog>

class QCheckBox;
class QLabel;
namespace Corvanelo {
class CommandButton;
}

class frmMensajeFinalizacionListadoPersonal : public QDialog {
  Q_OBJECT

 public:
  explicit frmMensajeFinalizacionListadoPersonal(QWidget* parent = nullptr);

  // Whether the message is to be shown after a new report (the settings
  // store does not hold "1" for it).
  static bool Se_Muestra();

  void cmdAceptar_Click();

  QLabel* lblTexto1 = nullptr;
  QLabel* lblTexto2 = nullptr;
  QCheckBox* chkNoMensaje = nullptr;
  Corvanelo::CommandButton* cmdAceptar = nullptr;
};
