#pragma once
// Printing the lactation chart: its title centred on top, the chart's image
// in strips as wide as the chart's container plus 1000 twips, one under the
// other from 1500 twips down (a strip that does not fit under the previous
// one begins a new page), each with the chart's scale labels beside it.
// In twips of the printer's page; the image is at 15 twips a pixel.

#include <QImage>
#include <QString>
#include <vector>

namespace Impresion {
class Impresora;
}

namespace Impresion_Grafico {

inline constexpr double kMargen = 1500;
inline constexpr double kSeparacion_Tiras = 300;

struct Tira {
  double x0 = 0, x1 = 0;  // the image's columns, in twips
  double Top = 0;
  int Pagina = 1;
};

// The strips of an image `ancho` × `alto` twips with strips `ancho_tira`
// wide, on pages `alto_pagina` twips high.
std::vector<Tira> Tiras(double ancho, double alto, double ancho_tira, double alto_pagina);

// A scale label as it stands by the chart: on its left (x from the chart's
// left edge) or on its right (60 twips right of each strip); its top
// relative to the chart picture's top.
struct Escala {
  QString Caption;
  double Left = 0;
  double Top = 0;
  bool Derecha = false;
};

// Prints the chart: false, with nothing sent, when the title could not be
// printed.
bool Imprimir(Impresion::Impresora& impresora, const QImage& imagen, const QString& titulo, double ancho_tira,
              const std::vector<Escala>& escalas);

}  // namespace Impresion_Grafico
