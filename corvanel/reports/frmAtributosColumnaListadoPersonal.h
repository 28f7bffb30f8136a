#pragma once
// The look of one column of a user-defined report: its font and its
// background colour. The opener sets the two names and uFuente, shows the
// window and, when uAceptado, takes uFuente back and unloads it; Aceptar
// hides the window, Cancelar closes it.

#include <QDialog>

#include "corvanel/shared/Fuente.h"

class QLabel;
namespace Corvanelo {
class CommandButton;
class CommonDialogEx;
}  // namespace Corvanelo

class frmAtributosColumnaListadoPersonal : public QDialog {
  Q_OBJECT

 public:
  explicit frmAtributosColumnaListadoPersonal(QWidget* parent = nullptr);

  bool uAceptado = false;
  Fuente uFuente;

  void MostrarFuente();
  void cmdSeleccionarFuente_Click();
  void cmdSeleccionarColorFondo_Click();
  void cmdAceptar_Click();
  void cmdCancelar_Click();

  QLabel* lblNombreCampo2 = nullptr;
  QLabel* lblEtiquetaColumna2 = nullptr;
  QLabel* lblNombreFuente = nullptr;
  QLabel* lblColorFondo = nullptr;
  Corvanelo::CommandButton* cmdSeleccionarFuente = nullptr;
  Corvanelo::CommandButton* cmdSeleccionarColorFondo = nullptr;
  Corvanelo::CommandButton* cmdAceptar = nullptr;
  Corvanelo::CommandButton* cmdCancelar = nullptr;
  Corvanelo::CommonDialogEx* dlg1 = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* objeto, QEvent* evento) override;
};
