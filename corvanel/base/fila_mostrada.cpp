#include "corvanel/base/fila_mostrada.h"

#include "common/dao/recordset.h"
#include "common/platform/vb_error.h"
#include "corvanel/base/bases.h"

namespace fila_mostrada {

namespace {

template <class Campo>
QVariant Valor(const dao::Recordset& rs, const Campo& campo) {
  try {
    return rs.Value(campo);
  } catch (const vb::RuntimeError&) {
    return QVariant();
  }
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

void Comprobar(const QString& sql, const QVariantList& claves, const QStringList& campos,
               const QVariantList& mostrado) {
  dao::Recordset actual = Base_Datos.OpenRecordset(sql, dao::RecordsetType::Dynaset, claves);
  if (actual.Eof()) vb::Raise(vb::err::RecordDeleted);
  const QVariantList ahora = Leer(actual, campos);
  actual.Close();
  if (!mostrado.isEmpty() && !Iguales(ahora, mostrado)) vb::Raise(vb::err::DataChanged);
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
