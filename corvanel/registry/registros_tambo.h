#pragma once
// The registers kept per farm, and the circuits, apart from their windows:
// the persons responsible for actions on the animals and the inseminators of
// the current farm, the milk-recording circuits (shared by every farm), and
// the current farm's natural-service bulls.
//
// Entries are found by their number, never by their name, and names reach
// the database only as bound values. A name is compared the way the program
// sorts names (collation ES: case ignored, accents distinct). A save or a
// delete runs in one transaction of Base_Datos: the entry's row, the farms
// it touches and the row of the operations log (last) all go in, or none
// does. Errors of the engine go to the caller; an entry no longer stored
// raises 3167.

#include <QString>
#include <QVariantList>
#include <QtGlobal>
#include <functional>
#include <optional>
#include <vector>

#include "common/platform/vb_date.h"
#include "corvanel/base/fila_mostrada.h"

namespace Registro {

// ---- Names: persons responsible, inseminators, circuits.

enum class Tipo_Nombres { Responsables, Inseminadores, Circuitos };

// What differs between the three registers.
struct Clase_Nombres {
  const char* Tabla;          // "Responsables"
  const char* Campo_Numero;   // "N_Responsable"
  const char* Campo_Nombre;   // "Nombre_Responsable"
  const char* Campo_Evento;   // column of Eventos naming the entry; none for circuits
  bool Por_Tambo;             // rows belong to the current farm
  qint16 Alta, Modificacion, Baja;  // operation codes
};
const Clase_Nombres& Clase_De(Tipo_Nombres tipo);

// The highest number an entry can have.
inline constexpr qint32 kNumero_Maximo_Nombre = 32767;

// One entry of a register.
struct Entrada_Nombre {
  qint32 Numero = 0;
  QString Nombre;
};

// The register's entries (the current farm's, or every circuit) ordered by
// name, namesakes by number; a Null name reads "".
std::vector<Entrada_Nombre> Entradas_Nombres(Tipo_Nombres tipo);

// The stored name of the entry; 3167 when it is gone.
QString Nombre_Guardado(Tipo_Nombres tipo, qint32 numero);

// The number a new entry gets: for the farm registers the lowest number
// from 1 up that no entry of the current farm has; for the circuits the
// highest number plus one (1 when there is none). May be past
// kNumero_Maximo_Nombre.
qint32 Numero_Libre(Tipo_Nombres tipo);

// Whether another entry (any but `editado`) bears the name.
bool Nombre_Repetido(Tipo_Nombres tipo, const QString& nombre, std::optional<qint32> editado);

// Whether an event of the current farm names the person or inseminator.
bool Usado_En_Eventos(Tipo_Nombres tipo, qint32 numero);

// How many farms, of every producer, point to the circuit.
qint64 Tambos_Con_Circuito(qint32 Cod_Circuito);

// Stores a new entry (`editado` empty; its number taken inside the
// transaction) or gives the entry `editado` the name. A person stored on a
// farm whose Cargar_Responsable_SiNo is 0 sets it to 1. Logs the addition
// or the change with the name. Then tells the data tree: the farm again, or
// a new root for the circuits. Returns the entry's number. Raises
// Numero_Agotado (personal.h) when no number is left. A change runs
// `comprobar` first inside the transaction (the editor's check of the entry
// as shown).
qint32 Guardar_Nombre(Tipo_Nombres tipo, std::optional<qint32> editado, const QString& nombre,
                      const std::function<void()>& comprobar = {});

// Deletes the entry and logs it with its name; a circuit's farms, of every
// producer, are left without a circuit (Cod_Circuito 0). Then tells the data
// tree as Guardar_Nombre does.
void Eliminar_Nombre(Tipo_Nombres tipo, qint32 numero);

// ---- Natural-service bulls of the current farm.

// One row of the bulls' list, from the current row of
// Rs_Toros_Servicio_Natural, with its count of services.
struct Fila_Toro {
  qint32 N_Toro = 0;
  QString Nombre;
  QString RP;
  QString Fecha_Nacimiento;  // short-date text; empty when none
  qint64 Servicios = 0;
  bool Muerto_O_Vendido = false;
};

// The rows of Rs_Toros_Servicio_Natural as it is now, in its order; the
// services of each bull counted in the current farm's events (code 2)
// with one query. Leaves the result set past its last row.
std::vector<Fila_Toro> Filas_Toros();

// Whether any event of the current farm names the bull.
bool Toro_En_Eventos(qint32 N_Toro);

// The number a new bull gets: the first of -2, -3, -4 … that no bull of the
// current farm has, dead and sold ones included.
qint32 Numero_Toro_Libre();

// Whether another bull of the current farm (any but `editado`), dead and
// sold ones included, bears the name.
bool Nombre_Toro_Repetido(const QString& nombre, std::optional<qint32> editado);

// What the bull editor stores.
struct Datos_Toro {
  QString Nombre;
  QString RP;
  std::optional<vb::Date> Fecha_Nacimiento;  // none: not written
  bool Muerto_O_Vendido = false;             // read only: the list marks it
  // As read by Toro_Guardado: the stored fields the editor shows. An edited
  // bull is written only while they are still stored so.
  fila_mostrada::Fila Mostrado;
};

// The stored data of a bull of the current farm; 3167 when it is gone.
Datos_Toro Toro_Guardado(qint32 N_Toro);

// Stores a new bull (`editado` empty: number Numero_Toro_Libre, the current
// farm, registered today) or changes the bull `editado`. Logs operation 48
// or 50. A changed bull is written only while it is still stored as
// datos.Mostrado holds it (when known): 3197 when another user changed it,
// 3167 when it is gone. Returns the bull's number.
qint32 Guardar_Toro(std::optional<qint32> editado, const Datos_Toro& datos);

// Marks the bull dead or sold (today's date) or restores it (the zero
// date); no log. Returns the new mark. Error 2435 "No se encontró el toro"
// when the farm has no such bull.
bool Cambiar_Muerte_O_Venta(qint32 N_Toro);
inline constexpr int kError_Toro_No_Encontrado = 2435;

// Deletes the bull and logs operation 49.
void Eliminar_Toro(qint32 N_Toro);

}  // namespace Registro
