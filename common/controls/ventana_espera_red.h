#pragma once
// The window shown while the program waits on the network for longer than
// a moment (the database layer's wait window, dao::NetworkWait): it says
// what the program waits for, keeps moving while it waits, and offers
// "Cancelar", which gives the wait up. It holds the rest of the program's
// windows while it is up (application modal). What the user types while it
// is up is delivered once the wait is over, as typed then, to the window
// below it (Escape cancels; its "Cancelar" takes the mouse and Alt+C).

#include <QDialog>
#include <functional>

#include "common/dao/network_wait.h"

class QLabel;
class QProgressBar;

namespace Corvanelo {
class CommandButton;
}

class frmEspera_Red : public QDialog, public dao::WaitWindow {
  Q_OBJECT

 public:
  // `que`: what is awaited; `cancelar`: what "Cancelar" (and the close box) do.
  frmEspera_Red(const QString& que, std::function<void()> cancelar);

  void SetCaption(const QString& que) override;
  bool Owns(const QObject* receptor) const override;
  bool ActsOn(const QKeyEvent& tecla) const override;
  void cmdCancelar_Click();

  // Makes this the window of every wait on the network.
  static void Instalar();

  QLabel* lblEspera;
  QProgressBar* pgbEspera;  // moves while the program waits
  Corvanelo::CommandButton* cmdCancelar;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  std::function<void()> cancelar_;
};
