/*
 * Resizes the lots' row storage and maps positions starting at 1 onto it, with one range check
 * behind every access.
 */
#include "corvanel/lots/CLotes.h"

#include "common/platform/vb_error.h"

void CLotes::setCantidad(int nValor) {
  if (nValor < 0) vb::Raise(vb::err::SubscriptOutOfRange);
  // assign overwrites old rows too, even when the count is unchanged.
  filas_.assign(static_cast<std::size_t>(nValor), Fila{});
  cantidad_ = nValor;
}

const CLotes::Fila& CLotes::fila(int Lote) const {
  if (Lote < 1 || Lote > cantidad_) vb::Raise(vb::err::SubscriptOutOfRange);
  return filas_[static_cast<std::size_t>(Lote - 1)];
}

CLotes::Fila& CLotes::fila(int Lote) {
  return const_cast<Fila&>(static_cast<const CLotes&>(*this).fila(Lote));
}
