#pragma once
// The structure update engine: compares the reference database with the
// database to update and brings the latter's tables, fields, keys, indexes
// and relations in line, counting what it does in its control's counters
// and reporting progress through MMensajes.
//
// What is compared is what the database layer's definitions hold: a
// field's type (with its size and whether a date holds a time only),
// autonumber and default; an index's set of fields and its primary and
// unique flags; a relation's cascade flags and the names of the fields it
// refers to. A field's required flag and its place are set in place without
// being counted. Names match as SQLite matches them: without regard to the
// case of the letters A to Z.
//
// The engine works on the copy the update run hands it and changes it step
// by step without a transaction: an error ends Actualizar with that error,
// and the run drops the copy. Every loop is bounded by the objects it walks
// plus one pass; at the bound the update ends incomplete (False).

#include <QString>
#include <QStringList>
#include <functional>

#include "common/dao/definitions.h"
#include "tablomar/DBUpdater.h"

namespace dao {
class Database;
}

class CActualizadorBase {
 public:
  // The updater whose settings the engine reads and whose counters it
  // writes; set for the time of one comparison.
  DBUpdater* Control = nullptr;

  // Relations whose creation was declined during this run: neither they nor
  // an index of the same name are tried again.
  QStringList Relaciones_Omitidas;
  // The fields of the current reference table whose definition differs from
  // that of the same field of the database to update, in the reference's
  // order.
  QStringList Campos_Cambiados;

  // Brings `destino` in line with `referencia`, both open exclusively;
  // true when the structure was brought fully in line.
  bool Actualizar(dao::Database& referencia, dao::Database& destino);

  // Look-ups, by name.
  static bool Existe_Relacion(const dao::Database& base, const QString& nombre);
  static bool Existe_Tabla(const dao::Database& base, const QString& nombre);
  static bool Existe_Campo(const dao::TableDef& tabla, const QString& nombre);
  static bool Existe_Campo(const dao::IndexDef& indice, const QString& nombre);
  // Among the fields a relation refers to (those of its table).
  static bool Existe_Campo(const dao::RelationDef& relacion, const QString& nombre);
  static bool Existe_Indice(const dao::TableDef& tabla, const QString& nombre);
  static bool Tiene_Autonumerico(const dao::TableDef& tabla);
  bool Relacion_Omitida(const QString& nombre) const;

  // Deletes the relation or index of that name when there is one and counts
  // it; nothing when there is none.
  void Eliminar_Relacion(dao::Database& base, const QString& nombre);
  void Eliminar_Indice(dao::Database& base, const QString& tabla, const QString& nombre);

  // Before a repeated pass: the definitions are read afresh at every step,
  // so this only shows the heartbeat once for each table.
  void Refrescar_Colecciones(dao::Database& base);

  // Rebuilds the table `tabla` of `destino` once with the reference's
  // definition of the fields in Campos_Cambiados, keeping their values, and
  // with the required flags and the order of the reference's fields; the
  // progress of the copy goes to the progress bar. True would ask for the
  // phases to start over, which a rebuild never needs.
  bool Cambiar_Tipo_Campos(dao::Database& destino, dao::Database& referencia, const QString& tabla);

  // The value a field takes when its definition changes from `de` to `a`:
  // a text longer than the new size is cut; a value the new type cannot
  // take becomes Null; a new autonumber numbers itself (Null).
  static QVariant Valor_Convertido(const dao::FieldDef& de, const dao::FieldDef& a, const QVariant& valor);

  // Names match without regard to the case of A to Z, as SQLite matches them.
  static bool Mismo_Nombre(const QString& a, const QString& b);

 private:
  enum class Respuesta { Si, No, Cancelar };
  enum class Fin { Seguir, Incompleta };

  void Sumar(DBUpdater::Contador contador, long cantidad = 1);
  long Valor(DBUpdater::Contador contador) const;
  // The wrong-value policy for a primary key (relacion empty) or a relation.
  Respuesta Politica(const QString& tabla, const QString& relacion);

  // The phases; each step sets cambio_ when it calls for another pass.
  void Relaciones_Anteriores(dao::Database& referencia, dao::Database& destino);
  void Tablas_Anteriores(dao::Database& referencia, dao::Database& destino);
  // False when a failed deletion sends the run back to the cleanup.
  bool Indices_Anteriores(dao::Database& referencia, dao::Database& destino, const QString& tabla);
  void Campos_Anteriores(dao::Database& referencia, dao::Database& destino, const QString& tabla);
  // Steps T1 to T5 for one reference table.
  Fin Tabla(dao::Database& referencia, dao::Database& destino, const QString& tabla, int ordinal);
  Fin Clave_Primaria(dao::Database& destino, const dao::TableDef& referencia, bool nueva);
  Fin Relaciones(dao::Database& referencia, dao::Database& destino);
  void Indices(dao::Database& destino, const dao::TableDef& referencia);

  bool cambio_ = false;
  bool incompleta_ = false;
};
