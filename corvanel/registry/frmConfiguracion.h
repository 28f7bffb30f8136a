#pragma once
// The general settings window "CONFIGURACIÓN": working mode, printer,
// network use and data folder (tab General), circuits and the defaults of
// new farms (tab Manejo de Tambos), the backup reminder (tab Backup), and
// country, language and measure system (tab Internacional).
//
// The settings live in the settings store (Aviso_Backup, Internacional,
// General), in named rows of Valores_Configuracion and in the process-wide
// globals. Aceptar writes them all; the named rows and their log rows
// (operation 33) go in one transaction (configuracion_general::Guardar).
// Cancelar writes nothing and puts back the globals the window changed.

#include <QDialog>
#include <QString>
#include <QVector>
#include <functional>
#include <optional>

#include "corvanel/base/configuracion.h"
#include "corvanel/datafolder/conexion_servidor.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QTabWidget;

namespace Corvanelo {
class CommandButton;
class Frame;
class KVlabel;
}  // namespace Corvanelo

// The reading and the save of the general settings, without a window.
namespace configuracion_general {

// What the window holds when Aceptar saves.
struct Eleccion {
  bool Circuitos = false;
  qint16 Idioma = 1;     // 1 Castellano, 2 English, 3 Português, 0 none
  long Pais = 54;        // telephone country code
  qint16 Sistema_Medida = 0;
  qint16 Modo = 1;       // "Usar Programa Para"
  bool Oficial = false;  // "Diruvar Erezido Oficial Si/No"
};

// The stored values the window shows: "Circuitos Si/No" and "Usar Programa
// Para" as texts. Nothing when the reading was abandoned.
struct Valores_Guardados {
  QString Circuitos;
  QString Modo;
};
std::optional<Valores_Guardados> Leer();

// What the save did besides writing.
struct Resultado {
  bool Guardado = false;       // false: abandoned after the error reporter
  bool Modo_Cambiado = false;  // the stored working mode changed: the main window rebuilds its shortcuts
};

// Saves `eleccion`: the three named rows, then their log rows (one per
// change, "Conf. de …", and the closing "Modif. de Configuración General"),
// all in one transaction; then the Internacional values of the settings
// store and the globals Idioma_Actual, Codigo_Pais (with the farm words),
// Sistema_Medida_Actual, Usar_Programa_Para and Control_Lechero_Oficial.
// `oficialEntidad` is the current entity's official flag when there are
// entities: in working modes above 1 the general flag follows it (with a
// message when they differ).
Resultado Guardar(const Eleccion& eleccion, std::optional<bool> oficialEntidad);

}  // namespace configuracion_general

class frmConfiguracion : public QDialog {
  Q_OBJECT

 public:
  explicit frmConfiguracion(QWidget* parent = nullptr);
  ~frmConfiguracion() override;

  // True once the network set-up asked for a restart.
  bool uReiniciar = false;
  // Aceptar changed the stored working mode (the main window sets
  // Actualizar_Accesos_Directos and Cargar_Menú_Listados).
  bool Modo_Cambiado = false;

  void cmdAceptar_Click();
  void cmdCancelar_Click();
  void cmdRed_Click();
  // After the network set-up: when the working database the session opens
  // changed (network use turned on or off, server and client swapped, or
  // another server recorded than `servidorAnterior`), the program must
  // restart; the save then runs and closes the window.
  void Tras_Configurar_Red(long modoAnterior, const Conexion_Servidor::Datos& servidorAnterior);
  void cmdCircuitos_Click();
  void cmdConf_Tambos_Click();
  void cmdCambiarPathBase_Click();
  void cmdPersonalizarFrecuenciaAvisoBackup_Click();

  QTabWidget* SSTab1;
  QVector<QWidget*> Contenedor;
  // Tab 0.
  Corvanelo::Frame* Frame_Trabajar_Con;
  QRadioButton* Varias_Entidades;
  QRadioButton* Una_Entidad;
  QRadioButton* Un_Productor;
  QRadioButton* Un_Tambo;
  Corvanelo::Frame* fraImpresora;
  QComboBox* cmbImpresora;
  QCheckBox* chkImpresoraDefecto;
  Corvanelo::CommandButton* cmdRed;
  QLabel* lblPathBase;
  QLineEdit* txtPathBase;
  Corvanelo::CommandButton* cmdCambiarPathBase;
  QWidget* Contenedor_Oficial;
  QCheckBox* Control_Oficial_SiNo;
  Corvanelo::KVlabel* Control_Oficial_Si;
  Corvanelo::KVlabel* Control_Oficial_No;
  // Tab 1.
  QCheckBox* Circuitos_SiNo;
  Corvanelo::KVlabel* Circuitos_Si;
  Corvanelo::KVlabel* Circuitos_No;
  Corvanelo::CommandButton* cmdCircuitos;
  Corvanelo::CommandButton* cmdConf_Tambos;
  // Tab 2.
  Corvanelo::Frame* Frame2;
  QCheckBox* chkRecordarBackup;
  QLabel* lblFrecuencia;
  QVector<QRadioButton*> optAvisoBackup;
  Corvanelo::CommandButton* cmdPersonalizarFrecuenciaAvisoBackup;
  // Tab 3.
  QLabel* lblPais;
  QComboBox* cmbPais;
  Corvanelo::Frame* Frame_Idioma;
  QLabel* Bandera_Argentina;
  QLabel* Bandera_EEUU;
  QLabel* Bandera_Brasil;
  QRadioButton* Idioma_Castellano;
  QRadioButton* Idioma_Ingles;
  QRadioButton* Idioma_Portugues;
  QLabel* lblSist_Medida;
  QComboBox* Sist_Medida;

  Corvanelo::CommandButton* cmdAceptar;
  Corvanelo::CommandButton* cmdCancelar;

 protected:
  void changeEvent(QEvent* event) override;
  bool eventFilter(QObject* objeto, QEvent* evento) override;

 private:
  void Crear_Controles();
  bool Leer_Configuracion();
  void Cargar_Impresoras();
  void chkImpresoraDefecto_Click();
  void chkRecordarBackup_Click();
  void optAvisoBackup_Click(int indice);
  void Circuitos_SiNo_Click();
  void Modo_Click();
  void cmbPais_Click();
  void SSTab1_Click();
  void Siguiente_Pestana();

  bool oficialAlAbrir_ = false;
  qint16 idiomaAlAbrir_ = 0;
  bool primeraActivacion_ = false;
  QString recordadoCircuitos_;
  QString recordadoOficial_;
};
