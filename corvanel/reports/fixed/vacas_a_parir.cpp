// Cows to calve: by the expected calving date, from two months back to three
// months ahead, or seven with the current farm's setting.

#include "corvanel/base/opciones_tambo.h"
#include "corvanel/reports/fixed/reportes_primer_grupo.h"

void Listados_Fijos::Vacas_A_Parir(Corrida_Listado& corrida) {
  // The number of months follows the main window's current farm, whichever
  // farm the dialog chooses.
  Listado_Por_Meses(corrida, {QStringLiteral("Listado de vacas a parir"), QStringLiteral("FechaProbablePróximoParto"),
                              QStringLiteral("MesFechaProbablePróximoParto"),
                              QStringLiteral("AñoFechaProbablePróximoParto"), -2,
                              Tambo_Listado_VAP_7MesesA ? 10 : 6, {}});
}
