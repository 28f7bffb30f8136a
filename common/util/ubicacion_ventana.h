#pragma once
// The place of a window kept in the settings section "Posiciones Pantallas":
// keys "X_", "Y_", "Ancho_", "Alto_" and a state key ("Estado_" or
// "Estado_Ventana_"), each followed by the window's name.
//
// The rectangle kept is the window's normal (restored) client area: its
// inside, without the title bar and borders that the window manager adds
// around it, in twips from the top-left corner of the desktop. The client
// area is what the program sets and reads back exactly: the frame is only
// known once the window manager has shown the window, and differs between
// window managers. So a place saved and read again puts the window where it
// was, session after session.
//
// A kept place that cannot show the window (a size of zero or less, a
// value that is not a finite number or is absurdly large, a rectangle
// larger than the screens or off every screen) gives the window's default
// place instead, so that a window always opens on an available screen.

#include <QString>

#include "common/util/rutinas.h"

class QWidget;

namespace Rutinas {

// A window's kept place: its normal client area in twips and its state
// (0 normal, 1 minimised, 2 maximised).
struct Ubicacion_Ventana {
  Geometria_Twips geometria;
  long estado = 0;
};

// The place kept for `nombre`, or `predeterminada` where none can be used:
// a missing or malformed value takes its value from `predeterminada` (a
// malformed one is rewritten, as every number read from the settings), and
// a rectangle that cannot show the window is replaced as a whole by that
// of `predeterminada`.
Ubicacion_Ventana Leer_Ubicacion_Ventana(const QString& nombre, const QString& claveEstado,
                                         const Ubicacion_Ventana& predeterminada);
// Writes the place of `nombre` (whole twips) under the same keys.
void Guardar_Ubicacion_Ventana(const QString& nombre, const QString& claveEstado, const Ubicacion_Ventana& ubicacion);

// Whether a client area of those twips shows on an available screen: its
// size is at least one pixel and at most that of the screens' available
// area, and its top edge lies on a screen with at least 100 pixels of its
// width (all of it when narrower).
bool Ubicacion_Visible(const Geometria_Twips& geometria);

// Gives the window that normal client area and then the state: maximised
// for 2, normal for any other value.
void Aplicar_Ubicacion_Ventana(QWidget* ventana, const Ubicacion_Ventana& ubicacion);
// The window's normal client area (the restored one of a maximised or
// minimised window) and its state.
Ubicacion_Ventana Ubicacion_Actual(const QWidget* ventana);

}  // namespace Rutinas
