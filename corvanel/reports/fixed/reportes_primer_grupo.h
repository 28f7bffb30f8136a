#pragma once
// The five reports of the first link of the fixed-report chain, each built
// inside a run with the common frame (marco_listado.h).

class Corrida_Listado;

namespace Listados_Fijos {

void Vacas_Tacto(Corrida_Listado& corrida);
void Vacas_A_Parir(Corrida_Listado& corrida);
void Vacas_Secar_Prenez(Corrida_Listado& corrida);
void Borrador_Tambo(Corrida_Listado& corrida);
void Produccion_Extendido(Corrida_Listado& corrida);

}  // namespace Listados_Fijos

#include <QString>

namespace Listados_Fijos {

// A report of month blocks side by side: for each month from `desde` months
// after the current one, `cantidad` months in all, the animals whose date
// field `campoFecha` falls in that month (by its month and year fields
// `campoMes` and `campoAnio`), ordered by that date, with RP, lot (on farms
// that make lots) and the date. Row 0 carries the month's name over its
// block, row 1 the column headings.
struct Meses_Listado {
  QString nombre;
  QString campoFecha, campoMes, campoAnio;
  int desde = 0;
  int cantidad = 0;
};
void Listado_Por_Meses(Corrida_Listado& corrida, const Meses_Listado& meses);

}  // namespace Listados_Fijos
