/*
 * Applies the shared lot rules to one animal, counting pre-calving days from today.
 */
#include "corvanel/lots/lote_animal.h"

#include "common/platform/vb_datetime.h"
#include "corvanel/model/CDAnimales.h"

namespace CL_Funciones {

QString Calcular_Lote_Animal(CLoteo& Loteo, CDAnimales& Animal) {
  return loteo::Lote_De(Loteo, Animal, vb::Today());
}

}  // namespace CL_Funciones
