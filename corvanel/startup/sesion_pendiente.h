#pragma once
// What the session and the main window reach in parts of the program that
// come with their own work: each one is declared here under the name it
// will keep and has a body that does the least the session needs until that
// work replaces it (sesion_pendiente.cpp).

#include <QString>
#include <QtGlobal>

namespace MActualizador_Base {

// Migrates the working database from `Version_Encontrada` to the version
// this program requires. Not built yet: it changes nothing, so the
// configuration load then reports the database's version and ends the
// program.
void Actualizar_Base(double Version_Encontrada);

}  // namespace MActualizador_Base

namespace Sesion {

// The database-update question (frmPregunta_Actualizacion_Base) for a
// working database of version `pVersionBase`: true when the user chose to
// back up first (RealizarBackup). Not built yet: answers false and
// migrates nothing.
bool Preguntar_Actualizacion_Base(float pVersionBase);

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
