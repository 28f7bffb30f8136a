#pragma once
// The settings window of the custom backup-reminder frequency: the weight
// of each kind of change and the limit of their weighted sum
// (Aviso_Backup/Valor_Personalizado_Animales, _Eventos, _Produccion and
// _Limite). Shown modally by the general settings window; it has no public
// outcome besides the settings it writes on Aceptar.

#include <QDialog>
#include <array>

class QLabel;
class QLineEdit;

namespace Corvanelo {
class CommandButton;
class UpDown;
}  // namespace Corvanelo

class frmPersonalizacion_Aviso_Backup : public QDialog {
  Q_OBJECT

 public:
  // Shows a new window modally over `parent`.
  static void Mostrar(QWidget* parent = nullptr);

  explicit frmPersonalizacion_Aviso_Backup(QWidget* parent = nullptr);

  void cmdAceptar_Click();
  void cmdCancelar_Click();

  QLabel* Label1;
  QLabel* Label2;
  QLineEdit* txtCambiosAnimales;
  QLineEdit* txtEventos;
  QLineEdit* txtControles;
  QLineEdit* txtLimite;
  Corvanelo::UpDown* updCambiosAnimales;
  Corvanelo::UpDown* updEventos;
  Corvanelo::UpDown* updControles;
  Corvanelo::UpDown* updLimite;
  Corvanelo::CommandButton* cmdAceptar;
  Corvanelo::CommandButton* cmdCancelar;

 protected:
  bool eventFilter(QObject* objeto, QEvent* event) override;
};
