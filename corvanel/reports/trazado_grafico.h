#pragma once
// What the fixed chart window draws, worked out without a window: the
// polyline of the points across the drawing area, the value over each inner
// point, a tick and a label under each point after the first, and the two
// axis titles. All places are in twips, whole numbers rounded half to even;
// the polyline and the values are in the area (origin at its top-left
// corner), the rest on the window around it. A text stands with its top
// left corner at its place.
//
// The highest value of every point sets the scale: it lies 400 twips below
// the area's top edge and 0 on its bottom edge. With fewer than two points
// or no value above 0 only the axis titles are drawn.

#include <QLineF>
#include <QPointF>
#include <QString>
#include <functional>
#include <vector>

#include "corvanel/reports/CPuntoGrafico.h"

struct Texto_Grafico {
  QPointF lugar;
  QString texto;
};

struct Trazado_Grafico {
  std::vector<QLineF> segmentos;       // in the area
  std::vector<Texto_Grafico> valores;  // in the area
  std::vector<QLineF> marcas;          // on the window
  std::vector<Texto_Grafico> etiquetas;
  Texto_Grafico tituloX;
  Texto_Grafico tituloY;
};

// The drawing area's place and size on the window, in twips.
struct Area_Grafico {
  double left = 0;
  double top = 0;
  double width = 0;
  double height = 0;
};

// The value as the chart writes it: a point as decimal separator, no blanks
// ("12.5", "30").
QString Texto_Valor(float valor);

// Works out the chart of `puntos` in `area`, with the titles of the axes
// and the width in twips of a text in the window's font.
Trazado_Grafico Trazar_Grafico(const std::vector<CPuntoGrafico>& puntos, const Area_Grafico& area,
                               const QString& etiquetaX, const QString& etiquetaY,
                               const std::function<double(const QString&)>& anchoTexto);
