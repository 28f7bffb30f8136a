#pragma once
// The program's entry: the share switches of the command line, the single
// running copy, the values the whole run needs (country and farm
// vocabulary among them), the start-up picture, and the main window created,
// placed and shown.

#include <QString>
#include <functional>

#include "common/platform/vb_date.h"
#include "common/util/rutinas.h"
#include "common/util/ubicacion_ventana.h"
#include "corvanel/base/version_programa.h"

class QWidget;
class frmMenu;

// Values of the run, set by CL_Rutinas::Main.
// (Version_Base_Requerida and Direccion_Web are with the program's version.)
inline vb::Date Hora_Inicio;  // when the run started

namespace CL_Rutinas {

// The process entry, with the command line as one text (the arguments after
// the program's name, joined by blanks). True when the program goes on in
// the message loop of its windows; false when it is to end now. An
// unexpected run-time error is thrown on (vb::RuntimeError) and ends the
// program with its report.
bool Main(const QString& lineaComando);

// True while Main runs (from its start until it returns).
bool Inicio_En_Curso();

// Registers the window classes of the common controls: Qt's widgets need no
// registration, so it only answers true.
bool Iniciar_Controles_Comunes();

// Whether another copy of the program runs, listening under `nombre`, and is
// working (Inicio/Programa_Corriendo is 1): then this start gives way.
bool Otra_Copia_Trabajando(const QString& nombre);

// Codigo_Pais from Internacional/Pais, or from the locale's country while
// none was chosen (1000). Nothing is written.
void Determinar_Pais();

// Starts answering later starts of the program: each one brings this copy's
// main window to the front. Kept for the rest of the run.
void Escuchar_Otras_Copias();

// The main window's place and state as kept in "Posiciones Pantallas" (keys
// X_, Y_, Ancho_, Alto_, Estado_ followed by "frmMenu"; its normal client
// area in twips, see common/util/ubicacion_ventana.h). The default: 5 % of
// the screen from the left and top, 70 % of its width and height,
// maximised (2); it stands for a missing or malformed value, and as a whole
// for a rectangle that cannot show the window.
Rutinas::Ubicacion_Ventana Ubicacion_Predeterminada_Menu();
Rutinas::Ubicacion_Ventana Leer_Ubicacion_Menu();
// Keeps the main window's place (the session unload).
void Guardar_Ubicacion_Menu(const Rutinas::Ubicacion_Ventana& ubicacion);

// The main window: created and loaded (the session load), placed
// from its saved values, and shown.
frmMenu* Crear_Ventana_Principal();
void Ubicar_Ventana_Principal(frmMenu* menu);
void Mostrar_Ventana_Principal(frmMenu* menu);
// The loaded main window, or nullptr.
frmMenu* Ventana_Principal();

// Runs `crearYUbicar` and then `mostrar`. A run-time error 50003 from either
// is waited out (`esperaMs`, the message loop running meanwhile) and the
// showing tried again, without placing again; the tenth such error shows "No
// se pudo iniciar el programa, espere un momento y vuelva a intentarlo" and
// gives false (the program ends). Any other error is thrown on. True once the
// window is shown.
inline constexpr int kEsperaReintentoMs = 3456;  // just over 3.4 s
inline constexpr int kErrorInicioVentana = 50003;
bool Abrir_Ventana_Principal(const std::function<void()>& crearYUbicar, const std::function<void()>& mostrar,
                             int esperaMs = kEsperaReintentoMs);

}  // namespace CL_Rutinas

namespace Funciones {

// Asks the running copy listening under `nombre` to bring its main window to
// the front (restored when minimised). The caller ends the program after it.
// False when no copy answered.
bool Activar_Instancia_Anterior(const QString& nombre);

}  // namespace Funciones
