#pragma once
// The program's main window.

#include <QMainWindow>

class frmMenu : public QMainWindow {
  Q_OBJECT

 public:
  explicit frmMenu(QWidget* parent = nullptr);

  // Named settings, system configuration and session facts
  // (frmMenu_configuracion.cpp); they need no window.
  static void Verificar_Configuracion();
  static void Cargar_Configuracion();
  static void Leer_Configuracion_Regional();
  static void Leer_Usuario_Windows();
  // Shortcut icons are aligned (General/Alinear_Accesos), set by Cargar_Configuracion.
  static inline bool Alinear_Accesos = true;
};
