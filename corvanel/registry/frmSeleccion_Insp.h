#pragma once
// The small dialog in which the user picks one inspector by name for the
// visit sheet: a list of the inspectors not hidden, in alphabetical order,
// and two buttons. Aceptar is enabled once an inspector is chosen.

#include <QDialog>
#include <QString>
#include <optional>

class QComboBox;
class QLabel;
namespace Corvanelo {
class CommandButton;
}

class frmSeleccion_Inspector : public QDialog {
  Q_OBJECT

 public:
  explicit frmSeleccion_Inspector(QWidget* parent = nullptr);

  // Shows the dialog modally over `duenio`: the name of the inspector chosen
  // when the user accepted, nothing when the user cancelled or closed it.
  static std::optional<QString> Elegir(QWidget* duenio);

  // True once Aceptar was pressed.
  bool Aceptado = false;

  QLabel* lblEtiqueta = nullptr;
  QComboBox* Inspector = nullptr;
  Corvanelo::CommandButton* cmdAceptar = nullptr;
  Corvanelo::CommandButton* cmdCancelar = nullptr;
};
