#pragma once
// The save and the delete of the event entry window, without the window:
// the checks and questions that may stop them, the sires of calves that a
// service or a calving decides, the lactation-start mark of a later
// abortion, the calves' animal rows, the semen straws, the count of
// calvings at registration and the animal's entry date.
//
// Both run in two phases. The checks come first, ask their questions and
// write nothing. Then every write runs in one transaction of Base_Datos:
// straws, sires, abortion marks, the event row (added first so that the
// calves get its N_Evento, completed after them), the registration's
// N_Partos, the calves and Fecha_Ingreso commit together or not at all. A
// database error is retried by the program's convention and reported once;
// the errors of these routines themselves (385, 386, 387, 3157) show their
// text. After a failure the shared result sets are opened again on the
// working animal and nothing is counted; the window keeps what was typed.
// A modified event is written only while it is still stored as the window
// showed it (Pantalla_Evento::Mostrado): 3197 when another user changed it,
// 3167 when it is gone.
//
// The window copies its boxes into a Pantalla_Evento, runs the checks,
// puts back on the screen what they changed (default codes, emptied boxes),
// runs the writes and then applies their Efectos.

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QtGlobal>
#include <array>
#include <functional>
#include <optional>
#include <vector>

#include "common/platform/vb_date.h"
#include "corvanel/base/fila_mostrada.h"

namespace dao {
class Recordset;
}

namespace guardar_evento {

// One typification list of the window.
struct Lista_Tabla {
  bool Visible = false;
  std::optional<qint32> Codigo;  // item data of the selected item
  bool Tiene_Cero = false;       // an item of code 0 exists
};

// What the window shows when the save starts.
struct Pantalla_Evento {
  bool Modificando = false;
  QString RP;         // the box
  QString RP_Actual;  // the box as of its last change (the working animal)
  std::optional<vb::Date> Fecha;  // none while the box shows its empty mask
  qint32 Cod_Evento = -1;
  std::array<Lista_Tabla, 5> Tablas;
  qint32 Comentario = -1;
  qint32 Responsable = -1;
  qint32 Inseminador = -1;
  // Modifying: the list still shows the person as the event was shown; the
  // stored number stays as it is (0, -1 or Null alike).
  bool Responsable_Guardado = false;
  bool Inseminador_Guardado = false;
  QString HBA_Toro;
  std::array<QString, 2> RP_Cria;
  bool Mostrar_Mensaje_Rechazo = true;
  bool Desde_frmEventos = false;
  // Modifying: the stored event as the window showed it (Leer_Mostrado);
  // empty when not known.
  fila_mostrada::Fila Mostrado;
};

// Where a stopped save puts the focus (a control's designed name; empty:
// nowhere), and whether a calf box is marked as refused.
struct Parada {
  QString Campo;
  bool Cria_Rechazada = false;
};

// The stored event the window modifies or deletes (the current row of
// Rs_Eventos); RP_Cria and RP_Cria_2 keep Null apart.
struct Evento_Guardado {
  qint32 N_Evento = 0;
  qint32 Cod_Evento = -1;
  vb::Date Fecha;
  qint32 Codigo1 = 0;
  qint32 Codigo3 = 0;
  QVariant RP_Cria;
  QVariant RP_Cria_2;
  qint32 HBA_Toro = 0;
};
// Reads it from the current row of Rs_Eventos.
Evento_Guardado Leer_Evento_Guardado();

// The fields of the current row of `rs` (a result set over Eventos) that
// the window shows when it modifies the event.
fila_mostrada::Fila Leer_Mostrado(const dao::Recordset& rs);

// What a committed operation leaves for the window.
struct Efectos {
  bool Hecho = false;              // committed
  bool Actualizar_Animales = false;  // uActualizarAnimales
  bool Actualizar_Picker = false;    // frmSeleccionar_Animal::Actualizar
  QStringList Animales_Modificados;  // to append, in order
  // Not saved because another user changed the event since the window
  // showed it (error 3197, after its message): Rs_Eventos is on the event
  // again, to be shown as it is stored now.
  bool Leer_De_Nuevo = false;
};

// A text that names a calf: not empty, "0", "?" or "??".
bool Es_RP_Cria(const QString& texto);

// The calf RP stored in the edited calving's field (`guardado`) is `texto`,
// letter case ignored as the farm's RPs are: the calf itself, not another
// animal. A field without a value names no calf.
bool Es_Cria_Guardada(const QVariant& guardado, const QString& texto);

// The number of days between two dates: the difference of their day
// numbers.
double Dias(const vb::Date& desde, const vb::Date& hasta);

// One save or one delete of the window.
class Operacion_Evento {
 public:
  explicit Operacion_Evento(Pantalla_Evento pantalla);

  Pantalla_Evento& Pantalla() { return e_; }

  // ---- The save.
  // The checks in their order. `Aviso_Rechazo` shows the cull notice and
  // answers whether it was accepted. Nothing when every check passed. A
  // database error or an error of these routines is shown here and stops
  // the save like a refusal (Campo empty).
  std::optional<Parada> Verificar(const std::function<bool()>& Aviso_Rechazo);
  // The writes, after Verificar passed.
  Efectos Escribir();

  // ---- The delete of the stored event.
  // The checks and questions of the delete; false stops it.
  bool Verificar_Eliminar();
  Efectos Eliminar();

  // ---- The sire procedures (the save and the delete call them; public for
  // the window's tests).
  struct Parto_Decidido {
    qint32 N_Evento = 0;  // or the negative answer of the search
    vb::Date Fecha;
    QString RP_Cria;
    QString RP_Cria_2;
    qint32 Crias = 0;
  };
  Parto_Decidido Buscar_Parto_Del_Servicio(const vb::Date& D, qint32 Parto_Ignorado, qint32 Servicio_Ignorado);
  bool Verificar_Servicio_Quitado(qint32 S, qint32 B, const vb::Date& D);
  bool Verificar_Servicio_Agregado(qint32 P, const vb::Date& D, qint32 O, qint32 Parto_Ignorado,
                                   qint32 Servicio_Ignorado);
  bool Verificar_Servicio_Modificado(qint32 P, const vb::Date& N, qint32 O, const vb::Date& S);
  bool Verificar_Parto_Quitado(bool eliminando);
  bool Verificar_Parto_Agregado();
  qint32 Verificar_Abortos_Posteriores(const vb::Date& D, bool& rechazado, qint32 G);

  // The sire-change queue (element 0 unused).
  QStringList RP_Cambio_Padre{QString()};
  std::vector<qint32> HBA_Cambio_Padre{0};

  // Working values of the checks.
  std::array<qint32, 5> Codigos{-1, -1, -1, -1, -1};
  qint32 Numero_Toro = 0;
  bool Lactancia = false;
  qint32 Servicio_A_Parto = 0;
  struct Decision {
    qint32 N_Evento = 0;
    bool Marca = false;
  };
  std::optional<Decision> Aborto1;
  std::optional<Decision> Aborto2;

 private:
  std::optional<Parada> Verificar_Pasos(const std::function<bool()>& Aviso_Rechazo);
  std::optional<Parada> Verificar_Crias();
  bool Verificar_Padres();
  bool Verificar_Abortos();
  bool Decidir_Aborto(qint32 N, qint32 Ignorado, qint32 Cod_Pendiente, const vb::Date& Fecha_Pendiente,
                      bool Lactancia_Pendiente, std::optional<Decision>& decision);
  bool Quitar_Padre_Crias(qint32 S, qint32 B, const Parto_Decidido& C);
  bool Asignar_Padre_Crias(qint32 P, const Parto_Decidido& C, qint32 O);
  void Poner_En_Cola(const QString& rp, qint32 hba);
  void Reiniciar_Cola();

  void Escribir_Filas();
  void Eliminar_Filas();
  void Actualizar_Padres_Crias();
  void Actualizar_Inicio_Lactancia(qint32 N, bool F);
  void Registrar_Cria(const QString& C, const QString& A, qint32 S, qint32 N_Parto);
  void Eliminar_Cria(const QString& C, qint32 N_Parto);
  void Refrescar_Crias(const QStringList& rps);
  void Ajustar_Partos(int cambio);
  void Mover_Pajuelas();
  Efectos Ejecutar(const std::function<void()>& escribir);
  void Despues(Efectos& ef);
  void Reabrir();

  Pantalla_Evento e_;
  Evento_Guardado g_;
  Efectos ef_;
  bool cancelado_asignando_ = false;
  qint32 Eliminar_Aborto_ = 0;
};

}  // namespace guardar_evento
