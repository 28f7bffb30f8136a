#pragma once
// Window placement and form helpers: centring and placing windows on the
// screen, unloading windows, enabling a group of controls at once, combo
// box adjustments, completing a typed time and the country list.
//
// Positions and sizes are in twips (1/1440 inch), converted to the screen's
// pixels with platform::units. A window's `Left`, `Top`, `Width` and
// `Height` are those of its outer frame; "the screen" is the screen the
// window is on (the primary one while it has none).

#include <QString>

class QComboBox;
class QLineEdit;
class QToolBar;
class QWidget;

namespace Rutinas {

// A window's place and size in twips.
struct Geometria_Twips {
  double Left = 0;
  double Top = 0;
  double Width = 0;
  double Height = 0;
};

// Reads and sets a window's outer frame in twips (the size set is that of
// the frame: its client area is the size less the frame's borders).
Geometria_Twips Geometria_Formulario(const QWidget* formulario);
void Aplicar_Geometria(QWidget* formulario, const Geometria_Twips& geometria);

// Centres the form on the whole screen (not only its work area): `Left`
// unless `mantenerIzquierda`, `Top` unless `mantenerArriba`. A form larger
// than the screen gets a negative position.
void Centrar_Formulario(QWidget* formulario, bool mantenerArriba = false, bool mantenerIzquierda = false);

// The place of a progress window on a screen of `pantallaAncho` by
// `pantallaAlto` twips: across in the middle; down in the middle when
// `centrado`, else with its middle at 45 % of the screen height. Only Left
// and Top change.
Geometria_Twips Colocacion_Progreso(double pantallaAncho, double pantallaAlto, Geometria_Twips forma,
                                    bool centrado);
// Places a window with Colocacion_Progreso; a minimised or maximised one is
// left where it is.
void Posicionar_Formulario_Progreso(QWidget* formulario, bool centrado);

// The place and size of a list window on a screen of the given size in
// twips, whose work area is `altoAreaTrabajo` twips high, with the given
// twips per pixel: at most 800 by 600 pixels (see Ajustar_Formulario_Pantalla).
Geometria_Twips Colocacion_Lista(double pantallaAncho, double pantallaAlto, double altoAreaTrabajo,
                                 double twipsPorPixelX, double twipsPorPixelY, bool usarAreaTrabajo);
// Sizes and places a list window for the screen: on a screen of at most 800
// by 600 pixels it fills the top-left 800 pixels across and the work area's
// height; on any other, 800 by 600 pixels (or the screen's width or height
// where that is smaller), placed like a progress window, or with
// `usarAreaTrabajo` the work area's height less 600 twips and a Top of 100.
// The window is restored to the normal state first.
void Ajustar_Formulario_Pantalla(QWidget* formulario, bool usarAreaTrabajo);

// Centres the control across the inner width of its window (even when it
// sits inside a frame).
void Centrar_Control_Horizontal(QWidget* control);

// Unloads that window if it is loaded; otherwise nothing.
void Descargar_Formulario(QWidget* formulario);

// Error raised for a container that is neither a frame nor a picture box.
inline constexpr int kErrorNoEsContenedor = 2345;  // "El control debe ser frame o picturebox"

// Enables or disables the container and the controls placed directly in it
// (the children of every widget named like the container, so a control array
// sharing the name counts as one), labels only with `incluirEtiquetas`.
// Controls inside a frame within the container are not touched. A container
// is a group box, the program's own frame or a picture box (a plain QWidget
// or QFrame); any other control raises error 2345 and nothing changes. A
// control that declares its own "Enabled" property (the program's own
// frame, whose Enabled greys only its caption) is set through it.
void Habilitar_Contenedor(QWidget* contenedor, bool habilitado, bool incluirEtiquetas);

// Enables or disables every button of the toolbar.
void Habilitar_Botones_Barra(QToolBar* barra, bool habilitado);

// Widens the combo box's drop-down list to `anchoTwips` when the combo box
// is narrower; otherwise nothing.
void Ancho_Lista_Combo(QComboBox* combo, long anchoTwips);

// Whether the program runs inside its development environment: never.
bool InIDE();

// Empties the combo box and fills it with the country list, each country's
// dialling code as its ItemData ("Argentina" 54 … "Otro" 2000).
void Cargar_Paises(QComboBox* combo);

}  // namespace Rutinas

namespace Funciones {

// Unloads every loaded window whose name is neither of the two (compared
// exactly). Passes over the windows up to six times while some refuse to
// go, letting the event loop run in between; errors are ignored.
void Descargar_Formularios(const QString& nombreQueda1, const QString& nombreQueda2);

// Opens the combo box's drop-down list.
void Desplegar_Combo(QComboBox* combo);

// Limits the text that can be typed into the combo box (0 or less: no
// limit). A combo box without a typing field is left alone.
void Limitar_Texto_Combo(QComboBox* combo, long largoMaximo);

// The time "HH:MM" of a partly typed text ("__:__" while empty) completed
// with zeros: "7_:30" gives "07:30", "12:3_" gives "12:03", "_5:__" gives
// "05:00"; an empty time stays empty. `relleno` is the box's prompt
// character.
QString Hora_Completa(const QString& texto, QChar relleno = QLatin1Char('_'));
// Completes the time typed into a masked box (input mask "99:99;_" or
// similar) with Hora_Completa.
void Completar_Hora(QLineEdit* hora);

}  // namespace Funciones
