#pragma once
// The question asked while the main window loads a working database older
// than this program needs (from 1.14 on): update it now, make a backup
// first, or leave the program.

#include <QDialog>
#include <functional>

class QLabel;
namespace Corvanelo {
class CommandButton;
}

class frmPregunta_Actualizacion_Base : public QDialog {
  Q_OBJECT

 public:
  // `backupRealizado` tells, at every activation, whether a backup was
  // written in this run; `alActivar` runs at every activation (the caller
  // takes its wait box down there).
  explicit frmPregunta_Actualizacion_Base(std::function<bool()> backupRealizado = {},
                                          std::function<void()> alActivar = {}, QWidget* parent = nullptr);

  // The database's version, set before the window is shown.
  float pVersionBase = 0;
  // True once the user chose "Realizar backup"; read after the window closed.
  bool RealizarBackup = false;

  // Hides the window, updates the database from pVersionBase and closes.
  void cmdActualizar_Click();
  void cmdRealizarBackup_Click();
  // Ends the program at once.
  void cmdSalir_Click();
  void Form_Activate();

  QLabel* PicIcono;
  QLabel* lblTextoMensaje;
  Corvanelo::CommandButton* cmdRealizarBackup;
  Corvanelo::CommandButton* cmdActualizar;
  Corvanelo::CommandButton* cmdSalir;

 protected:
  void changeEvent(QEvent* event) override;

 private:
  std::function<bool()> backupRealizado_;
  std::function<void()> alActivar_;
};
