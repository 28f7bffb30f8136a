// The main window's routines whose work belongs to other parts of the
// program (the commands that open windows of other parts). Each is reached
// from the window already; its body is filled by that part's own work and
// does nothing until then.

#include "corvanel/mainwindow/frmMenu.h"

// ---- Menu commands that open a window of other work (Abrir_Modal).
void frmMenu::Loteo_Click() {}                    // frmLoteo
