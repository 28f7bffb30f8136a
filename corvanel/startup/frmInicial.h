#pragma once
// The start-up picture that covers the wait while the main window's session
// load finds the data folder and opens the databases. It never closes
// itself: the session load unloads it, and so does any window that must
// appear before the main window is ready.

#include <QWidget>

class QFrame;
class QLabel;
class QTimer;

class frmInicial : public QWidget {
  Q_OBJECT

 public:
  explicit frmInicial(QWidget* parent = nullptr);

  // Loads the window and shows it, modeless; the loaded one when there is one.
  static frmInicial* Mostrar();
  // Unloads the window; nothing when it is not loaded.
  static void Descargar();
  // The loaded window, or nullptr.
  static frmInicial* Cargado();

  // The caption of lblVersion: "Versión " with the major and minor version
  // numbers as plain integers (3.03 reads "Versión 3.3").
  static QString Texto_Version(int mayor, int menor);

 private:
  void Timer1_Timer();

  QLabel* imgLogo_;
  QFrame* shpBorde_;
  QLabel* lblVersion_;
  QTimer* Timer1_;
};
