#pragma once
// The bodies of the herd reports that walk the data tree themselves rather
// than a column table: what each writes into the viewer's grid once the
// farm is located and its query has run. They need no window but the grid,
// so a test or a benchmark can run them alone.

#include <QString>

#include "common/platform/vb_date.h"

namespace controls {
class FlexGrid;
}
class CCConsulta;
class CDAnimales;
class CDTambos;

namespace Cuerpos_Listados {

// The error a report raises when an animal of its query is no longer among
// the farm's animals.
inline constexpr int kErrorAnimalNoEncontrado = 4563;

// The farm's settings that shape the event columns.
struct Columnas_Eventos {
  bool servicioNatural = false;
  bool comentario = false;
  bool responsable = false;
};
Columnas_Eventos Leer_Columnas_Eventos(CDTambos& tambo);

// The event history of every animal of the query ("RP", in RP order): a
// highlighted row per animal, its events below (or "Sin eventos
// registrados"), two empty rows after each block; the rows grow ten at a
// time. 4563 when an RP is not among the visible animals.
void Eventos_Animales(controls::FlexGrid& grilla, CCConsulta& consulta, CDAnimales& animales,
                      const Columnas_Eventos& columnas);

// The events entered from `desde` to `hasta` of the query's animals ("RP",
// discarded animals shown): the title row, then one row per listed event
// (at least one row, empty when none). 4563 when an RP is not among the
// visible animals.
void Eventos_Cargados(controls::FlexGrid& grilla, CCConsulta& consulta, CDAnimales& animales,
                      const Columnas_Eventos& columnas, const vb::Date& desde, const vb::Date& hasta);

// The somatic cells of the cows in lactation of the query ("RP", "Lote",
// "Nombre", "FechaÚltimoParto", "FechaÚltimoSecado") at the farm's
// controls of the twelve months up to `hoy`. False, with the grid untouched,
// when no control lies in that window.
bool Celulas_Ultimos_Controles(controls::FlexGrid& grilla, CCConsulta& consulta, CDTambos& tambo,
                               const vb::Date& hoy);

}  // namespace Cuerpos_Listados
