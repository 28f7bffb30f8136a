#pragma once
// The screen as the start-up windows use it: the mouse pointer of the whole
// program and the size of the primary screen.

#include <QRect>
#include <Qt>

namespace Pantalla {

// Sets the pointer shown over every window of the program; Qt::ArrowCursor
// gives back the ordinary pointer of each window. Not a stack: the last
// call holds, however many calls came before.
void Fijar_Puntero(Qt::CursorShape forma);
// The whole primary screen, in pixels.
QRect Geometria();

}  // namespace Pantalla
