// The production entry window's routines whose work belongs to other parts
// of the program: the import of a laboratory result file (Alt+F5), which
// fills the sheet from the file the user chooses. Reached from the window
// already; it does nothing until that work is filled in.

#include "corvanel/milkrecording/frmCarga_Produccion.h"

void frmCarga_Produccion::Importar_Laboratorio() {}
