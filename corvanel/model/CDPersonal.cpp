/*
 * Searches staff by number; the name lookup runs that search silently and reads the row it lands
 * on.
 */
#include "corvanel/model/CDPersonal.h"

QString CDPersonal::Nombre(const QVariant& numero) {
  const int n = arbol::VarianteALong(numero);
  return Buscar(n, false) ? Nombre() : QString();
}

bool CDPersonal::Buscar(int numero, bool Mensaje) {
  if (BuscarFila([&](int fila) { return numero_[fila] == numero; })) return true;
  if (Mensaje) MensajeNoEncontrado(numero);
  return false;
}
