#include "corvanel/model/CDLotes.h"

#include "corvanel/model/CDTambos.h"
#include "corvanel/model/campos_por_nombre.h"

namespace {

const arbol::CamposPorNombre<CDLotes>& CamposDe() {
  static const arbol::CamposPorNombre<CDLotes> campos{
      {CORVANEL_CAMPO(CDLotes, N_Lote), CORVANEL_CAMPO(CDLotes, Id_Lote),
       CORVANEL_CAMPO(CDLotes, Descripción)},
      false};
  return campos;
}

}  // namespace

int CDLotes::IndiceCampo(const QString& nombre) {
  return CamposDe().Indice(nombre);
}

QVariant CDLotes::ValorCampo(int indice) {
  return CamposDe().LeerOVacio(*this, indice);
}

void CDLotes::setParent(CDTambos* nValor) {
  parent_ = nValor;
  TomarRaizDe(nValor);
}
