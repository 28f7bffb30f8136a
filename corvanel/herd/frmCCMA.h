#pragma once
// The settings of manual animal entry: which data the entry window
// (frmCarga_Animales) asks for and a few of its behaviours. The check boxes
// are the settings: the entry window reads them in place while this window
// stays loaded and hidden, from the entry window's load until the entry
// window's opener releases it. Their values persist in the settings store's
// section "Config Carga Animales", one key per box, read at load unless an
// animal is being modified and written by Aceptar in the same case.
//
// Setting a box's value, by a click or from code, runs its dependency rule
// whenever the value changes; each box keeps one remembered value (property
// "Recordado"), used by Cancel and by the rules.

#include <QDialog>
#include <QString>
#include <QStringList>

class QCheckBox;
class QLabel;
class QRadioButton;

namespace Corvanelo {
class CommandButton;
class Frame;
}  // namespace Corvanelo

class frmCCMA : public QDialog {
  Q_OBJECT

 public:
  // `Modificando_Animal`: the entry window changes a stored animal.
  explicit frmCCMA(bool Modificando_Animal, QWidget* parent = nullptr);

  // The boxes' names in the order their keys are written.
  static const QStringList& Claves();

  // A box by name; the value of any box or option button (check boxes 0, 1
  // or 2; option buttons -1 chosen, 0 not), set as a click would.
  QCheckBox* Casilla(const QString& nombre) const;
  int Valor(const QString& nombre) const;
  void setValor(const QString& nombre, int valor);
  QString Recordado(const QString& nombre) const;
  void setRecordado(const QString& nombre, const QString& valor);

  void cmdAceptar_Click();
  void cmdCancelar_Click();

  QLabel* Label_Titulo;
  Corvanelo::Frame* Frame1;
  QRadioButton* Prod_Lactancia;
  QRadioButton* Prod_Vitalicia;
  Corvanelo::CommandButton* cmdAceptar;
  Corvanelo::CommandButton* cmdCancelar;

 protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* Control(const QString& nombre) const;
  void Cerrar_Columna();
  void Leer_Claves();
  void Regla(const QString& nombre);
  // A dependent box stores its value and is cleared and disabled, or takes
  // its remembered value back and is enabled.
  void Guardar_Y_Apagar(const QString& nombre);
  void Recuperar_Y_Encender(const QString& nombre);

  bool modificando_;
};
