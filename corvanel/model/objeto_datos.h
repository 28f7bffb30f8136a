#pragma once
// The root of the in-memory data tree, one at a time: created at the end of
// each session load and anew when master data change, released at the
// session unload.

#include <functional>
#include <memory>

#include "corvanel/model/CDObjeto.h"

// The current root of the data tree; empty before the first session load
// and after the session unload.
inline std::unique_ptr<CDObjeto> ObjetoDatoGlobal;

namespace CL_Rutinas {

// The sources of the data folder: its working database (Ruta_Base_Datos),
// its bull register and the origins read from that working database.
CDObjeto::Fuentes Fuentes_Carpeta_Datos();
// Releases the current root behind the "Liberando memoria..." notice and puts
// a new one in its place, which reads the general data again from the
// working database and the bull register of the data folder.
void Crear_Objeto_Datos();
// Releases the current root, if any: `directamente` without a notice,
// otherwise behind the "Liberando memoria..." notice.
void Liberar_Objeto_Datos(bool directamente);

// Shows the "Liberando memoria..." notice while it runs `soltar`, which
// releases the root. Set by the start-up to the notice window; unset, the
// root is released without a notice.
inline std::function<void(const std::function<void()>& soltar)> Gancho_Aviso_Liberar_Memoria;

}  // namespace CL_Rutinas
