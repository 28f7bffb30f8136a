/*
 * Keeps the field values of a row as first read and, when it is time to write, reads the stored
 * row again by its identity and compares the two lists position by position. A Fila does this with
 * its own one-row recordset, while a Filas checks a whole group with one SELECT matched by row id.
 * Differences and vanished rows leave as vb errors. The methods that write or delete compare
 * nothing themselves, so the check has to come first, in the same transaction.
 */
#include "corvanel/base/fila_mostrada.h"

#include <QHash>

#include "common/platform/vb_error.h"
#include "common/platform/vb_variant.h"
#include "common/dao/sql_text.h"
#include "corvanel/base/bases.h"

namespace fila_mostrada {

std::function<void()> Gancho_Comprobada;

namespace {

// Shown and re-read values both pass through here, so a field unreadable both times gives an
// invalid QVariant on both sides.
template <class Campo>
QVariant Valor(const dao::Recordset& rs, const Campo& campo) {
  try {
    return rs.Value(campo);
  } catch (const vb::RuntimeError&) {
    return QVariant();
  }
}

// Where `campo` is among `campos`, its case aside; -1 when it is not.
qsizetype Posicion(const QStringList& campos, const QString& campo) {
  for (qsizetype k = 0; k < campos.size(); ++k)
    if (campos[k].compare(campo, Qt::CaseInsensitive) == 0) return k;
  return -1;
}

bool Iguales(const QVariantList& ahora, const QVariantList& mostrado) {
  if (ahora.size() != mostrado.size()) return false;
  for (qsizetype i = 0; i < ahora.size(); ++i)
    if (!dao::SameValue(ahora[i], mostrado[i])) return false;
  return true;
}

}  // namespace

QVariantList Leer(const dao::Recordset& rs, const QStringList& campos) {
  QVariantList valores;
  if (campos.isEmpty()) {
    for (int i = 0; i < rs.FieldCount(); ++i) valores << Valor(rs, i);
    return valores;
  }
  valores.reserve(campos.size());
  for (const QString& campo : campos) valores << Valor(rs, campo);
  return valores;
}

Fila::Fila(const dao::Recordset& rs, const QStringList& campos) : campos_(campos) {
  // The names are filled in so that later reads, made by name, return the same fields in the same
  // order as mostrado_.
  if (campos_.isEmpty())
    for (int i = 0; i < rs.FieldCount(); ++i) campos_ << rs.FieldAt(i).name;
  mostrado_ = Leer(rs, campos_);
  fila_ = rs.CurrentRowAlone();
  id_ = rs.CurrentRowIdentity();
}

QVariant Fila::Mostrado(const QString& campo) const {
  const qsizetype k = Posicion(campos_, campo);
  return k >= 0 ? mostrado_[k] : vb::Null();
}

QVariantList Fila::Guardados(const QStringList& campos) const {
  // Running the one-row query again is what brings in the present values; no row means it was
  // deleted.
  fila_.Requery();
  if (fila_.Eof()) vb::Raise(vb::err::RecordDeleted);
  return Leer(fila_, campos);
}

void Comprobada() {
  if (Gancho_Comprobada && Base_Datos.InTransaction()) Gancho_Comprobada();
}

void Comparar(const QVariantList& ahora, const QVariantList& mostrado) {
  if (!Iguales(ahora, mostrado)) vb::Raise(vb::err::DataChanged);
  Comprobada();
}

void Fila::Comparar_Guardados() const {
  if (!Vacia() && !Iguales(Guardados(campos_), mostrado_)) vb::Raise(vb::err::DataChanged);
}

void Fila::Comprobar() const {
  if (Vacia()) return;
  Comparar_Guardados();
  Comprobada();
}

void Fila::Escribir(const QString& asignaciones, const QVariantList& valores) const {
  // The row id is bound last because its condition follows the SET list: with two assigned values
  // it is the third parameter.
  if (Base_Datos.Execute(QStringLiteral("UPDATE ") + dao::QuoteName(id_.table) + QStringLiteral(" SET ") +
                             asignaciones + id_.condition,
                         valores + QVariantList{id_.rowid}) == 0)
    vb::Raise(vb::err::RecordDeleted);
}

void Fila::Borrar() const {
  if (Base_Datos.Execute(QStringLiteral("DELETE FROM ") + dao::QuoteName(id_.table) + id_.condition, {id_.rowid}) == 0)
    vb::Raise(vb::err::RecordDeleted);
}

QVariant Fila::Leer_Guardado(const QString& expresion) const {
  return Base_Datos.Scalar(QStringLiteral("SELECT ") + expresion + QStringLiteral(" FROM ") +
                               dao::QuoteName(id_.table) + id_.condition,
                           {id_.rowid});
}

void Fila::Tomar_Guardados(const QStringList& campos) {
  if (Vacia()) return;
  QVariantList ahora;
  try {
    ahora = Guardados(campos);
  } catch (const vb::RuntimeError& e) {
    // The shown values stay untouched here, so a later Comprobar still reports the deletion.
    if (e.Number() == vb::err::RecordDeleted) return;
    throw;
  }
  for (qsizetype i = 0; i < campos.size(); ++i)
    if (const qsizetype k = Posicion(campos_, campos[i]); k >= 0) mostrado_[k] = ahora[i];
}

Filas::Filas(dao::Recordset& rs, const QStringList& campos, const QStringList& clave) {
  if (rs.Eof()) return;
  tabla_ = rs.CurrentRowIdentity().table;
  QStringList condiciones;
  // An equals test against Null matches no row, hence IS NULL without a bound value: a key of 7
  // and Null gives "k1 = ? AND k2 IS NULL" and one entry in clave_.
  for (const QString& campo : clave) {
    const QVariant v = Valor(rs, campo);
    if (vb::IsNull(v) || !v.isValid()) {
      condiciones << dao::QuoteName(campo) + QStringLiteral(" IS NULL");
    } else {
      condiciones << dao::QuoteName(campo) + QStringLiteral(" = ?");
      clave_ << v;
    }
  }
  if (!condiciones.isEmpty()) donde_clave_ = QStringLiteral(" WHERE ") + condiciones.join(QStringLiteral(" AND "));
  // Leaves rs past its last row. The key fields join the compared ones.
  for (; !rs.Eof(); rs.MoveNext()) filas_.emplace_back(rs, campos + clave);
}

void Filas::Comprobar() const {
  if (Vacia()) return;
  const Fila& primera = filas_.front();
  // The row id goes first, so that fila.mid(1) lines up with mostrado_.
  QString columnas = primera.id_.column;
  for (const QString& campo : primera.campos_) columnas += QStringLiteral(", ") + dao::QuoteName(campo);
  // The document's rows as stored now, by row id.
  QHash<qint64, QVariantList> ahora;
  Base_Datos.ReadRows(QStringLiteral("SELECT ") + columnas + QStringLiteral(" FROM ") + dao::QuoteName(tabla_) +
                          donde_clave_,
                      clave_, [&](const QVariantList& fila) { ahora.insert(fila.front().toLongLong(), fila.mid(1)); });
  if (ahora.isEmpty()) vb::Raise(vb::err::RecordDeleted);
  // A row whose key changed is no longer among them: gone from the document.
  bool cambiada = ahora.size() != Cantidad();
  // The count alone would miss a swap: with three rows shown, one deleted and one added still make
  // three, but the deleted id is not found.
  for (const Fila& f : filas_) {
    const auto guardada = ahora.constFind(f.id_.rowid);
    cambiada = cambiada || guardada == ahora.cend() || !Iguales(*guardada, f.mostrado_);
  }
  if (cambiada) vb::Raise(vb::err::DataChanged);
  Comprobada();
}

}  // namespace fila_mostrada
