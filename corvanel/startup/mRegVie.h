#pragma once
// Removal of the entries that old setups of the program left in the
// system's list of installed programs. Such entries exist only on Windows
// systems older than Vista; elsewhere there is nothing to remove.

namespace mRegVie {

// Removes every old setup entry of the program's executable; any error ends
// it silently. Does nothing on this system, which keeps no such list.
void Eliminar_Desinstalaciones_Viejas();

}  // namespace mRegVie
