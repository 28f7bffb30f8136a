// The animal list's calls into windows of other work: empty until then.

#include "corvanel/herd/frmAnimales_pendiente.h"

namespace Animales_Pendiente {

void Mostrar_frmEventos(frmAnimales&) {}       // the event history window
void Descargar_Carga_Eventos() {}              // event entry and the bull picker

}  // namespace Animales_Pendiente
