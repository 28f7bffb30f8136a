#pragma once
// The network-error window: tells a computer in network use that its
// database server cannot be used (none recorded, no answer, user or
// password refused, no such database), what to do about it, and asks what
// to do: try again, leave, change the network use (the set-up wizard), or,
// when the server cannot be found where it was, search the network for it.
// It does no network work itself; it closes when it has an answer, which
// its caller reads afterwards (MRed::Mostrar_Error_Red).

#include <QDialog>
#include <functional>

#include "corvanel/datafolder/conexion_servidor.h"

class QLabel;
class QToolButton;

namespace Corvanelo {
class CommandButton;
}

class frmErrorDeRed : public QDialog {
  Q_OBJECT

 public:
  explicit frmErrorDeRed(QWidget* parent = nullptr);

  // The kinds of message.
  static constexpr long kSinServidor = 1;      // no server recorded
  static constexpr long kSinBase = 3;          // no such database there
  static constexpr long kSinRespuesta = 4;     // the server does not answer
  static constexpr long kAccesoRechazado = 6;  // user or password refused
  // While the session works on the server (only Reintentar and Salir):
  static constexpr long kConexionPerdida = 5;   // the connection lost and the server not answering again
  static constexpr long kOperacionPerdida = 7;  // the connection lost in the middle of an operation
  static constexpr long kBaseOcupada = 8;       // the database held by another PC (uOcupante)
  // The server shows another certificate than the one recorded for it:
  // trying again would meet it again, so no Reintentar. At the start the
  // wizard (Configurar...) checks the server again; in the middle of the
  // work only Salir.
  static constexpr long kCertificadoCambiado = 9;
  static constexpr long kCertificadoCambiadoEnUso = 10;
  static constexpr long kSinCifrado = 11;  // the server answers, but does not encrypt
  // At the start: the user did not accept the certificate a server showed for the first time.
  static constexpr long kCertificadoNuevo = 12;
  // The server no longer shares the database with this PC (uBase).
  static constexpr long kNoCompartida = 13;
  // The server asked for the password without encryption.
  static constexpr long kContrasenaSinCifrar = 14;
  // The server asked for a login not bound to the encrypted link.
  static constexpr long kSinVinculo = 15;
  // The kind of message for a failed connection.
  static long Mensaje_De(Conexion_Servidor::Resultado resultado);

  // Set by the caller before Form_Load: the kind of message and the server
  // machine it names.
  long uCualMensaje = 0;
  QString uServer;
  // kBaseOcupada: the name the other PC's session gives itself on the server.
  QString uOcupante;
  // kCertificadoCambiado, kCertificadoCambiadoEnUso, kCertificadoNuevo: the
  // fingerprint of the certificate the server showed (shown when given).
  QString uHuella;
  // kNoCompartida: the server's database.
  QString uBase = Conexion_Servidor::kBasePredeterminada;
  // The answer: 1 leave, 2 retry, 3 local data, 4 search the network, 5
  // give up the operation that waits (kConexionPerdida, kBaseOcupada: the
  // program goes on without it); 0 while open.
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
  void cmdCancelar_Click();

  // The window's height in twips, title bar and borders included.
  int Alto() const { return alto_; }

  QLabel* lblMensaje;
  QToolButton* chkMasOpciones;
  Corvanelo::CommandButton* cmdReintentar;
  Corvanelo::CommandButton* cmdSalir;
  Corvanelo::CommandButton* cmdConfigurar;
  // Offered when the recorded server has no such database or does not
  // answer: the server may be on another machine now.
  Corvanelo::CommandButton* cmdBuscarEnTodaLaRed;
  // While an operation waits for the server (kConexionPerdida,
  // kBaseOcupada): gives it up, the program goes on.
  Corvanelo::CommandButton* cmdCancelar;

 signals:
  // The window has closed (with its answer set).
  void Cerrada();

 private:
  void setAlto(int alto);
  void Ubicar_Buscar();
  // uHuella as the message shows it.
  QString Huella_Mostrada() const;
  void Responder(long boton);

  int alto_ = 0;
  int ancho_;  // the designed width, unless the search button needs more
};
