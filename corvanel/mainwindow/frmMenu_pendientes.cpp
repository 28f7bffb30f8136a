// The main window's routines whose work belongs to other parts of the
// program (the user-defined reports, the fixed reports, and the commands
// that open windows of other parts). Each is reached from the window
// already; its body is filled by that part's own work and does nothing
// until then.

#include "corvanel/mainwindow/frmMenu.h"

// ---- Desktop and reports.
void frmMenu::Cargar_Menu_Listados_Personales() {}  // the user-defined reports menu
void frmMenu::Generar_Listado_Personal(qint32) {}   // the user-defined report runner

// ---- Menu commands that open a window of other work (Abrir_Modal).
void frmMenu::Loteo_Click() {}                    // frmLoteo
void frmMenu::mnuDisenoListados_Click() {}        // frmOpcionesABMListadoPersonal, frmAsistenteListadoPersonal
