// The save of the animal entry window (cmdAceptar) and the handlers of the
// number of calvings with the production grid. They come with the work on
// saving an animal; until then they do nothing, so the window stores
// nothing.

#include "corvanel/herd/frmCarga_Animales.h"

void frmCarga_Animales::cmdAceptar_Click() {}
void frmCarga_Animales::N_Partos_Change() {}
void frmCarga_Animales::N_Partos_LostFocus() {}
