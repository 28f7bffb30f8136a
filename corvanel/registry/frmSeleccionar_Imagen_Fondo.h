#pragma once
// The chooser of the background picture: the 24 pictures of the picture
// library as thumbnails in three columns on a strip that a scroll bar moves.
// The first six are loaded with the window, the others one per timer tick
// once it is shown. Aceptar hands the chosen number to the preferences.

#include <QDialog>
#include <QVector>

class QFrame;
class QLabel;
class QScrollBar;
class QTimer;
class frmPreferencias;
namespace Corvanelo {
class CommandButton;
}

class frmSeleccionar_Imagen_Fondo : public QDialog {
  Q_OBJECT

 public:
  explicit frmSeleccionar_Imagen_Fondo(frmPreferencias& preferencias, QWidget* parent = nullptr);

  // The picture chosen (1 to 24; 0 none).
  int Imagen_Seleccionada() const { return seleccionada_; }
  // Selects thumbnail k (0 to 23): its frame becomes the only one shown.
  void Seleccionar(int k);
  // The arrow keys: a step inside the block of the first six thumbnails.
  void Mover(int tecla);

  void cmdAceptar_Click();
  void cmdCancelar_Click();
  void Timer1_Timer();
  void VScroll1_Change();

  QFrame* picContenedor;
  QScrollBar* VScroll1;
  QWidget* picDesplazamiento;
  QVector<QLabel*> imgImagenes;
  QVector<QFrame*> Marco;
  Corvanelo::CommandButton* cmdAceptar;
  Corvanelo::CommandButton* cmdCancelar;
  QTimer* Timer1;

 protected:
  void changeEvent(QEvent* event) override;
  bool eventFilter(QObject* objeto, QEvent* evento) override;

 private:
  void Crear_Elemento(int i);
  void Cargar_Imagen(int i);

  frmPreferencias& preferencias_;
  int seleccionada_ = 0;
  bool cargado_ = false;
  int contador_ = 5;
};
