#include "corvanel/model/CDTermos.h"

#include "corvanel/model/CDEstablecimientos.h"

CDTermos::CDTermos() : CDTablaCompleta(true) {}

CDTermos::~CDTermos() = default;

void CDTermos::AddNew() {
  const int fila = AgregarFila();
  semen_[fila] = std::make_unique<CDSemen>();
}

bool CDTermos::Buscar(int nNTermo) {
  return BuscarFila([&](int fila) { return nTermo_[fila] == nNTermo; });
}

void CDTermos::setParent(CDEstablecimientos* nValor) {
  parent_ = nValor;
  TomarRaizDe(nValor);
}

void CDTermos::Invalidar(int nNTermo) {
  if (nNTermo > 0 && !Buscar(nNTermo)) return;
  if (!EnFila()) return;
  semen_[cursor_] = std::make_unique<CDSemen>();
}
