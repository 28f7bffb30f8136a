/*
 * Gives the service list's fields to callers that know them by name: a name is turned into a
 * number once, and that number then reads the field of the row under the cursor.
 */
#include "corvanel/model/CDServicios.h"

#include "corvanel/model/CDSemen.h"
#include "corvanel/model/campos_por_nombre.h"

QString CDServicios::TextoResultado(int codigo) {
  return codigo == -1 ? QStringLiteral("No hay datos") : QString();
}

namespace {

// Built on the first call and then shared by every service list.
const arbol::CamposPorNombre<CDServicios>& CamposDe() {
  static const arbol::CamposPorNombre<CDServicios> campos{
      CORVANEL_CAMPO(CDServicios, HBAToro),      CORVANEL_CAMPO(CDServicios, FechaServicio),
      CORVANEL_CAMPO(CDServicios, CodResultado), CORVANEL_CAMPO(CDServicios, Resultado),
      CORVANEL_CAMPO(CDServicios, RP),           CORVANEL_CAMPO(CDServicios, NTambo),
      CORVANEL_CAMPO(CDServicios, FechaAlta)};
  return campos;
}

}  // namespace

int CDServicios::IndiceCampo(const QString& nombre) {
  return CamposDe().Indice(nombre);
}

QVariant CDServicios::ValorCampo(int indice) {
  return CamposDe().LeerOVacio(*this, indice);
}
