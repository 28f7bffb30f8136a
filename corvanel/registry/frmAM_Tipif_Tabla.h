#pragma once
// The editor of one typification: adds an entry to the table that the
// code-table window shows (frmTablas.Modificando False) or changes the
// description and abbreviation of its selected entry (True). The boxes are
// checked as they are left: an empty description, and a description or
// abbreviation another entry of the table has, are refused. The accept
// refuses an empty abbreviation and, in the disease-type and birth-type
// tables, the word for abortion; a new entry gets the smallest free code.
// After a save (or a failed one) the code-table window fills its grid again.

#include <QDialog>
#include <QVariantList>

#include "corvanel/base/fila_mostrada.h"

class QLabel;
class QLineEdit;
class frmTablas;

namespace controls {
class FocusCheck;
}
namespace Corvanelo {
class CommandButton;
}

class frmAM_Tipif_Tabla : public QDialog {
  Q_OBJECT

 public:
  explicit frmAM_Tipif_Tabla(frmTablas& tablas);

  QLabel* Label2 = nullptr;
  QLineEdit* txtDescripcion = nullptr;
  QLineEdit* txtDescripcion_Abreviada = nullptr;
  Corvanelo::CommandButton* cmdAceptar = nullptr;
  Corvanelo::CommandButton* cmdCancelar = nullptr;

  void cmdAceptar_Click();
  void cmdCancelar_Click();

 protected:
  void done(int resultado) override;
  bool eventFilter(QObject* objeto, QEvent* evento) override;

 private:
  // The leaving checks; false when the box was refused.
  bool Verificar_Descripcion();
  bool Verificar_Abreviada();
  bool Verificar_Repetida(QLineEdit* caja, bool abreviada);
  bool Tecla(QLineEdit* caja, QKeyEvent* evento);
  // The stored entry in the boxes, kept as shown for the save.
  void Mostrar_Guardada();

  frmTablas& tablas_;
  fila_mostrada::Fila mostrada_;
  controls::FocusCheck* foco_ = nullptr;
};
