#include "corvanel/model/LecturaFilas.h"

#include "common/platform/vb_error.h"
#include "common/platform/vb_variant.h"
#include "corvanel/model/CDTabla.h"

namespace arbol {

LecturaFilas::LecturaFilas(dao::Database& base, const QString& sql, const QVariantList& valores)
    : filas_(base.OpenRecordset(sql, dao::RecordsetType::Snapshot, valores, dao::ReadOnly)) {}

int LecturaFilas::Campo(const QString& nombre) const {
  const int campo = filas_.FieldIndex(nombre);
  if (campo < 0) filas_.Fields(nombre);  // raises the engine's error for a missing field
  return campo;
}

QString LecturaFilas::Texto(const QVariant& valor) { return vb::IsNull(valor) ? QString() : valor.toString(); }

int LecturaFilas::Entero(const QVariant& valor) {
  if (valor.typeId() == QMetaType::Int) return valor.toInt();
  return vb::IsNull(valor) ? 0 : VarianteALong(valor);
}

namespace {

// A number from a value; 13 when it is none.
double Numero(const QVariant& valor) {
  bool ok = false;
  const double numero = valor.toDouble(&ok);
  if (!ok) vb::Raise(vb::err::TypeMismatch);
  return numero;
}

}  // namespace

float LecturaFilas::Simple(const QVariant& valor) {
  return vb::IsNull(valor) ? 0.0f : static_cast<float>(Numero(valor));
}

bool LecturaFilas::Logico(const QVariant& valor) {
  if (vb::IsNull(valor)) return false;
  if (valor.typeId() == QMetaType::Bool) return valor.toBool();
  return Numero(valor) != 0;
}

vb::Date LecturaFilas::Fecha(const QVariant& valor) {
  return vb::IsNull(valor) ? vb::Date::Zero() : VarianteAFecha(valor);
}

}  // namespace arbol
