/*
 * Keeps the program-wide pointer as at most one entry of its own on Qt's override cursor stack.
 */
#include "common/controls/screen_pointer.h"

#include <QApplication>
#include <QCursor>

namespace controls {

Qt::CursorShape ScreenPointer() {
  const QCursor* cursor = QApplication::overrideCursor();
  return cursor ? cursor->shape() : Qt::ArrowCursor;
}

void SetScreenPointer(Qt::CursorShape shape) {
  if (shape == Qt::ArrowCursor) {
    while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
  } else if (QApplication::overrideCursor()) {
    // Changing the top entry avoids pushing another one.
    QApplication::changeOverrideCursor(QCursor(shape));
  } else {
    QApplication::setOverrideCursor(QCursor(shape));
  }
}

}  // namespace controls
