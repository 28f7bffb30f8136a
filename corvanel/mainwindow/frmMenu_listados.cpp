// The main window's report commands: the fixed reports go down the chain of
// corvanel/reports/fixed with this window as the one to lock.

#include "corvanel/mainwindow/frmMenu.h"
#include "corvanel/reports/fixed/listados_fijos.h"

void frmMenu::Generar_Listado_Fijo(QString& clave) { Listados_Fijos::Generar_Listado_Fijo(clave, this); }
