#pragma once
// What the animal list opens of windows that come with their own work. Each
// is one named call with an empty body until its window fills it
// (frmAnimales_pendiente.cpp).

class QWidget;
class frmAnimales;

namespace Animales_Pendiente {

// The event history of the animal at the current row of Rs_Animales
// (frmEventos), shown modally; it sets `lista.Hubo_Cambios` and
// `lista.frmCarga_Eventos_Cargado` after it modified events.
void Mostrar_frmEventos(frmAnimales& lista);
// At the list's unload, when the event history loaded event entry: the bull
// picker and event entry released, the tank and stock result sets closed.
void Descargar_Carga_Eventos();

}  // namespace Animales_Pendiente
