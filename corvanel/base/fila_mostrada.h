#pragma once
// A stored row as a window showed it, kept until the window writes the row
// back: the save of an edited row first reads the row again and is refused
// when another user changed or deleted it meanwhile, so that nothing is
// written over another user's change.

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

namespace dao {
class Recordset;
}

namespace fila_mostrada {

// The values of `campos` in the current row of `rs` (every field, in the
// row's order, when `campos` is empty); a value that cannot be read is kept
// as Null (compared as unknown).
QVariantList Leer(const dao::Recordset& rs, const QStringList& campos);

// Reads the row that `sql` (one row, its values bound from `claves`) finds
// in the working database, as the windows' result sets read it: 3167 when
// there is none (another user deleted it); 3197 when a field of `campos` no
// longer holds what `mostrado` holds (another user changed it). An empty
// `mostrado` (the row as shown is not known) checks only that the row is
// there.
void Comprobar(const QString& sql, const QVariantList& claves, const QStringList& campos,
               const QVariantList& mostrado);

// The values of `campos` (as Leer reads them) in every row of `rs` from the
// current one on, in its order.
QList<QVariantList> Leer_Filas(dao::Recordset& rs, const QStringList& campos);

// The same check for a set of rows read together (the rows that `sql`
// finds, in its order): 3167 when there is none; 3197 when a row was
// added, removed or changed since they were read as `mostradas`. Empty
// `mostradas` checks only that there are rows.
void Comprobar_Filas(const QString& sql, const QVariantList& claves, const QStringList& campos,
                     const QList<QVariantList>& mostradas);

}  // namespace fila_mostrada
