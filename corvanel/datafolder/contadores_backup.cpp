/*
 * Keeps four change tallies as text in the settings store, where Clave_Contador gives the
 * increment and the reset the same key for a kind.
 */
#include "corvanel/datafolder/contadores_backup.h"

#include "common/platform/settings_store.h"

namespace Aviso_Backup {

QString Clave_Contador(int tipo) {
  switch (tipo) {
    case 1:
      return kAnimales;
    case 2:
      return kEventos;
    case 3:
      return kDatosProduccion;
    case 4:
      return kControlesNuevos;
    default:
      return {};
  }
}

}  // namespace Aviso_Backup

namespace CL_Rutinas {

void Contar_Operacion_Backup(int tipo) {
  const QString clave = Aviso_Backup::Clave_Contador(tipo);
  // An unknown kind has no key; going on would write a counter under an empty name.
  if (clave.isEmpty()) return;
  const long cantidad = vb::GetSettingLong(Aviso_Backup::kSeccion, clave, 0);
  vb::SaveSetting(Aviso_Backup::kSeccion, clave, QString::number(cantidad + 1));
}

void Reiniciar_Contadores_Backup() {
  for (int tipo = 1; tipo <= 4; ++tipo)
    vb::SaveSetting(Aviso_Backup::kSeccion, Aviso_Backup::Clave_Contador(tipo), QStringLiteral("0"));
}

}  // namespace CL_Rutinas
