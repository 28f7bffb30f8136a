// Cows to dry off by pregnancy: by the planned dry-off date, the current
// month and the three that follow.

#include "corvanel/reports/fixed/reportes_primer_grupo.h"

void Listados_Fijos::Vacas_Secar_Prenez(Corrida_Listado& corrida) {
  Listado_Por_Meses(corrida, {QStringLiteral("Listado de vacas a secar por preñez"),
                              QStringLiteral("ProximaFechaSecadoPorPreñez"),
                              QStringLiteral("MesProximaFechaSecadoPorPreñez"),
                              QStringLiteral("AñoProximaFechaSecadoPorPreñez"), 0, 4, {}});
}
