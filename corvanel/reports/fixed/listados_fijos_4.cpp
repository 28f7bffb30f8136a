/*
 * Ends the report chain: a key arriving here produces no report.
 */
#include "corvanel/reports/fixed/listados_fijos.h"

void Listados_Fijos::Generar_Listado_Fijo_4(const QString&, Corrida_Listado&) {}
