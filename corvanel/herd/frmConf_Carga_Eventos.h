#pragma once
// The settings window of the event entry ("CONFIGURACIÓN CARGA DE EVENTOS"):
// changes the entry window's settings at once and, with "Predeterminar"
// ticked, also stores them in the settings store and the farm's row.

#include <QDialog>

class QCheckBox;
class QLabel;
class QRadioButton;
class frmCarga_Eventos;

namespace Corvanelo {
class CommandButton;
class Frame;
class KVlabel;
}  // namespace Corvanelo

class frmConf_Carga_Eventos : public QDialog {
  Q_OBJECT

 public:
  frmConf_Carga_Eventos(frmCarga_Eventos& carga, QWidget* parent = nullptr);

  bool Aceptado = false;
  bool uHuboCambiosTablaTambos = false;

  void cmdAceptar_Click();
  void cmdCancelar_Click();
  void Historia_Click();
  void chkMantenerDatos_Click();

  QLabel* lbl0;
  QLabel* lbl1;
  QCheckBox* Historia;
  QCheckBox* Permitir_Modificar_Eventos;
  QCheckBox* Editar_Tablas;
  QCheckBox* chkMantenerDatos;
  Corvanelo::Frame* Frame_Mantener_Datos;
  QRadioButton* Mantener_Datos_Evento;
  QRadioButton* Mantener_Datos_Todos;
  QCheckBox* Cargar_Comentario;
  QCheckBox* Cargar_Responsable;
  QCheckBox* Avisar_Toro;
  QCheckBox* Predeterminar_SiNo;
  Corvanelo::KVlabel* Predeterminar_Si;
  Corvanelo::KVlabel* Predeterminar_No;
  Corvanelo::CommandButton* cmdAceptar;
  Corvanelo::CommandButton* cmdCancelar;

 protected:
  void keyPressEvent(QKeyEvent* e) override;

 private:
  frmCarga_Eventos& carga_;
  QString tag_modificar_;
};
