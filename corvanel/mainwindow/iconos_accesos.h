#pragma once
// The pictures of the desktop shortcuts, numbered from 1: each number names
// one 32 x 32 picture of the Oxygen icon theme installed on the system, read
// when first asked for. A picture the system lacks is drawn by the program
// (a plain framed square), so a stored number always shows something.
// Numbers 1, 2 and 3 are the wizard's proposals for a command, a report and
// a farm.

#include <QPixmap>
#include <QString>

namespace Iconos_Accesos {

// How many pictures there are (303).
int Cantidad();
// The theme file of picture n, relative to the theme's 32 x 32 folder
// ("places/user-home.png"); empty outside 1 to Cantidad().
QString Archivo(int n);
// The installed file of picture n; empty when the system lacks it.
QString Ruta(int n);
// Picture n, 32 x 32 pixels; the drawn picture for a missing file or a
// number outside the list.
QPixmap Imagen(int n);

}  // namespace Iconos_Accesos
