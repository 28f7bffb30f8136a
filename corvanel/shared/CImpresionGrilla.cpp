/*
 * Keeps a printout's header lines in a vector that grows to whatever index is read or stored, with
 * empty pointers in the gaps.
 */
#include "corvanel/shared/CImpresionGrilla.h"

#include "common/platform/vb_error.h"

namespace {

void Verificar_Indice(qint32 indice) {
  if (indice < 0)
    throw vb::RuntimeError(vb::err::SubscriptOutOfRange, vb::ErrorDescription(vb::err::SubscriptOutOfRange));
}

}  // namespace

std::shared_ptr<cIEncabezadImpresionGrilla> CImpresionGrilla::Encabezado(qint32 Indice) {
  Verificar_Indice(Indice);
  // Reading index 3 of an empty list makes four slots, but only slot 3 gets an object. It is
  // shared, so the caller's changes reach the stored line.
  if (static_cast<size_t>(Indice) >= encabezados_.size()) encabezados_.resize(static_cast<size_t>(Indice) + 1);
  auto& linea = encabezados_[static_cast<size_t>(Indice)];
  if (!linea) linea = std::make_shared<cIEncabezadImpresionGrilla>();
  return linea;
}

void CImpresionGrilla::setEncabezado(qint32 Indice, std::shared_ptr<cIEncabezadImpresionGrilla> nEncabezado) {
  Verificar_Indice(Indice);
  if (static_cast<size_t>(Indice) >= encabezados_.size()) encabezados_.resize(static_cast<size_t>(Indice) + 1);
  encabezados_[static_cast<size_t>(Indice)] = std::move(nEncabezado);
}
