#pragma once
// Asked when a lotting comes less than a week after the last one: whether
// it replaces the last one, is a new one, or is not made.

#include <QDialog>

class QLabel;
namespace Corvanelo {
class CommandButton;
}

class frmSeleccion_Reloteo : public QDialog {
  Q_OBJECT

 public:
  explicit frmSeleccion_Reloteo(QWidget* parent = nullptr);

  // 0 nothing (also when closed otherwise), 1 redo the last lotting, 2 a
  // new lotting.
  int BotonPresionado() const { return boton_; }

  QLabel* lblMensaje = nullptr;
  Corvanelo::CommandButton* cmdReloteo = nullptr;
  Corvanelo::CommandButton* cmdNuevo = nullptr;
  Corvanelo::CommandButton* cmdCancelar = nullptr;
  QLabel* lbl[3] = {};

 protected:
  void showEvent(QShowEvent* evento) override;
  void paintEvent(QPaintEvent* evento) override;

 private:
  int boton_ = 0;
};
