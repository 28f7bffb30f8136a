#pragma once
// The field staff's work on the working database, apart from its windows:
// the rows of the inspectors' and laboratory technicians' lists, and the
// saves and deletes of one person.
//
// Persons are found by their number, never by their name: two persons may
// bear the same name. A save and a delete run in one transaction of
// Base_Datos: the person's row, the farms taken off a deleted inspector,
// the names the row brings to or takes from the look-up lists and the row
// of the operations log (last) all go in, or none does. Errors of the
// engine go to the caller; a person no longer stored raises 3167, a number
// another user took in the meantime 3022.

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QtGlobal>
#include <functional>
#include <optional>
#include <stdexcept>
#include <vector>

namespace dao {
class Recordset;
}

namespace Registro {

enum class Tipo_Personal { Inspector, Laboratorista };

// What differs between the two kinds of staff.
struct Clase_Personal {
  const char* Tabla;         // "Inspectores"
  const char* Campo_Numero;  // "N_Inspector"
  const char* Sufijo;        // of the name and address columns: "Insp"
  const char* Palabra;       // "Inspector", as the editors' texts name the kind
  dao::Recordset* Conjunto;  // Rs_Inspectores
  bool* Hay;                 // Hay_Inspectores
  void (*Abrir)();           // CL_Rutinas::Abrir_Inspectores
};
const Clase_Personal& Clase(Tipo_Personal tipo);
// A column of the kind's table: Columna_Personal(tipo, "Nombre") is
// "Nombre_Insp" or "Nombre_Lab".
QString Columna_Personal(Tipo_Personal tipo, const char* nombre);

// The highest number a person can have.
inline constexpr qint32 kNumero_Maximo_Personal = 32767;

// ---- The lists.

// The document cell of a list: the type's word ("DNI", "LE", "LC", "Otro"
// for 0 to 3), a blank and the number; the number alone for any other type;
// empty when the number is 0 or missing.
QString Texto_Documento(const QVariant& Tipo_Doc, const QVariant& N_Doc);

// One row of a list: the person's number and the cells name, address,
// document and telephone (a Null reads "").
struct Fila_Personal {
  qint32 Numero = 0;
  QStringList Celdas;
};
// The persons of the kind's shared result set as it is now (those not
// hidden), ordered by name the Spanish way, namesakes by number. Leaves the
// result set past its last row.
std::vector<Fila_Personal> Filas_Personal(Tipo_Personal tipo);

// ---- Deletes.

// Whether a farm names the inspector.
bool Inspector_En_Tambos(qint32 N_Inspector);

// Deletes the person, or hides it when a milk-recording control names it.
// A deleted inspector is first taken off every farm that names it
// (N_Inspector -1); a deleted person's province and locality leave the
// look-up lists when nothing uses them any more; operation 21 is logged.
// Then the kind's result set is opened again and the data tree gets a new
// root. Returns whether the person was hidden.
bool Eliminar_Personal(Tipo_Personal tipo, qint32 numero);

// ---- Saves.

// What the editors store of a person.
struct Datos_Personal {
  QString Nombre;
  QString Direccion;
  QString Localidad;
  QString Provincia;
  QString Codigo_Postal;
  QString Telefono;
  qint16 Tipo_Doc = -1;
  double N_Doc = 0;
};

// Raised by a save that would need a number above kNumero_Maximo_Personal.
class Numero_Agotado : public std::runtime_error {
 public:
  Numero_Agotado() : std::runtime_error("staff numbers exhausted") {}
};

// The number a new person of the kind gets: the highest stored, hidden
// persons included, plus one; 1 in an empty table.
qint32 Numero_Nuevo_Personal(Tipo_Personal tipo);

// Stores a person: a new one (its number taken inside the transaction) or
// the one of `numero`, changed. Brings its province and locality to the
// look-up lists and, after a change, takes the old ones out when nothing
// uses them. An inspector's save logs operation 20 or 22; a technician's
// logs nothing. Then the kind's result set is opened again and the data tree
// gets a new root. Returns the person's number. A change runs `comprobar`
// first inside the transaction (the editor's check of the row as shown).
qint32 Guardar_Personal(Tipo_Personal tipo, bool modificando, qint32 numero, const Datos_Personal& datos,
                        const std::function<void()>& comprobar = {});

// The questions to ask before the person is stored with that surname and
// given names, among the kind's shared result set (persons not hidden),
// leaving out the person edited (`editado` > 0). `entidad` names the
// current entity in the texts; without one they name none. None when the
// kind has no person.
QStringList Preguntas_Personal_Repetido(Tipo_Personal tipo, const QString& apellido, const QString& nombres,
                                        qint32 editado, const std::optional<QString>& entidad);

}  // namespace Registro
