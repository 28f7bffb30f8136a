#pragma once
// The per-animal values that the lotting window hands to the distribution
// view, read from the current farm's animals (Rs_Animales, the farm row at
// Rs_Tambos) and, where the lot rule is applied, from the data tree at
// today's date. Animals sold or dead take no entry. Every table is sized by
// the walk over the animals that fills it, so an animal the tree does not
// show at today's date (one registered later) still has its entry, left
// empty.

#include <optional>
#include <vector>

#include "corvanel/lots/CLoteo.h"
#include "corvanel/lots/calculos_loteo.h"

namespace loteo {

// A test of `definicion`: each present animal's lot by the rule, its
// current lot and the lot before. Nothing (after its message) when the farm
// has no animals.
std::optional<std::vector<Animal_Distribucion>> Calcular_Distribucion_Prueba(CLoteo& definicion);
// The stored current lotting: each present animal's current lot, and the
// lot before it as Lote_Actual. Nothing (after its message) when the farm
// has no animals; 460 without a current lot column.
std::optional<std::vector<Animal_Distribucion>> Calcular_Distribucion_Actual();
// Whether the current definition, applied today, puts some present animal
// in another lot than the stored one; 462 with a current lot column other
// than 1 or 2.
bool Loteo_Desactualizado();

}  // namespace loteo
