/*
 * Starts a fixed report from its key. The overload that takes a window opens the run and makes the
 * printer current, and the one that takes the run picks the report. A key that matches none of the
 * comparisons goes on to the second link with the same run.
 */
#include "corvanel/reports/fixed/listados_fijos.h"

#include "corvanel/base/configuracion.h"
#include "corvanel/reports/corrida_listado.h"
#include "corvanel/reports/fixed/reportes_primer_grupo.h"

namespace Listados_Fijos {

void Generar_Listado_Fijo(const QString& clave, QWidget* principal) {
  Ejecutar_Listado(principal, [&](Corrida_Listado& corrida) {
    CL_Rutinas::Seleccionar_Impresora();
    Generar_Listado_Fijo(clave, corrida);
  });
}

void Generar_Listado_Fijo(const QString& clave, Corrida_Listado& corrida) {
  if (clave == QStringLiteral("ProducciónExtendido"))
    Produccion_Extendido(corrida);
  else if (clave == QStringLiteral("BorradorTambo"))
    Borrador_Tambo(corrida);
  else if (clave == QStringLiteral("ListadoVacasSecarPreñez"))
    Vacas_Secar_Prenez(corrida);
  else if (clave == QStringLiteral("VacasAParir"))
    Vacas_A_Parir(corrida);
  else if (clave == QStringLiteral("VacasTacto"))
    Vacas_Tacto(corrida);
  else
    Generar_Listado_Fijo_2(clave, corrida);
}

}  // namespace Listados_Fijos
