#pragma once
// The openers of the current farm's animals and events, which also keep the
// event cache in step with the farm.

namespace CL_Rutinas {

// The current farm's animals by RP; with `reconstruir`, the animal part of
// the event cache is built again when the farm changed since its last build
// or when `forzar`. A farm without animals empties the cache.
void Abrir_Animales(bool reconstruir, bool forzar);
// The current farm's events by RP, date and event code; with `reconstruir`,
// the events of the cache are loaded again when the farm changed since
// their last load or when `forzar` (behind the load window from 400 events
// on). A farm without events rebuilds the animal list whatever the
// arguments say.
void Abrir_Eventos(bool reconstruir, bool forzar);

}  // namespace CL_Rutinas
