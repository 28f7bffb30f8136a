#pragma once
// The check of the short-date pattern: the program wants day/month/year
// with slashes. The dialog names the pattern in use and offers to change
// the program's own pattern to "dd/MM/yy" (never the desktop's locale), or
// to go on, optionally without being asked again for the same pattern.

#include <QDialog>

class QCheckBox;
class QLabel;
namespace Corvanelo {
class CommandButton;
}

class frmFormato_Fecha : public QDialog {
  Q_OBJECT

 public:
  explicit frmFormato_Fecha(QWidget* parent = nullptr);

  void cmdCambiar_Click();
  void cmdIgnorar_Click();

  QLabel* lbl;
  Corvanelo::CommandButton* cmdCambiar;
  Corvanelo::CommandButton* cmdIgnorar;
  QCheckBox* No_Mostrar;

 public slots:
  // Every way of closing: with No_Mostrar ticked the pattern is not asked
  // about again.
  void done(int resultado) override;

 protected:
  void changeEvent(QEvent* event) override;
};
