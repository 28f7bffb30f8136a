// The animal list's calls into windows of other work: empty until then.

#include "corvanel/herd/frmAnimales_pendiente.h"

namespace Animales_Pendiente {

void Mostrar_frmFichaAnimal(QWidget*) {}       // the animal card

}  // namespace Animales_Pendiente
