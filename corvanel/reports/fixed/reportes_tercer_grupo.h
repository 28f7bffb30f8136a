#pragma once
// The herd reports of the last two links of the fixed-report chain, each
// built inside a run with the common frame (marco_listado.h), and the
// column tables of the cow lists, which a farm's settings shape.

#include <memory>

#include "corvanel/reports/fixed/celdas_listado.h"

class CCConsulta;
class CDTambos;
class Corrida_Listado;
namespace controls {
class FlexGrid;
}

namespace Listados_Fijos {

// Third link: "VacasExtendido", "Vacas", "Producción", "VaquillonasAParir",
// "Eventos".
void Eventos_Animales(Corrida_Listado& corrida);
void Vaquillonas_A_Parir(Corrida_Listado& corrida);
void Vacas(Corrida_Listado& corrida, bool extendido);
// Last link: "ListadoVacasRechazo", "CelSomUltimosControles",
// "EventosCargados".
void Vacas_Rechazo(Corrida_Listado& corrida);
void Celulas_Ultimos_Controles(Corrida_Listado& corrida);
void Eventos_Cargados(Corrida_Listado& corrida);

// The query of the event lists: the farm's animals in RP order with their
// RP alone, run at once.
std::shared_ptr<CCConsulta> Animales_Por_RP(Corrida_Listado& corrida);

// The farm's settings that shape the cow lists' columns.
struct Ajustes_Vacas {
  bool loteo = false;
  bool stockSemen = false;
  bool servicioNatural = false;
  bool usarHBA = false;
  // The farm keeps milk recording (its mode is not 1, reproduction only).
  bool produccion = false;
  bool grasa = false, proteinas = false, lactosa = false, celulas = false;
  int ordenes = 0;  // daily milkings of the farm
};
Ajustes_Vacas Leer_Ajustes_Vacas(CDTambos& tambo);

// The columns of the cow lists: the cows report, the extended cows report
// and the cull-indication report.
enum class Lista_Vacas { Vacas, Extendido, Rechazo };
Tabla_Columnas Columnas_Vacas(const Ajustes_Vacas& a, Lista_Vacas lista);
// The two sections of the cow lists: the heading row, the cows in milk, two
// empty rows, the bold "Vacas Secas" row and the dry cows.
void Grilla_Vacas(controls::FlexGrid& grilla, const Tabla_Columnas& columnas, CCConsulta& enLactancia,
                  CCConsulta& secas);

}  // namespace Listados_Fijos
