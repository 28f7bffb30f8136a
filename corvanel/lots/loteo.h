#pragma once
// The lotting of the current farm.

namespace CL_Rutinas {

// Assigns the current farm's animals to lots by its current lotting; with
// `Invalidar` the farm is then invalidated in the data tree. Not built yet:
// nothing happens.
void Hacer_Loteo(bool& Invalidar);

}  // namespace CL_Rutinas
