#pragma once
// The entry date of an animal (Animales.Fecha_Ingreso), which is never later
// than any of its events (the registration event, code 100, aside) or any
// test day in which it has production, and the deletion of a test day.
//
// The routines work on the current rows of Rs_Animales and Rs_Controles and
// write through them; the current row of Rs_Animales is the written one
// afterwards. Database errors go to the caller.

#include <optional>

#include "common/platform/vb_date.h"

namespace CL_Rutinas {

// Moves the current animal's entry date back to `Fecha` when it is later, or
// sets it when it has none.
void Adelantar_Fecha_Ingreso(const vb::Date& Fecha);

// Recomputes the current animal's entry date: the earliest of the starting
// date (`Desde`, else the animal's Fecha_Alta), the first test day of the
// current farm in which it has production and its first event other than
// code 100. Written when it differs from the stored one (a missing one
// differs). Without a starting date (no `Desde` and no Fecha_Alta) the
// earliest of the other two; with neither, nothing changes.
void Recalcular_Fecha_Ingreso(std::optional<vb::Date> Desde = std::nullopt);

// Deletes the test day at the current row of Rs_Controles, its production
// with it, and recomputes the entry date of every animal that had
// production in it (from its Fecha_Alta), all in one transaction (the
// caller's, when one is open). Error 345 "No se encontró el animal" when a
// production row bears an RP that Rs_Animales lacks; nothing changes then.
void Eliminar_Control();

}  // namespace CL_Rutinas
