#pragma once
// What the registry windows open of other parts of the program: the farm
// editor and the per-farm windows, each one named call; the callers show
// the hourglass around it and refresh themselves afterwards.

#include <QString>
#include <functional>

class QWidget;
class frmTambos;

namespace Registro {

// The farm editor frmAM_Tambo, shown modally over the farms list: it reads
// `lista.Modificando_Tambo` (True: the farm at the current row of Rs_Tambos;
// False: a new farm of the current producer), makes a saved farm current and
// sets the flag back to False when it closes.
void Mostrar_frmAM_Tambo(frmTambos& lista);
// The current farm's animal list frmAnimales.
void Mostrar_frmAnimales(QWidget* duenio);
// The lots window frmLoteo, shown modally.
void Mostrar_frmLoteo(QWidget* duenio);

// Tells the main window that its shortcuts must be loaded again (a farm was
// deleted): sets frmMenu.Actualizar_Accesos_Directos. Set by the main window;
// unset, nothing happens.
inline std::function<void()> Gancho_Actualizar_Accesos_Directos;

}  // namespace Registro
