#pragma once
// The openers of the current farm's animals and events, which also keep the
// event cache in step with the farm.

#include <QByteArray>
#include <QString>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "common/dao/recordset.h"

namespace CL_Rutinas {

// The current farm's animals by RP (the result set kept from the last
// opening when no animal was written since, or when the animals written are
// all animals it holds, still of the farm with the same RP: those rows
// alone are read again); with `reconstruir`, the animal part of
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
// The digest of one animal's stored fields (two hashes), made by
// Firma_Animales.
struct Firma_Animal {
  QString RP;
  size_t firma = 0, segunda = 0;
};
// The digests of a farm's animals in the order of Rs_Animales.
struct Firmas_Por_Animal {
  QString tambo;
  std::vector<Firma_Animal> filas;
};
using Firmas_Animales = std::shared_ptr<const Firmas_Por_Animal>;
// The digest of each animal of Rs_Animales as Firma_Animales makes them
// (which it calls); none without animals. Rs_Animales is left on its first
// row.
Firmas_Animales Firmas_De_Los_Animales();
// The animals whose row in a list of the farm's animals may read otherwise
// now than when the list was made with the event cache at `version`
// (Version_Memoria) and the animals' digests `firmas`
// (Firmas_De_Los_Animales): the RPs of the animals added, removed or whose
// stored fields changed since, and of those whose events the cache read
// again since (Releer_Cambios_En_Memoria). None (nullopt) when that cannot
// be told: another farm, the cache changed otherwise, or more than `limite`
// animals.
std::optional<std::set<QString>> Animales_Cambiados_Desde(quint64 version, const Firmas_Animales& firmas,
                                                          size_t limite);
// The current farm's events by RP, date and event code; with `reconstruir`,
// the events of the cache are loaded again when the farm changed since
// their last load or when `forzar` (behind the load window from 400 events
// on). A farm without events rebuilds the animal list whatever the
// arguments say.
void Abrir_Eventos(bool reconstruir, bool forzar);
// Whether Rs_Eventos holds the current farm's events as stored now, as far
// as the change count tells; it is neither read nor moved.
bool Eventos_Al_Dia();
// The current farm's events of animal `RP` as stored now, as a new opening
// of Rs_Eventos would hold them (the same rows in the same order, with the
// same columns), read into a read-only result set of their own: an animal's
// rows alone, without reading the farm's. Rs_Eventos is neither read nor
// moved.
dao::Recordset Eventos_Del_Animal(const QString& RP);

// Whether the event cache holds the current farm's animals and events as
// they are stored now, as far as the change count tells (writes of other
// users on other farms leave it so).
bool Memoria_Al_Dia();
// Brings the event cache to what the current farm's stored animals and
// events are now, as a load of the farm would leave it, reading again only
// what changed since the cache read it: the animal records when the farm's
// animals changed (each keeps its events), and the events of the animals
// new to the cache and of those a changed event row belonged to or belongs
// to now (the rows the database's change count names). The farm's events are read whole again when the cache holds another farm
// or was never loaded, when the changes cannot be told row by row, or when
// they are many (more than 1,000 rows or animals). Rs_Animales is opened
// again (Abrir_Animales, which reads again only the animals changed in
// place), Rs_Eventos only by a whole read; the animal list is rebuilt when
// anything was read. The animals whose events it read again are kept for
// Animales_Cambiados_Desde.
void Releer_Cambios_En_Memoria();

}  // namespace CL_Rutinas
