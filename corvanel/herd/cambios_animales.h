#pragma once
// The animal list's own changes of stored animals: deleting one (with or
// without its history) and giving one a new RP, each with its questions and
// messages, apart from the window.
//
// Each change runs in one transaction of Base_Datos: the calf fields of the
// calvings that named the animal, the animal's row, the origin it leaves
// unused and, for the Eliminar button, the row of the operations log (after
// the delete) all go in, or none does. The animal's events, production
// rows and lactation starts go with its row and follow a new RP through the
// relations of the working database. After a commit the change is counted
// for the backup reminder and the current farm is discarded from the data
// tree. Errors of the engine go to the caller; an animal no longer stored
// raises 3167.
//
// RPs are matched as the animals' key matches them: without regard to case.

#include <QString>

namespace cambios_animales {

// The calving event that registered the animal (AltaPorNacimiento and
// N_Evento_Alta) is missing from the current farm's events.
bool Falta_Evento_Alta(const QString& RP);

// Deletes the animal: every calf field naming it becomes "??", its row goes
// (events and production with it), its origin is deleted when no animal of
// the producer uses it any more, and with `registrar` the log gets
// operation 37 for it.
void Borrar_Animal(const QString& RP, bool registrar);

// Whether another animal of the current farm has the RP `nuevo` (the animal
// `actual` itself does not count).
bool RP_De_Otro_Animal(const QString& actual, const QString& nuevo);
// Renumbers the animal: its row, and every calf field and dam RP of the farm
// naming it. 3022 when another animal has the new RP.
void Renumerar_Animal(const QString& anterior, const QString& nuevo);

// The commands, with their questions and messages: each answers whether the
// stored animals changed. Cambiar_RP gives the new RP in `nuevo`.
bool Eliminar_Animal(const QString& RP);
bool Eliminar_Animal_Con_Historia(const QString& RP);
bool Cambiar_RP(const QString& RP, QString& nuevo);

}  // namespace cambios_animales
