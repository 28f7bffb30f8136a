#pragma once
// The editor of one natural-service bull of the current farm, opened
// modally by the bulls' list (frmTorosServicioNatural): a new bull
// (Modificando_Toro False, numbered -2, -3 … ) or the bull Toro_Corriente.
// It refuses an empty name and a name another bull of the farm bears,
// checks the identification when it is left, stores the row, logs it and
// hands the bull's number back in the list's Toro_Corriente.

#include <QDialog>
#include <QVariantList>

#include "corvanel/base/fila_mostrada.h"

class QLabel;
class QLineEdit;
class frmTorosServicioNatural;

namespace controls {
class FocusCheck;
}
namespace Corvanelo {
class CommandButton;
}

class frmAM_Toro_Servicio_Natural : public QDialog {
  Q_OBJECT

 public:
  explicit frmAM_Toro_Servicio_Natural(frmTorosServicioNatural& lista);

  void cmdAceptar_Click();
  void cmdCancelar_Click();

  QLineEdit* txtNombre() const { return txtNombre_; }
  QLineEdit* txtRP() const { return txtRP_; }
  QLineEdit* txtFecha_Nacimiento() const { return txtFecha_Nacimiento_; }

 protected:
  bool eventFilter(QObject* objeto, QEvent* evento) override;
  void done(int resultado) override;

 private:
  bool Tecla_Nombre(QKeyEvent* evento);
  void Salir_Nombre();
  void Salir_RP();
  // Ends the window after a failed save: the list again, the window closed.
  void Recuperar();
  // The stored bull in the boxes, kept as shown for the save; false when it
  // could not be read.
  bool Mostrar_Guardado();
  fila_mostrada::Fila mostrado_;

  frmTorosServicioNatural& lista_;
  bool modificando_;
  QLineEdit* txtNombre_ = nullptr;
  QLineEdit* txtRP_ = nullptr;
  QLineEdit* txtFecha_Nacimiento_ = nullptr;
  Corvanelo::CommandButton* cmdAceptar_ = nullptr;
  Corvanelo::CommandButton* cmdCancelar_ = nullptr;
  controls::FocusCheck* foco_ = nullptr;
  bool marcaNombre_ = false;  // the Tag "1" of the name box
};
