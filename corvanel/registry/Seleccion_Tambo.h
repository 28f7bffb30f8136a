#pragma once
// The farm selector: cascading lists in which the user picks an entity,
// one of its producers, then one of the producer's establishments or farms,
// and below a farm an animal (by its RP) or a test day (by its date). The
// host sets the depth (`Suministro`), reads the choice back through the
// properties and hears two events: FocoTerminar (Enter in the last usable
// box) and CambioTambo (whether a complete selection exists was evaluated
// again, see Datos_Seleccionados).
//
// The selector reads the working database through a read-only connection
// of its own, opened by Iniciar (the host's load) and closed by Terminar
// (the host's unload). It never writes.
//
// Every list item carries its row's number under Qt::UserRole (an RP its
// text, a test day its date serial); the number box and the name box of a
// level are linked through that number.

#include <QString>
#include <QStringList>
#include <QWidget>
#include <QtGlobal>
#include <vector>

#include "common/controls/control_support.h"
#include "common/dao/database.h"
#include "common/platform/vb_date.h"

class QComboBox;
class QLabel;

// What the selector works out without a window.
namespace seleccion_tambo {

// The item a name box's typed text stands for: the first whose text begins
// with it, whatever the case (the typed text is a pattern: "?" one
// character, "#" a digit, "*" a run, "[…]" one of a list; a malformed one is
// read as a plain beginning); the first item when none matches; -1 for an
// empty list.
int Item_Por_Nombre(const QStringList& items, const QString& escrito);
// The first item whose number equals the typed number rounded to a whole
// one; else the first item; -1 for an empty list.
int Item_Por_Numero(const QStringList& items, const QString& escrito);
// The first item equal to the typed text; else the first; -1 when empty.
int Item_Por_Texto(const QStringList& items, const QString& escrito);

// RPs in the order of their sort keys (CL_Funciones::Clave_Orden_RP); equal
// keys keep their order.
QStringList Ordenar_RPs(const QStringList& rps);

// One farm row as its fill reads it.
struct Fila_Tambo {
  qint32 N_Tambo = 0;
  QString Nombre_Est;
};
// The name item of each farm: its establishment name, or "name < number >"
// when another farm of the list has the same name.
QStringList Nombres_Tambos(const std::vector<Fila_Tambo>& filas);

// The establishment name of a farm item ("LA ESTANCIA < 3 >" gives
// "LA ESTANCIA").
QString Nombre_Establecimiento(const QString& item);

}  // namespace seleccion_tambo

class Seleccion_Tambo : public QWidget {
  Q_OBJECT

 public:
  explicit Seleccion_Tambo(QWidget* parent = nullptr);
  ~Seleccion_Tambo() override;

  // The host's load: opens the connection, hides and lays out the levels of
  // the working mode, lists the entities and positions the lists on the
  // current entity, producer and farm.
  void Iniciar();
  // The host's unload: releases the connection.
  void Terminar();

  qint32 N_Entidad() const { return nEntidad_; }
  void setN_Entidad(qint32 valor);
  qint32 N_Productor() const { return nProductor_; }
  void setN_Productor(qint32 valor);
  QString Establecimiento() const { return establecimiento_; }
  void setEstablecimiento(const QString& valor);
  qint32 N_Tambo() const { return nTambo_; }
  void setN_Tambo(qint32 valor);
  QString RP() const { return rp_; }
  void setRP(const QString& valor);
  vb::Date Fecha_Control() const { return fechaControl_; }
  void setFecha_Control(const vb::Date& valor);
  bool Hay_Entidad_Seleccionada() const;
  bool Hay_Productor_Seleccionado() const;
  bool Hay_Tambo_Seleccionado() const;
  // 0 all entities, 1 entity, 2 producer, 3 establishment, 4 farm, 5 animal,
  // 6 test day.
  qint16 Suministro() const { return suministro_; }
  void setSuministro(qint16 valor);
  bool Datos_Seleccionados() const { return datosSeleccionados_; }
  QString NombreEst() const;
  // The pixels the name boxes lack to show their longest names whole (of
  // the first thousand items of each list); 0 or less when they show all.
  int Falta_Nombres() const;

  // The colour a box shows (button face: unusable; window: usable or
  // showing a no-rows text).
  static controls::OleColor Color_Caja(const QComboBox* caja);

  // Constituent controls.
  QLabel* lblNúmero;
  QLabel* lblNombre;
  QLabel* lblEntidad;
  QComboBox* cmbNúmero_Entidad;
  QComboBox* cmbNombre_Entidad;
  QLabel* lblProductor;
  QComboBox* cmbNúmero_Productor;
  QComboBox* cmbNombre_Productor;
  QLabel* lblEstablecimiento;
  QLabel* lblTambo;
  QComboBox* cmbNúmero_Tambo;
  QComboBox* cmbNombre_Est;
  QLabel* lblRP;
  QComboBox* cmbRP;

 signals:
  void FocoTerminar();
  void CambioTambo();

 protected:
  bool eventFilter(QObject* objeto, QEvent* evento) override;
  // The name boxes reach the selector's right edge.
  void resizeEvent(QResizeEvent* evento) override;

 private:
  QList<QWidget*> Controles() const;
  void Ajustar_Columnas();
  int Ancho_Caja_Numero() const;
  void Mostrar_Todos();
  void Ocultar_Por_Modo();
  void Disponer_Por_Modo();

  void Cargar_Entidades();
  void Cargar_Productores();
  void Cargar_Establecimientos();
  void Cargar_Tambos();
  void Cargar_Animales();
  void Cargar_Controles();
  void Posicionar_Entidad();
  void Posicionar_Productor();
  void Posicionar_Establecimiento();
  void Posicionar_Tambo();
  void Posicionar_RP();
  void Posicionar_Fecha_Control();
  void Avisar_Cambio();
  void Terminar_Foco();

  // The click step of a box (a selection made by the user or the selector).
  void Click(QComboBox* caja);
  // Selects item `indice`; the click step runs when the selection changed.
  void Seleccionar(QComboBox* caja, int indice);
  // Selects in `caja` the item carrying `numero` (the linked item).
  void Seleccionar_Vinculado(QComboBox* caja, const QVariant& numero);
  // Empties a box without running its click step.
  void Vaciar(QComboBox* caja);
  // Resolves the typed text of a box against its list (leaving it, Enter).
  void Resolver_Texto(QComboBox* caja);
  void Enter(QComboBox* caja);
  void Pasar_A(QComboBox* siguiente);
  void Pasar_A_RP();

  dao::Database base_;
  qint16 suministro_ = 0;
  qint32 nEntidad_ = 0;
  qint32 nProductor_ = 0;
  QString establecimiento_;
  qint32 nTambo_ = 0;
  QString rp_;
  vb::Date fechaControl_;
  bool datosSeleccionados_ = false;
  int silencio_ = 0;  // > 0 while the selector changes lists itself
};
