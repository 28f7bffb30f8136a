/*
 * Turns stored values into the program's types on two paths. The static conversions take a
 * variant, settle Null first and hand the rest to dao::ReadStored with a function that does the
 * strict conversion and raises when it fails. The reading of a single by field number takes the
 * plain double, and goes back to the variant path only when the number does not fit.
 */
#include "corvanel/model/LecturaFilas.h"

#include <cmath>
#include <limits>

#include "common/dao/recordset.h"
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
  // A value that is already a 32-bit integer needs neither the Null test nor the conversion.
  if (valor.typeId() == QMetaType::Int) return valor.toInt();
  return vb::IsNull(valor) ? 0 : dao::ReadStored<int>(valor, [&] { return VarianteALong(valor); });
}

namespace {

// A number from a value; 13 when it is none.
double Numero(const QVariant& valor) {
  bool ok = false;
  const double numero = valor.toDouble(&ok);
  // Zero alone cannot tell a failed conversion from a stored 0, hence the flag.
  if (!ok) vb::Raise(vb::err::TypeMismatch);
  return numero;
}

}  // namespace

float LecturaFilas::Simple(const QVariant& valor) {
  if (vb::IsNull(valor)) return 0.0f;
  return dao::ReadStored<float>(valor, [&] {
    const double numero = Numero(valor);
    // Only finite numbers are tested: 1e39 raises overflow, while an infinity or a NaN passes,
    // since a single can hold both.
    if (std::isfinite(numero) && std::fabs(numero) > std::numeric_limits<float>::max()) vb::Raise(vb::err::Overflow);
    return static_cast<float>(numero);
  });
}

float LecturaFilas::Simple(int campo) const {
  if (campo < 0) return 0.0f;
  const double numero = filas_.DoubleValue(campo);
  // Beyond a single's range: damaged, as the value's own reading tells.
  if (std::isfinite(numero) && std::fabs(numero) > std::numeric_limits<float>::max()) return Simple(Valor(campo));
  return static_cast<float>(numero);
}

bool LecturaFilas::Logico(const QVariant& valor) {
  if (vb::IsNull(valor)) return false;
  if (valor.typeId() == QMetaType::Bool) return valor.toBool();
  return dao::ReadStored<bool>(valor, [&] { return Numero(valor) != 0; });
}

vb::Date LecturaFilas::Fecha(const QVariant& valor) {
  return vb::IsNull(valor) ? vb::Date::Zero() : dao::ReadStored<vb::Date>(valor, [&] { return VarianteAFecha(valor); });
}

}  // namespace arbol
