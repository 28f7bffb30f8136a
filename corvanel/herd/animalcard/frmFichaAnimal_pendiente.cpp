// The animal card's calls into the chart's later work: empty until then.

#include "corvanel/herd/animalcard/frmFichaAnimal_pendiente.h"

namespace Ficha_Pendiente {

void Cargar_Ajustes_Grafico(Ajustes_Grafico&) {}       // the settings store
qint16 Leer_Pagina_Guardada() { return 0; }            // the settings store
void Guardar_Pagina(qint16) {}                         // the settings store
void Dibujar_Eventos_Grafico(frmFichaAnimal&) {}       // event marks
void Ocultar_Medicion(frmFichaAnimal&) {}              // measuring tool
void mnuAux_Click(frmFichaAnimal&, int) {}             // print, copy, settings, legend, spreadsheet

}  // namespace Ficha_Pendiente
