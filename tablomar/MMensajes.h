#pragma once
// The texts of the library in two languages, and the progress display of an
// update. Every message, status line, button caption and error text of the
// library comes from one table: the Spanish text of id i is stored under i,
// the English one under i + 1000; a text is looked up under id plus the
// process-wide language offset, so the last language set holds for every
// updater of the process.

#include <QString>
#include <functional>

#include "tablomar/tablomar_global.h"

class frmMensajeActualizaciónBase;

namespace MMensajes {

// 0 (Spanish) or 1000 (English).
TABLOMAR_EXPORT long Desplazamiento_Idioma();
TABLOMAR_EXPORT void Fijar_Idioma(long desplazamiento);

// The text of `id` in the language in effect; a text the table lacks raises
// error 5.
TABLOMAR_EXPORT QString Texto(long id);

// The status line that was on display before the last new one.
TABLOMAR_EXPORT QString Estado_Anterior();

// A status command for the progress window, which is created when it does
// not exist yet: "#" a heartbeat; "@" shows the previous status line again;
// "|n" drives the progress bar (-1 shows it, -2 hides it, below -2 sets its
// maximum to -n, 0 or more its position; a rest that is no number is 0);
// anything else is a new status line. Every command but "|" turns the
// picture once; each brings the window to the front and lets the event loop
// run once.
TABLOMAR_EXPORT void Mostrar_Estado(const QString& estado);

// Told every status command before it is carried out (an empty one stops
// telling); for a log of the progress of an update.
TABLOMAR_EXPORT void Fijar_Oyente_Estado(std::function<void(const QString& estado)> oyente);

// The progress window, created when it does not exist yet.
TABLOMAR_EXPORT frmMensajeActualizaciónBase& Ventana_Progreso();
// Whether the progress window exists.
TABLOMAR_EXPORT bool Hay_Ventana_Progreso();
// Closes and releases the progress window (nothing when there is none).
TABLOMAR_EXPORT void Liberar_Ventana_Progreso();

// The error an update run saved: its number is 0 when there is none.
struct Error {
  int Numero = 0;
  QString Descripcion;
  QString Origen;
};
TABLOMAR_EXPORT Error& Error_Guardado();

// Puts the screen's pointer back to the default and raises the saved error.
[[noreturn]] TABLOMAR_EXPORT void Relanzar_Error();

}  // namespace MMensajes
