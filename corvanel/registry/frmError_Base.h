#pragma once
// What the user sees instead of the main window when the working database
// is missing or damaged: restore it from a backup, or leave the program.
// Shown without being modal; closing it any way but the restore ends the
// program in order.

#include <QDialog>
#include <QString>
#include <functional>

class QLabel;
namespace Corvanelo {
class CommandButton;
}

class frmError_Base : public QDialog {
  Q_OBJECT

 public:
  // `restaurar` opens the backup window in restore mode.
  explicit frmError_Base(std::function<void()> restaurar, QWidget* parent = nullptr);

  // Puts `texto` in lblMensaje; a text longer than its one line (a heading
  // and what to do, on lines of their own) makes the label and the window
  // taller, the controls below moving down with it.
  void Fijar_Mensaje(const QString& texto);

  void cmdCargar_Backup_Click();
  // Also the close box and Escape.
  void cmdSalir_Click();
  // Ctrl+Alt+B (66 with Shift 6 exactly): the working database counts as
  // never copied, and the program ends.
  void Form_KeyDown(short KeyCode, short Shift);

  QLabel* lblMensaje;
  QLabel* Label2;
  QLabel* lblUltimoBackup;
  Corvanelo::CommandButton* cmdCargar_Backup;
  Corvanelo::CommandButton* cmdSalir;

 public slots:
  void reject() override;

 protected:
  void changeEvent(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  std::function<void()> restaurar_;
};
