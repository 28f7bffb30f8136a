#pragma once
// The network set-up wizard: the user decides whether this installation
// works alone (network mode 0), holds the database server the others work
// on (1) or is a client of another computer's server (2). The server step
// checks that the server answers and says what the administrator runs once
// to prepare it; the client step asks for the server, the database and the
// user, and tests the connection. The mode (Modo_Red and General/
// Uso_En_Red), the connection (section "Red") and the password (in the
// user's password file) are stored only on "&Terminar", which the server's
// last step offers once the working database is on the server; a
// certificate the server shows for the first time, or another than the
// recorded one, is shown with its fingerprint and recorded when the user
// accepts it.

#include <QDialog>
#include <functional>
#include <optional>

#include "corvanel/datafolder/conexion_servidor.h"
#include "corvanel/datafolder/traspaso_servidor.h"

class QLabel;
class QLineEdit;
class QRadioButton;
class QStackedWidget;

namespace Corvanelo {
class CommandButton;
}

class frmAsistenteConfiguracionRed : public QDialog {
  Q_OBJECT

 public:
  explicit frmAsistenteConfiguracionRed(QWidget* parent = nullptr);

  // The steps.
  enum Paso_Asistente { kAdvertencia = 0, kRedSiNo, kClienteServidor, kServidor, kFinServidor, kCliente };

  // Replaces the move of the working database of this computer to the
  // server of `datos` (Traspaso_Servidor::Mover_A_Servidor; tests): an
  // empty answer when it worked, else what went wrong for the user.
  using Mover_Base = std::function<QString(const Conexion_Servidor::Datos& datos, const QString& contrasena)>;
  static inline Mover_Base Gancho_Mover_Base;

  // The server's database this computer works on when it stops being the
  // server: the session's, else the one recorded.
  static Conexion_Servidor::Datos Base_Del_Servidor();

  // The command the administrator of the server runs once, for a server on
  // `puerto` (named only when it is not the default).
  static QString Comando_Servidor(const QString& usuario, int puerto = Conexion_Servidor::kPuertoPredeterminado);

  // The first activation: shows step 1 when a network mode is set, else
  // step 0. Run by the first show.
  void Form_Activate();

  void cmdSiguiente_Click();
  void cmdAtras_Click();
  void cmdCancelar_Click();
  void cmdTerminar_Click();
  void cmdComprobarServidor_Click();
  void cmdMoverBase_Click();
  void cmdProbarConexion_Click();
  // Closing without finishing: a database moved to the server since the
  // window opened is taken out of it again.
  void reject() override;

  // The current step.
  int Paso() const;

  QStackedWidget* sstPasos;
  QLabel* lblImportante;
  QLabel* lblAdvertencia;
  QRadioButton* optNoUsarEnRed;
  QRadioButton* optUsarEnRed;
  QLabel* lblEstadoRetiro;  // how far the server's database is brought back
  QRadioButton* optServidor;
  QRadioButton* optCliente;
  // The server step.
  QLabel* lblServidorPaso3;
  QLineEdit* txtComando;
  QLineEdit* txtUsuarioServidor;
  QLineEdit* txtPuertoServidor;
  QLineEdit* txtContrasenaServidor;
  Corvanelo::CommandButton* cmdComprobarServidor;
  QLabel* lblEstadoServidor;
  // The server's last step.
  QLabel* lblMsgPaso4;
  Corvanelo::CommandButton* cmdMoverBase;
  QLabel* lblEstadoMover;
  // The client step.
  QLabel* lblClientePaso5;
  QLineEdit* txtServidor;
  QLineEdit* txtPuerto;
  QLineEdit* txtBase;
  QLineEdit* txtUsuario;
  QLineEdit* txtContrasena;
  Corvanelo::CommandButton* cmdProbarConexion;
  QLabel* lblEstadoConexion;

  Corvanelo::CommandButton* cmdCancelar;
  Corvanelo::CommandButton* cmdAtras;
  Corvanelo::CommandButton* cmdSiguiente;
  Corvanelo::CommandButton* cmdTerminar;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void Entrar_Paso(int paso);
  void Elegir(QRadioButton* opcion);
  void Regla_Opcion(QRadioButton* opcion);
  Conexion_Servidor::Datos Datos_Servidor() const;
  // The working database is on this computer's server: this window moved
  // it there, or this computer was the server already.
  bool Base_En_Servidor() const;
  Conexion_Servidor::Datos Datos_Cliente() const;
  // Tests `datos`, shows the outcome in `estado`; true when connected.
  bool Comprobar(const Conexion_Servidor::Datos& datos, const QString& contrasena, QLabel* estado);
  bool Guardar_Conexion(const Conexion_Servidor::Datos& datos, const QString& contrasena);
  void Borrar_Path_Red();
  // The computer that holds the server leaves network use: the server's
  // database is brought back here and no longer shared, after the user's
  // consent; false when the wizard is to stay open.
  bool Dejar_De_Ser_Servidor();
  // Moves the working database to the server of `datos`, showing how far
  // it is; what went wrong, or empty.
  QString Mover_Con_Avance(const Conexion_Servidor::Datos& datos);
  // Runs `hacer`, a copy of the database told how far it is through the
  // function it is given, showing in `estado` `copia` and how far; the
  // control but "Cancelar" closed meanwhile, and "Cancelar" gives it up.
  // What `hacer` answers.
  QString Copiar_Con_Avance(QLabel* estado, const QString& copia,
                            const std::function<QString(const Traspaso_Servidor::Avance_Mover&)>& hacer);

  bool Cargando = false;
  bool Red_Configurada = false;
  bool Cliente_Probado = false;
  // The server this window moved the working database to, if it did.
  std::optional<Conexion_Servidor::Datos> Base_Movida;
  bool Terminado = false;
  // The database moves now; the user gave the move up.
  bool Moviendo = false;
  bool Cancelar_Movida = false;
};
