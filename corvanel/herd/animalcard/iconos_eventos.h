#pragma once
// The pictures of the event marks and of their legend (the image list
// iml1): 38 × 47 pixels on silver, drawn by the program. Index 0 is the
// neutral picture of an event without one of its own; 1 to 35 as the marks
// use them.

#include <QImage>

namespace Iconos_Eventos {

inline constexpr int kAncho = 38;
inline constexpr int kAlto = 47;
inline constexpr unsigned kPlateado = 0xC0C0C0;

// The picture at `indice` (0 to 35; any other index gives the neutral one).
const QImage& Icono(int indice);

}  // namespace Iconos_Eventos
