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
#include <vector>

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
  // Writes the row found by its identity: "UPDATE <table> SET `asignaciones`"
  // with `valores`; 3167 when it is gone.
  void Escribir(const QString& asignaciones, const QVariantList& valores) const;
  // Deletes the row found by its identity; 3167 when it is gone.
  void Borrar() const;
  // A scalar of the row found by its identity ("SELECT `expresion` FROM …").
  QVariant Leer_Guardado(const QString& expresion) const;
  // Reads the row again and compares it with the values shown, without
  // the test hook (Comprobar = this, then the hook).
  void Comparar_Guardados() const;

 private:
  friend class Filas;
  QVariantList Guardados(const QStringList& campos) const;

  mutable dao::Recordset fila_;  // the row alone, found by its row id
  dao::Recordset::RowIdentity id_;
  QStringList campos_;
  QVariantList mostrado_;
};

// The check of values read again inside the write's transaction against
// the values shown: 3197 when they differ (as the layer compares them).
void Comparar(const QVariantList& ahora, const QVariantList& mostrado);

// The values passed the check inside the write's transaction: runs the
// test hook (Gancho_Comprobada).
void Comprobada();

// For tests: run by Comparar (and so Fila::Comprobar) once the values passed
// the check inside the write's transaction, right before the write.
extern std::function<void()> Gancho_Comprobada;

// The rows of one document read together (an invoice's items), each kept
// as a Fila, and the fields they share as its key (their values as stored
// in the first row read).
class Filas {
 public:
  Filas() = default;
  // The rows of `rs` (a dynaset over one table) from its current one on,
  // their fields `campos`; `clave` names the fields whose stored values
  // every row of the document shares.
  Filas(dao::Recordset& rs, const QStringList& campos, const QStringList& clave);
  bool Vacia() const { return filas_.empty(); }
  qsizetype Cantidad() const { return static_cast<qsizetype>(filas_.size()); }
  const Fila& At(qsizetype i) const { return filas_[static_cast<size_t>(i)]; }
  // The document's rows read again as stored now, all with one statement,
  // and each found by its identity: 3167 when the document holds no row any
  // more (another user deleted it, or changed its key); 3197 when a row is
  // gone or changed (its key included), or the document holds a row more
  // (another user added it). Called inside the write's transaction.
  void Comprobar() const;

 private:
  std::vector<Fila> filas_;
  QString tabla_;
  QString donde_clave_;  // " WHERE k1 = ? AND …" (" IS NULL" for a Null)
  QVariantList clave_;
};

}  // namespace fila_mostrada
