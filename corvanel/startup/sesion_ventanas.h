#pragma once
// The windows the session and the main window open at start-up and on a
// damaged working database: the database error dialog, the backup window
// and the date-format dialog (sesion_ventanas.cpp).

#include <QString>
#include <QtGlobal>

namespace Sesion {

// The dialog for a missing or damaged working database (frmError_Base),
// shown without being modal, with `lblMensaje` as its message;
// `cmdSalirPrimero` puts its Salir button first in the tab order, with the
// focus. Its restore button opens the backup window in restore mode
// (Mostrar_Backup(1)); leaving it any other way ends the program.
void Mostrar_Error_Base(const QString& lblMensaje, bool cmdSalirPrimero);

// The backup window (frmBackup), shown modeless with `TipoAccion` (0 backup
// and restore, 1 restore only, 2 backup only).
void Mostrar_Backup(qint16 TipoAccion);

// The date-format dialog (frmFormato_Fecha), shown modally.
void Mostrar_Formato_Fecha();

}  // namespace Sesion
