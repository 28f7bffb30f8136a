#pragma once
// The wait box "Por favor espere...": a small box without caption or
// buttons that stays up while the main window is unloaded and loaded again
// (around a backup). Its load centres it and shows the hourglass; the next
// main window's activation, or the window that takes over, unloads it.

#include <QWidget>

class QLabel;

// True from the load of the wait box to its unload.
inline bool Mensaje_Espera_Visible = false;

class frmMensaje_Espera : public QWidget {
  Q_OBJECT

 public:
  explicit frmMensaje_Espera(QWidget* parent = nullptr);
  ~frmMensaje_Espera() override;

  // Loads the box (the loaded one when there is one) and shows it without waiting.
  static frmMensaje_Espera* Mostrar();
  // Unloads the box; nothing when it is not loaded.
  static void Descargar();
  // The loaded box, or nullptr.
  static frmMensaje_Espera* Cargado();

  QLabel* Label1;

 protected:
  void closeEvent(QCloseEvent* event) override;
};
