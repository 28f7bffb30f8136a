#pragma once
// The cull notice: before a culling indication is saved, the event entry
// shows it modally to remind the user that a cull is neither a death nor a
// sale. The caller reads Aceptado after it closes.

#include <QDialog>

class QCheckBox;
class QLabel;
class QKeyEvent;
namespace Corvanelo {
class CommandButton;
}

class frmMensaje_Rechazo : public QDialog {
  Q_OBJECT

 public:
  explicit frmMensaje_Rechazo(QWidget* parent = nullptr);

  bool Aceptado = false;

  QLabel* lblMensaje;
  QCheckBox* No_Mostrar;
  Corvanelo::CommandButton* cmdAceptar;
  Corvanelo::CommandButton* cmdCancelar;

  // Accepted: with No_Mostrar ticked the notice is off from the next load of
  // the event entry on.
  void cmdAceptar_Click();
  void cmdCancelar_Click();

 protected:
  void keyPressEvent(QKeyEvent* e) override;
};
