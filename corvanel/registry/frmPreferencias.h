#pragma once
// The user's display preferences: the main window's background picture on
// or off (and which one, through the picture chooser), leading zeros in
// entity, producer and farm numbers, and whether the desktop shortcuts snap
// to a grid. Aceptar writes them to General/Imagen_Fondo, Ceros_Izquierda
// and Alinear_Accesos, sets the number masks and hands the main window's
// values back; Cancelar changes nothing.

#include <QDialog>
#include <QtGlobal>

class QCheckBox;
class QLabel;
namespace Corvanelo {
class CommandButton;
}

// The main window's values the preferences read and set.
struct Preferencias_Menu {
  // Positive: picture n is shown; zero or negative: none, the absolute value
  // being the picture chosen last.
  qint16 Imagen_Fondo = 6;
  bool Imagen_Cambiada = false;  // the main window loads its picture again
  bool Alinear_Accesos = true;
};

class frmPreferencias : public QDialog {
  Q_OBJECT

 public:
  explicit frmPreferencias(Preferencias_Menu& menu, QWidget* parent = nullptr);

  // The picture number being offered (written by the chooser).
  qint16 Imagen_Seleccionada = 0;

  void cmdAceptar_Click();
  void cmdCancelar_Click();
  void cmdCargar_Imagen_Click();

  QLabel* Image1;
  QCheckBox* Imagen_Fondo_SiNo;
  Corvanelo::CommandButton* cmdCargar_Imagen;
  QCheckBox* Ceros_Izquierda_SiNo;
  QCheckBox* chkAlinear_Accesos;
  Corvanelo::CommandButton* cmdAceptar;
  Corvanelo::CommandButton* cmdCancelar;

 protected:
  void changeEvent(QEvent* event) override;

 private:
  Preferencias_Menu& menu_;
};
