#pragma once
// The dialog in which the user changes the current entity, producer and
// farm: one farm selector and two buttons. Aceptar writes the selector's
// three numbers into the current context; the main window completes the
// change when it becomes active again.

#include <QDialog>

class Seleccion_Tambo;
namespace Corvanelo {
class CommandButton;
}

class frmSeleccionar : public QDialog {
  Q_OBJECT

 public:
  explicit frmSeleccionar(QWidget* parent = nullptr);
  ~frmSeleccionar() override;

  void cmdAceptar_Click();
  void cmdCancelar_Click();
  // Widens the window (within the screen) to the longest names its
  // selector lists.
  void Ajustar_Ancho();

  Seleccion_Tambo* Seleccion;
  Corvanelo::CommandButton* cmdAceptar;
  Corvanelo::CommandButton* cmdCancelar;

 public:
  void done(int resultado) override;
};
