#include "corvanel/base/fila_mostrada.h"

#include "common/platform/vb_error.h"
#include "common/platform/vb_variant.h"
#include "corvanel/base/bases.h"

namespace fila_mostrada {

std::function<void()> Gancho_Comprobada;

namespace {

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

// The values passed the check: the test hook, inside the write's transaction.
void Comprobadas() {
  Comprobadas();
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
  if (campos_.isEmpty())
    for (int i = 0; i < rs.FieldCount(); ++i) campos_ << rs.FieldAt(i).name;
  mostrado_ = Leer(rs, campos_);
  fila_ = rs.CurrentRowAlone();
}

QVariant Fila::Mostrado(const QString& campo) const {
  const qsizetype k = Posicion(campos_, campo);
  return k >= 0 ? mostrado_[k] : vb::Null();
}

QVariantList Fila::Guardados(const QStringList& campos) const {
  fila_.Requery();
  if (fila_.Eof()) vb::Raise(vb::err::RecordDeleted);
  return Leer(fila_, campos);
}

void Comparar(const QVariantList& ahora, const QVariantList& mostrado) {
  if (!Iguales(ahora, mostrado)) vb::Raise(vb::err::DataChanged);
  if (Gancho_Comprobada && Base_Datos.InTransaction()) Gancho_Comprobada();
}

void Fila::Comprobar() const {
  if (!Vacia()) Comparar(Guardados(campos_), mostrado_);
}

void Fila::Tomar_Guardados(const QStringList& campos) {
  if (Vacia()) return;
  QVariantList ahora;
  try {
    ahora = Guardados(campos);
  } catch (const vb::RuntimeError& e) {
    if (e.Number() == vb::err::RecordDeleted) return;
    throw;
  }
  for (qsizetype i = 0; i < campos.size(); ++i)
    if (const qsizetype k = Posicion(campos_, campos[i]); k >= 0) mostrado_[k] = ahora[i];
}

QList<QVariantList> Leer_Filas(dao::Recordset& rs, const QStringList& campos) {
  QList<QVariantList> filas;
  for (; !rs.Eof(); rs.MoveNext()) filas << Leer(rs, campos);
  return filas;
}

void Comprobar_Filas(const QString& sql, const QVariantList& claves, const QStringList& campos,
                     const QList<QVariantList>& mostradas) {
  dao::Recordset actual = Base_Datos.OpenRecordset(sql, dao::RecordsetType::Snapshot, claves);
  if (actual.Eof()) vb::Raise(vb::err::RecordDeleted);
  const QList<QVariantList> ahora = Leer_Filas(actual, campos);
  actual.Close();
  if (mostradas.isEmpty()) return;
  if (ahora.size() != mostradas.size()) vb::Raise(vb::err::DataChanged);
  for (qsizetype i = 0; i < ahora.size(); ++i)
    if (!Iguales(ahora[i], mostradas[i])) vb::Raise(vb::err::DataChanged);
}

}  // namespace fila_mostrada
