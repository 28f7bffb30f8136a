#include "corvanel/model/CDTambos.h"

#include "corvanel/model/CDEstablecimientos.h"
#include "corvanel/model/Expresion.h"

CDTambos::CDTambos() : CDTablaCompleta(true) {}

CDTambos::~CDTambos() = default;

void CDTambos::AddNew() { AgregarFila(); }

bool CDTambos::Buscar(int nNTambo) {
  return BuscarFila([&](int fila) { return numero_[fila] == nNTambo; });
}

void CDTambos::setParent(CDEstablecimientos* nValor) {
  parent_ = nValor;
  TomarRaizDe(nValor);
}

bool CDTambos::CumpleExpresión(const Expresion&) { return false; }

void CDTambos::Invalidar(int nNTambo) {
  if (nNTambo > 0 && !Buscar(nNTambo)) return;
  if (!EnFila()) return;
  // The farm's records are discarded here once the farm list holds them.
}

CDTabla* CDTambos::ListaDeTabla(const QString&) { return nullptr; }
