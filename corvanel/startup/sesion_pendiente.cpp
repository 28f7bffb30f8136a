#include "corvanel/startup/sesion_pendiente.h"

#include "common/platform/dialogs.h"
#include "corvanel/datafolder/frmBackup.h"

namespace MActualizador_Base {

// Filled by the database version updater.
void Actualizar_Base(double) {}

}  // namespace MActualizador_Base

namespace Sesion {

// Filled by the database version updater (its question window).
bool Preguntar_Actualizacion_Base(float) { return false; }

// Filled by the database dialog; meanwhile the user is told what happened.
void Mostrar_Error_Base(const QString& lblMensaje, bool) { vb::MsgBox(lblMensaje, vb::vbCritical | vb::vbOKOnly); }

void Mostrar_Backup(qint16 TipoAccion) { frmBackup::Mostrar(TipoAccion); }

// Filled by the date-format dialog.
void Mostrar_Formato_Fecha() {}

}  // namespace Sesion
