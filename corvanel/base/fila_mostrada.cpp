#include "corvanel/base/fila_mostrada.h"

#include "common/dao/recordset.h"
#include "common/platform/vb_error.h"
#include "corvanel/base/bases.h"

namespace fila_mostrada {

QVariantList Leer(const dao::Recordset& rs, const QStringList& campos) {
  QVariantList valores;
  valores.reserve(campos.size());
  for (const QString& campo : campos) {
    try {
      valores << rs.Value(campo);
    } catch (const vb::RuntimeError&) {
      valores << QVariant();
    }
  }
  return valores;
}

void Comprobar(const QString& sql, const QVariantList& claves, const QStringList& campos,
               const QVariantList& mostrado) {
  dao::Recordset actual = Base_Datos.OpenRecordset(sql, dao::RecordsetType::Dynaset, claves);
  if (actual.Eof()) vb::Raise(vb::err::RecordDeleted);
  const QVariantList ahora = Leer(actual, campos);
  actual.Close();
  if (mostrado.isEmpty()) return;
  for (qsizetype i = 0; i < ahora.size(); ++i)
    if (i >= mostrado.size() || !dao::SameValue(ahora[i], mostrado[i])) vb::Raise(vb::err::DataChanged);
}

}  // namespace fila_mostrada
