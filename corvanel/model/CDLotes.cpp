#include "corvanel/model/CDLotes.h"

#include "corvanel/model/CDTambos.h"

void CDLotes::setParent(CDTambos* nValor) {
  parent_ = nValor;
  TomarRaizDe(nValor);
}
