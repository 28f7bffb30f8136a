#pragma once
// The pointer shown over every window of the program (the screen's mouse
// pointer): an override cursor of the application, or none.

#include <Qt>

namespace controls {

// The pointer in effect: Qt::ArrowCursor when no window's own pointer is
// overridden.
Qt::CursorShape ScreenPointer();
// Sets the pointer shown over every window; Qt::ArrowCursor gives back the
// ordinary pointer of each window. Not a stack: the last call holds.
void SetScreenPointer(Qt::CursorShape shape);

}  // namespace controls
