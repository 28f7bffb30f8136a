#pragma once
// What the animal list opens of windows that come with their own work. Each
// is one named call with an empty body until its window fills it
// (frmAnimales_pendiente.cpp).

class QWidget;

namespace Animales_Pendiente {

// The card of the animal at the current row of Rs_Animales (frmFichaAnimal),
// shown modally and released.
void Mostrar_frmFichaAnimal(QWidget* duenio);

}  // namespace Animales_Pendiente
