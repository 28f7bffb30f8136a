#pragma once
// The lotting of the current farm.

namespace CL_Rutinas {

// Puts every animal of the current farm (Rs_Animales, the farm row at
// Rs_Tambos) into its lot under the farm's current definition, as of today,
// and writes the lots and the farm's lotting fields in one transaction: a
// failure writes nothing and reaches the caller. A normal run writes the
// lot column that is not current and makes it current; a re-lotting
// (Rehacer_Loteo) writes the current column again. Animals sold or dead
// keep their columns; animals the data tree does not show are reported
// after the rows are written. With `Invalidar` the farm is then invalidated
// in the data tree.
void Hacer_Loteo(bool& Invalidar);

}  // namespace CL_Rutinas
