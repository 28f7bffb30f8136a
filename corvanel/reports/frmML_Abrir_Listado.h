#pragma once
// The modal dialog with which a report asks for the scope of its data
// (entity, producer, establishment, farm, and for some reports an animal or
// a test day) and, when it needs them, one or two dates. The caller sets the
// time mode and the depth, shows the dialog, reads Aceptado and then reads
// the choice straight from the controls (Seleccion, ifeFecha,
// ifeFecha_Hasta). Ver and Cancelar only hide the dialog, so its controls
// keep the choice until the caller unloads it.
//
// When the time mode is 0 and the working mode leaves the user no choice
// at the requested depth (one entity and depth 1, one producer and depth 2,
// one farm and depth 4), the modal show accepts at once and nothing comes
// on screen.

#include <QDialog>
#include <QString>
#include <QVariant>

#include "common/platform/vb_date.h"

class QLabel;
class QStatusBar;
class QTabWidget;
class Seleccion_Tambo;
namespace Corvanelo {
class CommandButton;
class Ingreso_Fecha;
}  // namespace Corvanelo

namespace Abrir_Listado {

// The number a depth name stands for ("Todas las entidades" 0 …
// "Servicios" 10), compared with exact case; -1 for any other text.
int Numero_Profundidad(const QString& nombre);

// How the dialog lays itself out for a time mode.
struct Disposicion {
  bool cambiarEstado = false;  // whether the status text is set at all
  QString estado;
  bool fecha1 = false;
  QString rotulo1;
  bool hoy1 = false;  // the first field starts on today (else without a date)
  bool fecha2 = false;
  QString rotulo2;
};
// The layout of time mode `modo` on day `hoy`.
Disposicion Disposicion_Modo(qint32 modo, const vb::Date& hoy);

// Whether the working mode leaves no choice at that depth.
bool Sin_Eleccion(qint16 usarProgramaPara, qint16 profundidad);

}  // namespace Abrir_Listado

class frmML_Abrir_Listado : public QDialog {
  Q_OBJECT

 public:
  explicit frmML_Abrir_Listado(QWidget* parent = nullptr);
  ~frmML_Abrir_Listado() override;

  // The depth of the scope: a number (also a numeric text) is stored as
  // given, a depth name as its number; any other text is ignored. The
  // stored depth then goes to Seleccion.
  QVariant SuministroDatos() const { return suministroDatos_; }
  void setSuministroDatos(const QVariant& valor);
  qint32 ModoTiempo() const { return modoTiempo_; }
  void setModoTiempo(const QVariant& valor);

  // The modal show: accepts at once, without showing anything, when the
  // time mode and the working mode leave no choice; otherwise shows the
  // dialog until Ver, Cancelar or the close box.
  int exec() override;

  // Ver's state from the selection and the dates.
  void Habilitar_Botones();

  void cmdVer_Click();
  void cmdCancelar_Click();

  bool Aceptado = false;
  bool Imprimir = false;

  QTabWidget* Paletas;
  QLabel* lbl;
  Seleccion_Tambo* Seleccion;
  QLabel* lblFecha1;
  Corvanelo::Ingreso_Fecha* ifeFecha;
  QLabel* lblFecha2;
  Corvanelo::Ingreso_Fecha* ifeFecha_Hasta;
  QStatusBar* Barra_Estado;
  Corvanelo::CommandButton* cmdImprimir;
  Corvanelo::CommandButton* cmdVer;
  Corvanelo::CommandButton* cmdCancelar;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  // Activation: centred, laid out for the time mode, Ver's state.
  void Activar();
  void Pasar_Foco();

  QVariant suministroDatos_;
  qint32 modoTiempo_ = 0;
  bool listo_ = false;
};
