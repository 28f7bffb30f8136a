#pragma once
// The library's pictures, drawn in code: its own 32 × 32 picture (a
// database drum) and the three pictures of the progress animation (the drum
// with an arrow turning round it).

#include <QPixmap>

namespace imagenes_tablomar {

QPixmap Imagen_Libreria();
// Picture `numero` (1 to 3) of the animation.
QPixmap Imagen_Animacion(int numero);

}  // namespace imagenes_tablomar
