#pragma once
// What the registry windows tell the windows above them.

#include <functional>

namespace Registro {

// Tells the main window that its shortcuts must be loaded again (a farm was
// deleted): sets frmMenu.Actualizar_Accesos_Directos. Set by the main window;
// unset, nothing happens.
inline std::function<void()> Gancho_Actualizar_Accesos_Directos;

}  // namespace Registro
