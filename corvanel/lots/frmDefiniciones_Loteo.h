#pragma once
// The lotting definitions the current farm used before, other than its
// current one, to pick one to load into the editor.

#include <QDialog>

class QListWidget;
namespace Corvanelo {
class CommandButton;
}

class frmDefiniciones_Loteo : public QDialog {
  Q_OBJECT

 public:
  explicit frmDefiniciones_Loteo(QWidget* parent = nullptr);

  // True after Aceptar.
  bool Aceptado = false;
  // The Cod_Loteo of the selected entry (0 with none).
  int Loteo_Seleccionado() const;

  QListWidget* lstDefiniciones = nullptr;
  Corvanelo::CommandButton* cmdAceptarDato = nullptr;
  Corvanelo::CommandButton* cmdCancelarDato = nullptr;

 protected:
  void showEvent(QShowEvent* evento) override;
};
