#pragma once
// The About box: the program's name and version, the credits, the library
// the backup uses, a legal notice and the project's contact data with a
// link to its web site. It comes and goes with the form effects
// (KVEffect). The About command of the main window shows it without
// waiting, with the main window disabled, and waits until it reports that
// it is unloaded (Descargado), however it was closed.

#include <QHash>
#include <QWidget>

class QLabel;
class QCloseEvent;

namespace Corvanelo {
class CommandButton;
class KVEffect;
}  // namespace Corvanelo

class frmAcerca_De : public QWidget {
  Q_OBJECT

 public:
  explicit frmAcerca_De(QWidget* parent = nullptr);
  ~frmAcerca_De() override;

  // False while the box is loaded; True once it has been unloaded.
  bool Descargado = false;

  // The click of the web link: opens "https://" followed by its caption.
  void lblEMail_Click();

  QLabel* Icono;   // the main window's icon
  QLabel* Image1;  // the logo
  QLabel* Label1;
  QLabel* lblVersion;
  QLabel* Label2;
  QLabel* Label3;
  QLabel* Label8;
  QLabel* Label4;
  QLabel* Label5;
  QHash<int, QLabel*> Label6;  // 0 telephone, 1 postal address
  QLabel* Label7;
  QLabel* lblEMail;
  // "&Info. del sistema": there is no system-information program to start
  // here, so the button stays hidden.
  Corvanelo::CommandButton* cmdInfo;
  Corvanelo::CommandButton* cmdCerrar;
  Corvanelo::KVEffect* KVEffect1;

 signals:
  // The box was unloaded (Descargado has just become True).
  void Descargada();

 protected:
  void closeEvent(QCloseEvent* event) override;
};
