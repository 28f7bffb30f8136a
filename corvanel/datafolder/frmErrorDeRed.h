#pragma once
// The network-error window: tells a network client that the data folder
// its server shares cannot be reached and asks what to do: try again,
// leave, change the network use (the set-up wizard) or search the other
// machines for a server. It does no network work itself; it closes when it
// has an answer, which its caller reads afterwards (MRed::Mostrar_Error_Red).

#include <QDialog>
#include <functional>

class QLabel;
class QToolButton;

namespace Corvanelo {
class CommandButton;
}

class frmErrorDeRed : public QDialog {
  Q_OBJECT

 public:
  explicit frmErrorDeRed(QWidget* parent = nullptr);

  // Set by the caller before Form_Load: the kind of message (1 to 5) and
  // the server machine that kinds 3 to 5 name.
  long uCualMensaje = 0;
  QString uServer;
  // The answer: 1 leave, 2 retry, 3 local data, 4 search; 0 while open.
  long uBotonPresionado = 0;

  // Takes the start-up picture away, so that nothing covers the message;
  // set by the start-up.
  static inline std::function<void()> Gancho_Descargar_Inicial;

  // Lays out the message of uCualMensaje.
  void Form_Load();

  void chkMasOpciones_Click();
  void cmdReintentar_Click();
  void cmdSalir_Click();
  void cmdConfigurar_Click();
  void cmdBuscarEnTodaLaRed_Click();

  // The window's height in twips, title bar and borders included.
  int Alto() const { return alto_; }

  QLabel* lblMensaje;
  QToolButton* chkMasOpciones;
  Corvanelo::CommandButton* cmdReintentar;
  Corvanelo::CommandButton* cmdSalir;
  Corvanelo::CommandButton* cmdConfigurar;
  Corvanelo::CommandButton* cmdBuscarEnTodaLaRed;

 signals:
  // The window has closed (with its answer set).
  void Cerrada();

 private:
  void setAlto(int alto);
  void Responder(long boton);

  int alto_ = 0;
};
