/*
 * Finds an origin by its code among the rows and links the list to the producer table that owns
 * it.
 */
#include "corvanel/model/CDOrigenesAnimales.h"

#include "corvanel/model/CDProductores.h"

bool CDOrigenesAnimales::Buscar(int nCod_Origen, bool Mensaje) {
  // Leaves before the message, so an empty list stays silent.
  if (cursor_ == 0) return false;
  if (BuscarFila([&](int fila) { return codOrigen_[fila] == nCod_Origen; })) return true;
  if (Mensaje) MostrarMensaje(QStringLiteral("El origen") + QString::number(nCod_Origen) + QStringLiteral(" no existe"));
  return false;
}

void CDOrigenesAnimales::setParent(CDProductores* nValor) {
  parent_ = nValor;
  TomarRaizDe(nValor);
}
