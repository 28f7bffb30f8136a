#pragma once
// The notice shown before the defaults of new farms: what those defaults
// are for, and a box to stop showing it (General/Mostrar_Mensaje_Conf_Tambos,
// written at each change of the box).

#include <QDialog>

class QCheckBox;
class QLabel;

namespace Corvanelo {
class CommandButton;
}

class frmAviso_Conf_Tambo : public QDialog {
  Q_OBJECT

 public:
  explicit frmAviso_Conf_Tambo(QWidget* parent = nullptr);

  QLabel* lbl;
  QCheckBox* chkNoMostrar;
  Corvanelo::CommandButton* cmdAceptar;

 protected:
  void showEvent(QShowEvent* event) override;
};
