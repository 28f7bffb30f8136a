// The main window's routines whose work belongs to other parts of the
// program (the menu commands, the user-defined reports, the desktop
// shortcuts, the start-up guide and backup-reminder panels, the fixed
// reports). Each is reached from the window already; its body is filled
// by that part's own work and does nothing until then, but leaving the
// program.

#include "corvanel/mainwindow/frmMenu.h"

// ---- Desktop and reports.
void frmMenu::Cargar_Menu_Listados_Personales() {}  // the user-defined reports menu
void frmMenu::Cargar_Accesos_Directos() {}          // the desktop shortcuts
void frmMenu::Mostrar_Guia_Inicial() {}             // the start-up guide panel
void frmMenu::Verificar_Aviso_Backup() {}           // the backup-reminder panel
void frmMenu::Generar_Listado_Fijo(QString&) {}     // the fixed-report chain
void frmMenu::Generar_Listado_Personal(qint32) {}   // the user-defined report runner

// ---- Menu commands.
void frmMenu::Acceso_Directo1_Click() {}
void frmMenu::Backup_Click() {}
void frmMenu::mnuExportarDatos_Click() {}
void frmMenu::Cerrar_Windows_Click() {}
void frmMenu::Salir_Click() { close(); }
void frmMenu::Entidades_Click() {}
void frmMenu::Productores_Click() {}
void frmMenu::Tambos_Click() {}
void frmMenu::Personal_Click() {}
void frmMenu::Tablas_Click() {}
void frmMenu::Registrar_Control_Click() {}
void frmMenu::Controles_Gral_Click() {}
void frmMenu::Cargar_Eventos_Click() {}
void frmMenu::Animales_Gral_Click() {}
void frmMenu::mnuFichasAnimales_Click() {}
void frmMenu::Loteo_Click() {}
void frmMenu::Stock_Semen_Click() {}
void frmMenu::Consultar_Padron_Toros_Click() {}
void frmMenu::Actualizar_Padron_Toros_Click() {}
void frmMenu::mnuActualizaciones_Toros_Servicio_Natural_Click() {}
void frmMenu::mnuListadoPersonal_Click(int) {}
void frmMenu::mnuDisenoListados_Click() {}
void frmMenu::PaginaEnInternet_Click() {}
void frmMenu::AcercaDelPrograma_Click() {}
void frmMenu::Acceso_Directo_Click() {}
void frmMenu::Menu_Ayuda_Click() {}  // designed empty
void frmMenu::Icono_Abrir_Click() {}
void frmMenu::Icono_Cambiar_Etiqueta_Click() {}
void frmMenu::Icono_Eliminar_Click() {}
void frmMenu::Icono_Propiedades_Click() {}
