/*
 * Reads fields by name and lets the root test rows.
 */
#include "corvanel/model/tabla_semen.h"

#include "common/platform/vb_variant.h"
#include "corvanel/model/CDObjeto.h"

namespace arbol {

QVariant TablaSemen::Valor(const QString& nAtributo) {
  // An empty name repeats the last field.
  if (!nAtributo.isEmpty()) atributo_ = nAtributo;
  return ValorDeCampo(atributo_);
}

bool TablaSemen::FilaCumple(const Expresion& nExpresión) {
  if (!raiz_) return false;
  const QVariant respuesta = raiz_->ItemCumpleExpresión(nExpresión, *this);
  // A Null answer counts as not met.
  return !vb::IsNull(respuesta) && respuesta.toBool();
}

}  // namespace arbol
