#pragma once
// The event history of one animal in a grid: one row per event with its
// date, its description and a detail, from the farm's events result set
// (Rs_Eventos), or the animal's own rows when the farm's were written since
// it was opened. Event entry and the animal card show it, each in a grid of
// its own with at least four columns.

#include <QString>

namespace controls {
class FlexGrid;
}

namespace CL_Rutinas {

// Fills `grilla` with the events of the animal: heading row "Fecha",
// "Evento"; then the registration event (code 100) first and the other
// events in date and event-code order, each with its date ("dd/mm/yy",
// centred), its description (a service followed by " - " and its
// inseminator's name), the detail (calves and their RP, the bull or
// natural-service bull of a service, the result of an analysis, the start of
// a lactation, the calvings at registration) and its N_Evento. Without
// events only the heading row stays; from five events on the grid scrolls so
// that the last five show. The grid is hidden while it is filled.
//
// An empty RP becomes, in the caller's variable too, the RP of the current
// row of Rs_Animales. Opens Rs_Eventos (without loading the event cache),
// Rs_Inseminadores, Rs_Stock_Semen and Rs_Toros_Servicio_Natural when they
// are not open. The rows come from Rs_Eventos, put back on the row it stood
// on unless that was its first row or none; when events were written since
// it was opened (Eventos_Al_Dia), from the animal's rows alone, read as
// stored now (Eventos_Del_Animal), and Rs_Eventos is left as it stands.
// Errors go to the caller.
void Mostrar_Historia_Animal(controls::FlexGrid& grilla, QString& RP);

}  // namespace CL_Rutinas
