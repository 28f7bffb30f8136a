#include "corvanel/base/pantalla.h"

#include <QApplication>
#include <QCursor>
#include <QScreen>

namespace Pantalla {

void Fijar_Puntero(Qt::CursorShape forma) {
  if (forma == Qt::ArrowCursor) {
    while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
  } else if (QApplication::overrideCursor()) {
    QApplication::changeOverrideCursor(QCursor(forma));
  } else {
    QApplication::setOverrideCursor(QCursor(forma));
  }
}

QRect Geometria() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? screen->geometry() : QRect(0, 0, 800, 600);
}

}  // namespace Pantalla
