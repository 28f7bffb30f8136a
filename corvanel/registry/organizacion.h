#pragma once
// The organisation registry's work on the working database, apart from its
// windows: the counts its lists show, the checks of a new number and of a
// repeated name, and the saves and deletes of entities, producers and farms.
//
// Every save and delete runs in one transaction of Base_Datos: the row, the
// names it brings to the look-up lists, its row in the operations log (after
// the row) and the removal of the names nobody uses any more all go in, or
// none does. A deleted row takes its dependants with it through the
// relations of the working database (an entity its producers; a producer its
// establishments, tanks and origins; a farm its animals, events, test days
// and registers). Errors of the engine go to the caller; a row that is no
// longer there raises 3167.

#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <functional>
#include <map>
#include <optional>

namespace dao {
class Recordset;
}

namespace Registro {

// ---- Counts.

// Producers and farms of each entity listed in Rs_Entidades, by entity
// number: the producers as CL_Rutinas::Abrir_Productores would open them for
// that entity (all of them in working modes 1 and 2, the one current
// producer in modes 3 and 4), every farm of the entity. The current numbers
// are as they were afterwards.
struct Cantidades_Entidad {
  qint32 Productores = 0;
  qint32 Tambos = 0;
};
std::map<int, Cantidades_Entidad> Cantidades_Por_Entidad();

// Farms of each producer of the current entity listed in Rs_Productores, by
// producer number, as CL_Rutinas::Abrir_Tambos would open them for that
// producer (all of them, or the one current farm in working mode 4). The
// current numbers are as they were afterwards.
std::map<int, qint32> Tambos_Por_Productor();

// Whether the entity has a farm.
bool Entidad_Tiene_Tambos(int N_Entidad);

// ---- Checks of the editors.

enum class Nivel { Entidad, Productor, Tambo };

// A refused value: the message and the icon of its box.
struct Rechazo {
  QString Mensaje;
  int Icono = 0;  // vb::vbExclamation or vb::vbCritical
};

// The whole number a number box holds (the whole part of its numeric value).
qint32 Numero_Escrito(const QString& texto);

// The check of the number of a new entity (or a new producer of the current
// entity, or a new farm of the current producer): empty, already taken in the
// working database, or 0. Nothing when it passes. A farm's messages name it
// with the farm word and all show the exclamation icon.
std::optional<Rechazo> Verificar_Numero_Nuevo(Nivel nivel, const QString& texto);

// Whether an entity of Rs_Entidades other than the one edited (the current
// entity, when `modificando`) bears the name, compared as names are. False
// when there are no entities. Rs_Entidades is put back on the current entity.
bool Nombre_Entidad_Repetido(const QString& nombre, bool modificando);

// The questions to ask before a producer of the current entity is stored
// with that surname and given names, in order, among the producers of
// Rs_Productores other than the one edited (the current producer, when
// `modificando`): one of the same full name, one of the same surname alone;
// with no given names, one whose name is the surname or begins with the
// surname followed by its comma. `entidad` is the entity's name for the
// texts. None when there are no producers.
QStringList Preguntas_Productor_Repetido(const QString& apellido, const QString& nombres, bool modificando,
                                        const QString& entidad);

// The same questions over any result set of persons whose names are a
// surname and given names: `palabra` names the kind in the texts
// ("Productor", "Inspector" …); the person numbered `editado` (when set) is
// the one edited and never counts. Without an entity the texts name none.
// The result set's current row is left where the searches put it.
struct Personas_Por_Nombre {
  dao::Recordset* Conjunto;
  QString Campo_Nombre;
  QString Campo_Numero;
  std::optional<qint32> editado;
  QString palabra;
};
QStringList Preguntas_Nombre_Repetido(const Personas_Por_Nombre& personas, const QString& apellido,
                                      const QString& nombres, const std::optional<QString>& entidad);

// The name of the current entity (the current row of Rs_Entidades); none
// when no entity is stored or the result set has no current row.
std::optional<QString> Nombre_Entidad_Corriente();

// A criterion value that matches the texts beginning with `texto`: its own
// wildcard characters ("[", "*", "?", "#") stand for themselves.
QString Patron_Comienza_Con(const QString& texto);

// A producer's name split at its first comma: the surname before it, the
// given names after the comma and the blank that follows it; without a comma
// the whole name is the surname. And the name put together again.
void Separar_Nombre_Productor(const QString& nombre, QString& apellido, QString& nombres);
QString Nombre_Productor(const QString& apellido, const QString& nombres);

// ---- Saves.

// What the editors store besides the number and the name.
struct Domicilio {
  QString Direccion;
  QString Localidad;
  QString Provincia;
  QString Codigo_Postal;
  QString Telefono;
};

// Stores an entity: a new one (with today's date as its entry date) or the
// one of that number, changed. Then logs operation 11 or 13, brings its
// province and locality to the look-up lists and, after a change, removes
// the old ones nobody uses. Afterwards the entity is current, Rs_Entidades
// is open on it and the data tree has reloaded its general data. A change
// runs `comprobar` first inside the transaction (the editor's check that
// nobody else changed the row: 3197 or 3167 leave everything as it was).
void Guardar_Entidad(bool modificando, qint32 numero, const QString& nombre, const Domicilio& domicilio,
                     bool controlOficial, const std::function<void()>& comprobar = {});

// The same for a producer of the current entity (operations 14 and 16);
// afterwards it is the current producer and Rs_Productores is open on it.
void Guardar_Productor(bool modificando, qint32 numero, const QString& nombre, const Domicilio& domicilio,
                       const std::function<void()>& comprobar = {});

// ---- Deletes.

// Deletes the entity with its producers; logs operation 12 and removes its
// province and locality when nobody uses them. Rs_Entidades is opened again
// (another entity becomes current) and the data tree gets a new root.
void Eliminar_Entidad(qint32 N_Entidad);

// Deletes a producer of the current entity with what depends on it; logs
// operation 15 and removes its province and locality when nobody uses them.
// Rs_Productores is opened again (another producer becomes current) and the
// data tree gets a new root.
void Eliminar_Productor(qint32 N_Productor);

// Deletes a farm of the current producer with everything kept for it; logs
// operation 18 and removes its locality, province and establishment name
// when nobody uses them. Rs_Tambos is opened again (another farm becomes
// current), the event cache is marked as built for no farm and the data
// tree gets a new root.
void Eliminar_Tambo(qint32 N_Tambo);

// Whether the query gives a row whose first column is not Null.
bool Existe(const QString& sql, const QVariantList& valores);
// One row of the operations log with only its code and description.
void Registrar_Cambio(qint16 codigo, const QString& descripcion);

}  // namespace Registro
