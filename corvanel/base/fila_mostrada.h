#pragma once
// A stored row as a window showed it, kept until the window writes the row
// back: the save of an edited row reads the row again inside the write's
// own transaction (which holds the writers' lock, so that nobody writes
// between the look and the write) and is refused when another user changed
// or deleted it meanwhile, so that nothing is written over another user's
// change. The row is found again by its identity as the layer read it
// (never by its key values typed again into a statement), and its values
// are compared as the layer reads them, so that a row stored in another
// form of the values shown (a date with a time part, a zero-padded number,
// blanks after a text, a damaged value read as Null) passes.

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>

#include "common/dao/recordset.h"

namespace fila_mostrada {

// The values of `campos` in the current row of `rs` (every field, in the
// row's order, when `campos` is empty); a value that cannot be read is kept
// as Null (compared as unknown).
QVariantList Leer(const dao::Recordset& rs, const QStringList& campos);

class Fila {
 public:
  Fila() = default;
  // The current row of `rs` (a table result set, or a dynaset over one
  // table), its fields `campos` as the window shows them (every field of
  // `rs` when empty).
  Fila(const dao::Recordset& rs, const QStringList& campos);
  // The value of field `campo` as the window showed it (Null when it is
  // not one of the fields kept).
  QVariant Mostrado(const QString& campo) const;
  // Whether no row is kept (a window that adds one).
  bool Vacia() const { return fila_.IsNothing(); }
  // Reads the row again as stored now: 3167 when it is gone (another user
  // deleted it); 3197 when a field no longer holds what the window showed
  // (another user changed it). Called inside the write's transaction.
  void Comprobar() const;
  // The fields `campos` taken as stored now: the program changed them
  // itself, through a window the editor opened (a deleted tank, circuit or
  // inspector), which is no other user's change. Nothing when the row is
  // gone.
  void Tomar_Guardados(const QStringList& campos);
  // The whole row taken as stored now (after the window's own write).
  void Tomar_Guardados() { Tomar_Guardados(campos_); }

 private:
  QVariantList Guardados(const QStringList& campos) const;

  mutable dao::Recordset fila_;  // the row alone, found by its row id
  QStringList campos_;
  QVariantList mostrado_;
};

// The check of values read again inside the write's transaction against
// the values shown: 3197 when they differ (as the layer compares them).
void Comparar(const QVariantList& ahora, const QVariantList& mostrado);

// For tests: run by Comparar (and so Fila::Comprobar) once the values passed
// the check inside the write's transaction, right before the write.
extern std::function<void()> Gancho_Comprobada;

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
