// The animal card's measuring tool on the chart.

#include "corvanel/herd/animalcard/frmFichaAnimal.h"

void frmFichaAnimal::Ocultar_Medicion() { Medicion_Activa = false; }

void frmFichaAnimal::Fijar_Medicion() { Ocultar_Medicion(); }
