#pragma once
// A session of the program: one life of a main window. Its load finds the
// data folder, places, checks and opens the databases, makes sure of the
// named settings and loads the configuration, trims the operations log,
// brings in the built-in code rows and the catalogues, logs the start and
// creates the root of the data tree; its first activation settles the
// country and looks at the short-date pattern, and every activation brings
// the window up to date with the current context; its unload saves the
// context and the window's place, marks the clean end, logs it and closes
// the databases, and shows the restart window when one was asked for.
//
// Settings of the session (values are text): General/Entidad_Corriente,
// Productor_Corriente, Tambo_Corriente, Imagen_Fondo (6), Ceros_Izquierda
// (1), Uso_En_Red (0), Archivo_Base_Ya_Copiado (0), Mensaje_Formato_Fecha
// (1), Ultimo_Formato_Fecha; Inicio/Fin_Sesion_Anterior (1: the last session
// ended through the unload; "0" while one runs), Programa_Corriendo,
// Directorio_Programa, Directorio_Datos, Version_Programa;
// Internacional/Pais (1000: none chosen); "Posiciones Pantallas"/X_, Y_,
// Ancho_, Alto_, Estado_ followed by "frmMenu".
//
// Ending the program from here (a missing template, a newer database, a
// refused migration) goes through Funciones::Terminar_Programa: no unload
// runs and no end-of-session value is written.

#include <QDialog>
#include <QString>
#include <functional>
#include <QtGlobal>

#include "common/platform/vb_error.h"

class frmMenu;
class QLabel;
class QTimer;

namespace Sesion {

// The countries taken from the locale without asking (dialling codes).
bool Pais_Soportado(long codigo);

// The session load of `menu` (its Form_Load). Ends in one of three ways:
// completed (Carga_Terminada), abandoned (Cerrar_Al_Activar: a damaged or
// missing working database, or a backup asked for before a migration; the
// first activation then unloads the window), or the program ended. An
// error that no step handles goes to the caller.
void Cargar(frmMenu& menu);

// Every activation of `menu` (its Form_Activate): the first one after a
// completed load also settles the country and looks at the short-date
// pattern. Errors go to the caller.
void Activar(frmMenu& menu);

// The unload of `menu` (its Form_Unload); it never cancels.
void Descargar(frmMenu& menu);

// Whether the first activation warns about the short-date pattern `patron`
// (in the system's notation): it is neither dd/MM/yy nor dd/MM/yyyy (in any
// case) and the warning was not switched off for it (General/
// Mensaje_Formato_Fecha 0 with Ultimo_Formato_Fecha holding it in capitals).
bool Avisar_Formato_Fecha(const QString& patron);

// Keeps the operations log to its newest 500 rows: deletes the oldest rows
// of Rs_Operaciones (open, oldest first) one at a time. A failing deletion
// compacts the working database once and goes on; a second failure shows
// "Se ha producido un error, la base de datos puede estar corrupta" and
// stops the trimming.
inline constexpr qint64 kFilas_Operaciones = 500;
void Recortar_Operaciones();

// Told each step of the making of a new working database at the first
// start, in order: "copia" (the template's bytes copied under a temporary
// name), "sello" (version stamped), "nombre" (the file has its name),
// "configuracion" (the setting that a database was placed is stored). The
// bull register's copy tells the first three. For tests that end a start
// part-way; unset in the program.
inline std::function<void(const QString& paso)> Gancho_Paso_Primer_Inicio;

// Connects the session routines to the main window (frmMenu::Ganchos_Sesion),
// the release of the data tree to its notice window and the data folder to
// the network routines. Run before the first main window is made; running
// it again changes nothing.
void Conectar_Ganchos();

// The database-update question (frmPregunta_Actualizacion_Base) for a
// working database of version `pVersionBase`, shown modally: true when the
// user chose to back up first (RealizarBackup); its "Actualizar" migrates
// the database.
bool Preguntar_Actualizacion_Base(float pVersionBase);

// Creates a new main window (a new session load), places it as saved and
// shows it; the restart window and the backup window start the next
// session with it.
frmMenu* Mostrar_Nueva_Ventana_Principal();

// An error that reached an event handler of the session's windows: the
// central reporter, then the end of the program when its answer says so.
void Error_No_Controlado(const vb::RuntimeError& error);

// A request from outside to end the program (a system shutdown, the end of
// the desktop session): the program closes as "Salir del Programa" closes
// it. Open dialogs and message boxes are closed first, each giving the
// answer of its closing button; start-up, a session load or work in an
// inner message loop is let finish; then the main window unloads (the
// session unload: context and place kept, clean end marked and logged),
// every other window goes and the message loop ends. Runs on timer ticks;
// when the program does not come to its end within a few seconds it ends
// in order at once (Funciones::Terminar_Programa). A second request while
// one is answered changes nothing.
void Atender_Pedido_Terminacion();
inline constexpr int kPasoTerminacionMs = 20;
inline constexpr int kPasosTerminacion = 250;

}  // namespace Sesion

// The restart window: shown by the unload of a main window that must start
// again; it waits until it is the only window of the program and then
// shows a new main window, and unloads itself.
class frmReiniciar_Programa : public QDialog {
  Q_OBJECT

 public:
  explicit frmReiniciar_Programa(QWidget* parent = nullptr);

  // One tick of Timer1.
  void Timer1_Timer();

  QLabel* Label1;
  QTimer* Timer1;
};
