#include "corvanel/reports/fixed/listados_fijos.h"

void Listados_Fijos::Generar_Listado_Fijo_3(const QString& clave, Corrida_Listado& corrida) { Generar_Listado_Fijo_4(clave, corrida); }
