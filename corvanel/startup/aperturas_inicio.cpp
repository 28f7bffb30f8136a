// The calls of the registry windows whose bodies belong to later parts of
// the program (see registro_pendiente.h); each does nothing until then.

#include "corvanel/registry/ganchos_registro.h"

#include "corvanel/farm/frmAM_Tambo.h"
#include "corvanel/herd/frmAnimales.h"
#include "corvanel/lots/frmLoteo.h"
#include "corvanel/registry/frmTambos.h"

namespace Registro {

void Mostrar_frmAM_Tambo(frmTambos& lista) {
  frmAM_Tambo editor(lista);
  editor.exec();
}

void Mostrar_frmAnimales(QWidget* duenio) { Abrir_frmAnimales(duenio); }
void Mostrar_frmLoteo(QWidget* duenio) {
  frmLoteo ventana(duenio);
  ventana.exec();
}

}  // namespace Registro
