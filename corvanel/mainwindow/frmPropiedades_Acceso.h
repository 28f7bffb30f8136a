#pragma once
// The properties of one desktop shortcut, the one whose pop-up menu opened
// last: its picture and caption, the kind of target and the path to it.
// The only change it makes is another picture, chosen through the wizard
// and written when the user accepts it; the main window then reloads its
// shortcuts at its next activation.

#include <QDialog>
#include <QtGlobal>

class QFrame;
class QLabel;
class frmMenu;
namespace Corvanelo {
class CommandButton;
}

class frmPropiedades_Acceso : public QDialog {
  Q_OBJECT

 public:
  explicit frmPropiedades_Acceso(frmMenu& menu, QWidget* parent = nullptr);

  void Form_Load();
  void cmdCambiar_Icono_Click();
  void cmdAceptar_Click();
  void cmdCancelar_Click();

  QLabel* Icono;
  QLabel* lblIcono;
  QFrame* Line2_0;
  QLabel* lblTipo;
  QLabel* lblRuta1;
  QLabel* lblRuta2;
  QLabel* lblRuta3;
  QFrame* Line2_2;
  Corvanelo::CommandButton* cmdCambiar_Icono;
  Corvanelo::CommandButton* cmdAceptar;
  Corvanelo::CommandButton* cmdCancelar;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  // The path lines of a farm target; false after a message about a row
  // that is missing.
  bool Ruta_Tambo(const QString& destino);

  frmMenu& menu_;
  qint16 Nuevo_Icono = 0;
  bool cargado_ = false;
};
