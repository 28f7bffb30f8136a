#pragma once
// The progress window of the migration of older data: "Actualizando el
// formato de los datos..." beside a picture that changes at every step.
// The user cannot close it; the migration unloads it when it ends.

#include <QDialog>
#include <QPixmap>
#include <vector>

class QLabel;

class frmMensaje_Actualizacion_Datos_Base : public QDialog {
  Q_OBJECT

 public:
  explicit frmMensaje_Actualizacion_Datos_Base(QWidget* parent = nullptr);

  // The next of the three pictures: 1, 2, 3, 1 …
  void CambiarIcono();
  // The one-based number of the picture shown; 0 before the first change.
  int Imagen_Mostrada() const { return mostrada_; }

  QLabel* img;
  QLabel* Label1;
  // The three pictures, 32 × 32.
  std::vector<QPixmap> ImageList1;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  int contador_ = 0;
  int mostrada_ = 0;
};
