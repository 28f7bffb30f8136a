#pragma once
// The openers of the current farm's animals and events, which also keep the
// event cache in step with the farm.

#include <QByteArray>

namespace CL_Rutinas {

// The current farm's animals by RP; with `reconstruir`, the animal part of
// the event cache is built again when the farm changed since its last build,
// when the farm's animals are no longer those of the cache (another user
// added or removed some: Animales_Cambiados) or when `forzar`. A farm
// without animals empties the cache.
void Abrir_Animales(bool reconstruir, bool forzar);

// Whether the animals of Rs_Animales (as last opened) differ from those the
// event cache holds: another farm, or RPs added or removed since the cache
// was built. Rs_Animales is left on its first row.
bool Animales_Cambiados();
// What every stored field of every animal of Rs_Animales (as last opened)
// holds, in one digest: a window that lists them tells by it whether
// another user changed, added or removed any since it listed them.
// Rs_Animales is left on its first row.
QByteArray Firma_Animales();
// The current farm's events by RP, date and event code; with `reconstruir`,
// the events of the cache are loaded again when the farm changed since
// their last load or when `forzar` (behind the load window from 400 events
// on). A farm without events rebuilds the animal list whatever the
// arguments say.
void Abrir_Eventos(bool reconstruir, bool forzar);

}  // namespace CL_Rutinas
