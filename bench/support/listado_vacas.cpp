/*
 * Builds the cows report from one column table, which sets the attributes both queries ask for and
 * the columns of the grid, running the two queries one after the other before the grid is filled.
 */
#include "bench/support/listado_vacas.h"

#include <memory>

#include "bench/support/rebano_sintetico.h"
#include "common/controls/flex_grid.h"
#include "corvanel/model/CCConsulta.h"
#include "corvanel/model/CDObjeto.h"
#include "corvanel/model/CDTambos.h"
#include "corvanel/reports/fixed/marco_listado.h"
#include "corvanel/reports/fixed/reportes_tercer_grupo.h"

namespace rebano_sintetico {

namespace {

std::unique_ptr<CCConsulta> Consulta(CDObjeto& raiz, const Listados_Fijos::Tabla_Columnas& columnas, bool secas) {
  using namespace Listados_Fijos;
  auto c = std::make_unique<CCConsulta>();
  Preparar_Consulta(*c, raiz, QStringLiteral("Animales"));
  c->setMostrarProgreso(false);
  if (secas) {
    // Both conditions are needed for the dry group: an animal not in lactation need not be a cow.
    Condicion(*c, QStringLiteral("EsVaca"), QStringLiteral("="), kSi_No, true);
    Condicion(*c, QStringLiteral("EstaEnLactancia"), QStringLiteral("="), kSi_No, false);
  } else {
    Condicion(*c, QStringLiteral("EstaEnLactancia"), QStringLiteral("="), kSi_No, true);
  }
  columnas.Pedir_Atributos(*c);
  c->Consultar();
  return c;
}

}  // namespace

int Listado_Vacas(CDObjeto& raiz, const Listados_Fijos::Ajustes_Vacas& ajustes, bool extendido) {
  using namespace Listados_Fijos;
  const Tabla_Columnas columnas = Columnas_Vacas(ajustes, extendido ? Lista_Vacas::Extendido : Lista_Vacas::Vacas);
  std::unique_ptr<CCConsulta> lact, secas;
  {
    // `carga` lives through both queries and ends with this block, before the grid is filled; the
    // results are declared outside so that they outlast it.
    const CDTambos::CargaParaListadoVacas carga(Tambo_Uno(raiz));
    lact = Consulta(raiz, columnas, false);
    secas = Consulta(raiz, columnas, true);
  }
  controls::FlexGrid grilla;
  Grilla_Vacas(grilla, columnas, *lact, *secas);
  return grilla.Rows();
}

}  // namespace rebano_sintetico
