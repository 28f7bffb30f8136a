#include "corvanel/base/configuracion.h"

#include "common/platform/system_facts.h"

namespace CL_Rutinas {

QString Elegir_Impresora(const QStringList& impresoras, const QString& nombre,
                         const QString& predeterminada) {
  if (impresoras.isEmpty()) return {};
  if (impresoras.contains(nombre)) return nombre;
  if (impresoras.contains(predeterminada)) return predeterminada;
  return impresoras.first();
}

void Seleccionar_Impresora() {
  const QString elegida =
      Elegir_Impresora(platform::PrinterNames(), Nombre_Impresora, Impresora_Predeterminada);
  Hay_Impresora = !elegida.isEmpty();
  if (Hay_Impresora) Impresora_Actual = elegida;
}

}  // namespace CL_Rutinas
