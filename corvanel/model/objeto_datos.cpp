#include "corvanel/model/objeto_datos.h"

#include "corvanel/base/bases.h"

namespace CL_Rutinas {
namespace {

void Soltar_Raiz() {
  if (!ObjetoDatoGlobal) return;
  ObjetoDatoGlobal->LiberarReferencias();
  ObjetoDatoGlobal.reset();
}

}  // namespace

CDObjeto::Fuentes Fuentes_Carpeta_Datos() {
  return {Ruta_Base_Datos, Funciones::Ruta_Base_Toros(), arbol::Lector_Origenes(Ruta_Base_Datos)};
}

void Crear_Objeto_Datos() {
  Liberar_Objeto_Datos(false);
  ObjetoDatoGlobal = std::make_unique<CDObjeto>(Fuentes_Carpeta_Datos());
}

void Liberar_Objeto_Datos(bool directamente) {
  if (!ObjetoDatoGlobal) return;
  if (!directamente && Gancho_Aviso_Liberar_Memoria) Gancho_Aviso_Liberar_Memoria(&Soltar_Raiz);
  // Should the notice have been closed before it could act, the root goes all the same.
  Soltar_Raiz();
}

}  // namespace CL_Rutinas
