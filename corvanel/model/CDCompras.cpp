/*
 * Lets the query engine read a purchase by field name: IndiceCampo turns the name into an index,
 * and ValorCampo uses that index on the row under the cursor.
 */
#include "corvanel/model/CDCompras.h"

#include "corvanel/model/CDSemen.h"
#include "corvanel/model/campos_por_nombre.h"

namespace {

const arbol::CamposPorNombre<CDCompras>& CamposDe() {
  // Built on the first call and then shared by every CDCompras; FechaAlta is inherited from the
  // base table.
  static const arbol::CamposPorNombre<CDCompras> campos{CORVANEL_CAMPO(CDCompras, HBAToro),
                                                        CORVANEL_CAMPO(CDCompras, NFactura),
                                                        CORVANEL_CAMPO(CDCompras, CentroInseminación),
                                                        CORVANEL_CAMPO(CDCompras, CantidadComprada),
                                                        CORVANEL_CAMPO(CDCompras, FechaFactura),
                                                        CORVANEL_CAMPO(CDCompras, FechaAlta)};
  return campos;
}

}  // namespace

int CDCompras::IndiceCampo(const QString& nombre) {
  return CamposDe().Indice(nombre);
}

QVariant CDCompras::ValorCampo(int indice) {
  return CamposDe().LeerOVacio(*this, indice);
}
