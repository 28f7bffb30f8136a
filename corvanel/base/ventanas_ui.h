#pragma once
// Small pieces the subsystems' windows build with (the registry's, the
// herd's, the milk-recording and lots windows): buttons and labels placed in
// twips, the small type, the close picture, and the guard of handlers that
// have no error handling of their own.

#include <QPixmap>
#include <QString>
#include <functional>

#include "common/controls/medidas_twips.h"

class QEvent;
class QLabel;
class QObject;
class QWidget;

namespace Corvanelo {
class CommandButton;
}

namespace Registro {

// Buttons and labels named and placed in twips.
using Medidas_Twips::Boton;
using Medidas_Twips::Etiqueta;

// Gives the window the small type of the program's windows (8 points), so
// the captions fit their designed sizes.
void Usar_Letra_Pequena(QWidget* ventana);

// The picture of the lists' close buttons.
QPixmap Imagen_Cerrar();

// Runs a handler: a run-time error it raises goes to the central reporter,
// and an answer that ends the program ends it in order.
void Proteger(const std::function<void()>& manejador);

// The key preview of a window that sees every key before its controls: a
// key pressed in `ventana` (or any control of it) goes to `tecla` with its
// key code and shift state, guarded as by Proteger; true when `tecla` used
// it up. For the window's eventFilter.
bool Tecla_Previa_Ventana(const QWidget* ventana, QObject* objeto, QEvent* evento,
                          const std::function<bool(int codigo, int shift)>& tecla);

}  // namespace Registro
