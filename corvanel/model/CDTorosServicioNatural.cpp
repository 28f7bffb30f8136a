/*
 * Finds a register row by number and words the failure from the register's own opening: "El Toro "
 * and -5 give "El Toro -5 no existe".
 */
#include "corvanel/model/CDTorosServicioNatural.h"

#include "corvanel/model/CDTambos.h"

namespace arbol {

bool RegistroDeTambo::Buscar(int numero, bool Mensaje) {
  if (cursor_ == 0) return false;
  if (BuscarFila([&](int fila) { return numero_[fila] == numero; })) return true;
  if (Mensaje) MostrarMensaje(inicioMensaje_ + QString::number(numero) + QStringLiteral(" no existe"));
  return false;
}

void RegistroDeTambo::setParent(CDTambos* nValor) {
  parent_ = nValor;
  TomarRaizDe(nValor);
}

}  // namespace arbol
