#pragma once
// The network set-up wizard: the user decides whether this installation
// works alone (network mode 0), as the server that shares its data folder
// as "Da_corva" (1) or as a client of a server's shared folder (2). Five
// steps on a page stack whose pages the user moves through with the
// buttons; it shares the data folder when the user may do so, watches
// whether the share exists, and stores the mode (Modo_Red and
// General/Uso_En_Red) only on "&Terminar". Closed in any other way it
// stores nothing and withdraws a share it made.

#include <QDialog>

class QLabel;
class QLineEdit;
class QRadioButton;
class QStackedWidget;
class QTabWidget;
class QTimer;

namespace Corvanelo {
class CommandButton;
}

class frmAsistenteConfiguracionRed : public QDialog {
  Q_OBJECT

 public:
  // `carpetaDatos` is the folder that is shared: the data folder, or the
  // local one while a client is still looking for its server.
  explicit frmAsistenteConfiguracionRed(const QString& carpetaDatos, QWidget* parent = nullptr);

  // The first activation: shows step 1 when a network mode is set, else
  // step 0. Run by the first show.
  void Form_Activate();

  void cmdSiguiente_Click();
  void cmdAtras_Click();
  void cmdCancelar_Click();
  void cmdTerminar_Click();
  void cmdCompartirCarpeta_Click();
  void cmdPropiedadesCarpeta_Click();
  // The share watch: every tick of tmrPasoCarpeta, and at once on entering
  // steps 3 and 4.
  void tmrPasoCarpeta_Timer();

  // The current step, 0 to 4.
  int Paso() const;

  QStackedWidget* sstPasos;
  QLabel* lblImportante;
  QLabel* lblAdvertencia;
  QRadioButton* optNoUsarEnRed;
  QRadioButton* optUsarEnRed;
  QRadioButton* optServidor;
  QRadioButton* optCliente;
  QLabel* lblCarpetaPaso3;
  QLineEdit* txtCarpetaDatos;
  QLabel* lblCompartidoSiNoPaso3;
  QTabWidget* sstCompartirCarpeta;
  Corvanelo::CommandButton* cmdPropiedadesCarpeta;
  Corvanelo::CommandButton* cmdCompartirCarpeta;
  QLabel* lblCompartidoSiNoPaso4;
  QLabel* lblMsgPaso4;
  Corvanelo::CommandButton* cmdCancelar;
  Corvanelo::CommandButton* cmdAtras;
  Corvanelo::CommandButton* cmdSiguiente;
  Corvanelo::CommandButton* cmdTerminar;
  QTimer* tmrPasoCarpeta;

 public slots:
  void done(int resultado) override;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void Entrar_Paso(int paso);
  void Elegir(QRadioButton* opcion);
  void Regla_Opcion(QRadioButton* opcion);
  bool Carpeta_Compartida() const;
  void Quitar_Recurso_Red();
  void Borrar_Path_Red();

  QString carpeta_;
  bool Cargando = false;
  bool Red_Configurada = false;
  bool Recurso_Pedido = false;
  bool Esperando_Recurso = false;
  long Ticks_Espera = 0;
  bool Terminado = false;
};
