#pragma once
// The manual animal entry window: registers new animals of the current farm
// or changes the stored data of the animal at the current row of
// Rs_Animales. It asks only the fields that its settings window (frmCCMA)
// asks for, laid out by Distribuir_Campos, and reads those settings in
// place while it is open.
//
// Open it through Abrir_Carga_Animales, which also does the work after it
// closes.

#include <QDialog>
#include <QPointer>
#include <QString>
#include <QVector>

#include "corvanel/herd/carga_animales.h"
#include "corvanel/herd/guardar_animal.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QScrollBar;
class QTimer;
class frmCCMA;

namespace Corvanelo {
class CommandButton;
class Frame;
class KVlabel;
}  // namespace Corvanelo
namespace controls {
class FocusCheck;
class MaskedDateBox;
}  // namespace controls

// Shows the entry window modally, for a new animal or, with
// `Modificando_Animal`, for the animal at the current row of Rs_Animales.
// Afterwards it releases the settings window and, after a session of new
// animals or when something was saved, reopens the animals and events with
// the event cache rebuilt. Returns Hubo_Cambios.
bool Abrir_Carga_Animales(bool Modificando_Animal);

class frmCarga_Animales : public QDialog {
  Q_OBJECT

 public:
  // The settings window lives as long as the entry window's opening.
  frmCarga_Animales(bool Modificando_Animal, frmCCMA& configuracion, QWidget* parent = nullptr);
  ~frmCarga_Animales() override;

  // False when the load was given up: the window is not to be shown.
  bool Cargado() const { return cargado_; }
  bool Modificando_Animal() const { return modificando_; }
  // Set by the save: something was written.
  bool Hubo_Cambios = false;

  // ---- Layout and helpers.
  void Distribuir_Campos();
  // What the last layout decided (tops and heights in twips).
  const carga_animales::Disposicion& Disposicion_Campos() const { return disposicion_; }
  int Altura_Grilla_Produccion() const;
  void Calcular_Edad();
  void Actualizar_Etiquetas_Edad();
  void Ofrecer_Desactivar_Avisos();
  void Cargar_Origenes();

  // ---- Handlers run from code as a user's action would run them.
  void Form_Activate();
  void Raza_Click();
  void Categoria_Click();
  void cmdBorrar_Click();
  void cmdCerrar_Click();
  void cmdConfiguracion_Click();
  void Fecha_Nacimiento_LostFocus();
  void Edad_Meses_LostFocus();
  void RP_LostFocus();
  void RP_Padres_LostFocus(QLineEdit* campo);
  void Numero_Registro_LostFocus(QLineEdit* campo);
  void Carga_Multiple();
  void Timer_Foco_Timer();

  // ---- The save and the calvings field (frmCarga_Animales_guardar.cpp).
  void cmdAceptar_Click();
  void N_Partos_Change();
  void N_Partos_LostFocus();

  // Controls by their designed names.
  QWidget* Control(const QString& nombre) const;
  QLabel* Etiqueta(const QString& nombre) const;

  QWidget* Contenedor_General;
  QLabel* lblTambo;
  QLabel* lblFecha_Alta;
  QLineEdit* RP;
  controls::MaskedDateBox* Fecha_Nacimiento;
  QLineEdit* Edad_Anos;
  QLineEdit* Edad_Meses;
  QCheckBox* Fecha_Estimada_SiNo;
  Corvanelo::KVlabel* Fecha_Estimada_Si;
  Corvanelo::KVlabel* Fecha_Estimada_No;
  QComboBox* Raza;
  QComboBox* Categoria;
  QComboBox* Seccion;
  QLineEdit* RC;
  QCheckBox* RC_Modi_SiNo;
  Corvanelo::KVlabel* RC_Modi_Si;
  Corvanelo::KVlabel* RC_Modi_No;
  QLineEdit* HBA;
  QLineEdit* Nombre;
  Corvanelo::Frame* Frame_Madre;
  QLineEdit* RC_Madre;
  QLineEdit* HBA_Madre;
  QLineEdit* RP_Madre;
  Corvanelo::Frame* Frame_Padre;
  QLineEdit* HBA_Padre;
  QLineEdit* RP_Padre;
  QComboBox* Origen;
  Corvanelo::Frame* Cantidad_Partos;
  QLineEdit* N_Partos;
  Corvanelo::Frame* Produccion;
  QWidget* Contenedor_Produccion;
  QScrollBar* Scroll_Produccion;
  QVector<QLineEdit*> Leche;
  QVector<QLineEdit*> Grasa;
  QVector<QLineEdit*> txtProteinas;
  Corvanelo::CommandButton* cmdAceptar;
  Corvanelo::CommandButton* cmdBorrar;
  Corvanelo::CommandButton* cmdConfiguracion;
  Corvanelo::CommandButton* cmdCerrar;
  QTimer* Timer_Foco;

  // ---- Window state.
  bool Primera_Activacion = true;
  bool Omitir_Validaciones = false;
  QString Modo_Nacimiento = QStringLiteral("F");
  bool Fecha_Nacimiento_Tecleada = false;
  qint32 Partos_Posteriores = 0;
  int Altura_Ventana = 0;
  bool Distribuyendo = false;
  // The caution questions' state, which the save reads and changes.
  guardar_animal::Avisos Avisos;
  bool& Avisar_Faltantes = Avisos.Avisar_Faltantes;
  int& Avisos_Ignorados = Avisos.Ignorados;
  int& Avisos_Atendidos = Avisos.Atendidos;
  bool& Raza_Ignorada = Avisos.Raza_Ignorada;
  bool& Categoria_Ignorada = Avisos.Categoria_Ignorada;
  bool& RC_Ignorado = Avisos.RC_Ignorado;
  bool& Nombre_Ignorado = Avisos.Nombre_Ignorado;
  bool& RC_Madre_Ignorado = Avisos.RC_Madre_Ignorado;
  bool& HBA_Padre_Ignorado = Avisos.HBA_Padre_Ignorado;
  bool Moviendo_Barra = false;
  QPointer<QWidget> Control_Foco;
  int Focos_Origen = 0;

 protected:
  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Crear_Controles();
  void Conectar_Campos();
  bool Cargar();
  void Cargar_Pasos();
  void Cargar_Animal();
  void Armar_Encabezado();
  void Focus_Changed(QWidget* antes, QWidget* ahora);
  bool Tecla_Campo(QObject* campo, QKeyEvent* tecla);
  void Rechazar(QLineEdit* campo, const QString& mensaje);
  void Fijar_Alto(double alto);
  // The save and the production grid (frmCarga_Animales_guardar.cpp).
  void Conectar_Produccion();
  bool Tecla_Grilla(QObject* campo, QKeyEvent* evento);
  void Produccion_GotFocus(QLineEdit* caja);
  void Desplazar_Grilla(QLineEdit* caja);
  int Filas_Lactancia() const;

  frmCCMA& config_;
  bool modificando_;
  bool cargado_ = false;
  controls::FocusCheck* check_;
  carga_animales::Disposicion disposicion_;
  bool escritura_fallida_ = false;  // the last save's writes were rolled back
  fila_mostrada::Fila leido_;  // modifying: the stored fields as Cargar_Animal read them
};
