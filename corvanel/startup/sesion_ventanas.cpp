/*
 * Opens the three windows a session can need around its database: the error dialog, which leads to
 * the backup window through a callback, and the modal date-format dialog.
 */
#include "corvanel/startup/sesion_ventanas.h"

#include <QLabel>

#include "common/controls/command_button.h"
#include "corvanel/datafolder/frmBackup.h"
#include "corvanel/registry/frmError_Base.h"
#include "corvanel/registry/frmFormato_Fecha.h"

namespace Sesion {

void Mostrar_Error_Base(const QString& lblMensaje, bool cmdSalirPrimero) {
  auto* dialogo = new frmError_Base([] { Mostrar_Backup(1); });
  dialogo->Fijar_Mensaje(lblMensaje);
  if (cmdSalirPrimero) {
    // Tab then leads from Salir to the restore button.
    QWidget::setTabOrder(dialogo->cmdSalir, dialogo->cmdCargar_Backup);
    dialogo->cmdSalir->setFocus();
  }
  dialogo->show();
}

void Mostrar_Backup(qint16 TipoAccion) { frmBackup::Mostrar(TipoAccion); }

void Mostrar_Formato_Fecha() {
  frmFormato_Fecha dialogo;
  dialogo.exec();
}

}  // namespace Sesion
