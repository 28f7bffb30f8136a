/*
 * Passes the pointer shape on to the shared controls code and reports the primary screen's
 * rectangle, or 800 by 600 when there is no screen.
 */
#include "corvanel/base/pantalla.h"

#include <QApplication>
#include <QCursor>
#include <QScreen>

#include "common/controls/screen_pointer.h"

namespace Pantalla {

void Fijar_Puntero(Qt::CursorShape forma) { controls::SetScreenPointer(forma); }

QRect Geometria() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? screen->geometry() : QRect(0, 0, 800, 600);
}

}  // namespace Pantalla
