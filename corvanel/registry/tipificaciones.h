#pragma once
// The typifications' work on the working database, apart from their
// windows: the rows of one code table with their hidden marks, the use of a
// code by the events of every farm, the deletion, the hiding and showing of
// a code on the current farm or on every farm, and the save of one entry
// with its smallest free code.
//
// An entry is always found by its table and code, never by its texts. Every
// change runs in one transaction of Base_Datos and writes its row of the
// operations log last, inside it: the change and its log row go in together
// or not at all. Errors of the engine go to the caller; an entry no longer
// stored raises 3167.
//
// A deleted code's hidden marks (Tipificaciones_Ocultas) stay: the same
// code given again later starts hidden where the old one was.

#include <QString>
#include <QVariantList>
#include <QtGlobal>
#include <optional>
#include <stdexcept>
#include <vector>

#include "corvanel/base/fila_mostrada.h"

namespace dao {
class Recordset;
}

namespace Registro {

// Tables numbered from here on are the comment tables of the event types
// (the event's code plus this number).
inline constexpr int kPrimera_Tabla_Comentarios = 100;
// The highest table number that the current farm's hide button hides on
// that farm alone; the tables above it are hidden on every farm.
inline constexpr int kUltima_Tabla_Ocultar_En_Tambo = 21;
// The highest code of a table.
inline constexpr qint32 kCodigo_Maximo = 32767;

inline bool Es_Tabla_Comentarios(int tabla) { return tabla >= kPrimera_Tabla_Comentarios; }

// One entry of a code table as the code-table window lists it.
struct Tipificacion {
  qint16 Tabla = 0;
  qint16 Codigo = 0;
  QString Descripcion;
  QString Abreviada;
  bool Fija = false;    // a built-in entry: never changed or deleted
  bool Oculta = false;  // hidden on the current farm
};

// Opens the table's rows into Rs_Tablas (CL_Rutinas::Abrir_Tabla, which also
// reopens the current farm's hidden codes) and returns them in the order of
// Rs_Tablas, each with its hidden mark.
std::vector<Tipificacion> Leer_Tipificaciones(qint16 tabla);

// Puts Rs_Tablas on the entry of that table and code; 3167 when it is gone.
void Posicionar_Tipificacion(qint16 tabla, qint16 codigo);

// Whether the code of that table is hidden on the current farm.
bool Oculta_En_Tambo(qint16 tabla, qint16 codigo);

// ---- Use by the events.

// The condition under which a row of Eventos carries the code: for a comment
// table its event type and Codigo_Comentario; for any other table, one
// alternative per event type of Tipos_Evento and slot N whose table it is
// (Cod_Evento and CodigoN). The cursor of Tipos_Evento is kept. Empty text
// when no event type uses the table.
struct Condicion_Sql {
  QString Texto;
  QVariantList Valores;
};
Condicion_Sql Condicion_Uso(qint16 tabla, qint16 codigo);

// Whether any event of any farm carries the code in a place of that table.
bool Tipificacion_Usada(qint16 tabla, qint16 codigo);

// ---- Changes.

// Deletes the entry when no event uses it (checked again inside the
// transaction) and logs operation 30: "<description> (<abbreviation>)' de
// tabla '<nombreTabla>'". False, with nothing changed, when it is used.
bool Eliminar_Tipificacion(qint16 tabla, qint16 codigo, const QString& nombreTabla);

// Hides or shows the code on the current farm and logs operation 32 ("Oculto
// de '" or "Visible de '" ... "' para el <farm word> <farm name>"). Hiding a
// code already hidden there adds nothing; showing one not hidden there
// raises 3167.
void Ocultar_En_Tambo(qint16 tabla, qint16 codigo, const QString& nombreTabla);
void Mostrar_En_Tambo(qint16 tabla, qint16 codigo, const QString& nombreTabla);

// Hides (sets OcultarEnNuevo, adds the hidden mark on every farm reached that
// lacks it) or shows (clears OcultarEnNuevo, removes the marks of every farm
// reached) the code, and logs operation 35 ("... para todos los <farms>").
// The farms reached are those the working mode opens: every farm in mode 1,
// the current entity's in mode 2, the current producer's in mode 3, the
// current farm in mode 4. The current entity, producer and farm stay.
void Ocultar_En_Todos(qint16 tabla, qint16 codigo, const QString& nombreTabla);
void Mostrar_En_Todos(qint16 tabla, qint16 codigo, const QString& nombreTabla);

// ---- The editor's save.

// Raised when every code from 1 to kCodigo_Maximo of the table is taken.
class Codigos_Agotados : public std::runtime_error {
 public:
  Codigos_Agotados() : std::runtime_error("code table full") {}
};
// The refusal shown for a full table.
QString Mensaje_Codigos_Agotados();

// The smallest code from 1 upwards that no row of the table has.
qint16 Codigo_Libre(qint16 tabla);

// An entry of the table (other than `excluido`) whose description, or
// abbreviation when `abreviada`, equals `texto` without regard to case; with
// its hidden mark on the current farm. None when there is none.
std::optional<Tipificacion> Buscar_Repetida(qint16 tabla, bool abreviada, const QString& texto,
                                            std::optional<qint16> excluido = std::nullopt);

// Stores an entry: a new one of the table under its smallest free code
// (taken inside the transaction; not fixed), logging operation 29, or the
// texts of the entry `codigo`, logging operation 31 with the texts before and
// after. A fixed entry is never changed: Entrada_Fija is raised. A changed
// entry is written only while it is still stored as `mostrada` holds it
// (Leer_Mostrada, as the editor showed it; empty: not checked): 3197 when
// another user changed it, 3167 when it is gone. Returns the entry's code.
class Entrada_Fija : public std::runtime_error {
 public:
  Entrada_Fija() : std::runtime_error("fixed entry") {}
};
qint16 Guardar_Tipificacion(bool modificando, qint16 tabla, qint16 codigo, const QString& descripcion,
                            const QString& abreviada, const QString& nombreTabla, const fila_mostrada::Fila& mostrada = {});
// The texts of the entry current in `rs` (over Tablas) as an editor shows them.
fila_mostrada::Fila Leer_Mostrada(const dao::Recordset& rs);

// The abortion rule: the message that refuses the description in the
// disease-type (17) and birth-type (20) tables when it holds the word
// "aborto" in any case; empty when it is accepted.
QString Rechazo_Aborto(int tabla, const QString& descripcion);

}  // namespace Registro
