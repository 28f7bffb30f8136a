#pragma once
// The progress window of an update: a fixed box without caption or task-bar
// button, with a turning picture, a title, the status line and a progress
// bar that only long record loops show. Always shown without modality.

#include <QDialog>

#include "tablomar/tablomar_global.h"

class QLabel;
class QProgressBar;

class TABLOMAR_EXPORT frmMensajeActualizaciónBase : public QDialog {
 public:
  // Loads the window centred on the screen.
  explicit frmMensajeActualizaciónBase(QWidget* parent = nullptr);

  // The next picture of the animation: 1, 2, 3, 1, 2 …
  void CambiarIcono();
  // The picture on display (0 before the first turn).
  int IconoActual() const { return iconoActual_; }

  QLabel* img;
  QLabel* lblTítulo;
  QLabel* lblMensaje;
  QProgressBar* pgb1;

 private:
  int iconoActual_ = 0;
};
