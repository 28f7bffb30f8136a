#pragma once
// What the pointer reads on the lactation chart, without a window: the date
// under a point (one rounding rule for the measuring tool and the status
// bar), the status bar's texts (date, lactation state, reproductive state)
// from the animal's events, and the layout of a measurement's labels. In
// twips of the chart picture; dates are whole day numbers.

#include <QString>
#include <QtGlobal>
#include <array>
#include <functional>
#include <vector>

#include "corvanel/herd/animalcard/marcas_eventos.h"

namespace Interaccion_Grafico {

inline constexpr qint32 kSin_Fecha = 2900000;

// The date at x: the axis origin plus x × 364 / 8500 days, to the nearest day.
qint32 Fecha_En_X(double x, qint32 fecha_origen);
// The x of a date.
double X_De_Fecha(qint32 fecha, qint32 fecha_origen);

using Evento_Barra = Evento_Marcable;

// A code's description and abbreviation in a code table (empty when the
// table lacks the code).
struct Textos_Codigos {
  std::function<QString(int tabla, int codigo)> Descripcion;
  std::function<QString(int tabla, int codigo)> Abreviatura;
};

struct Estado_Barra {
  std::array<QString, 4> Textos;  // 1 date, 2 lactation state, 3 reproductive state
  qint32 Fecha_Tacto = kSin_Fecha;
  qint32 Fecha_Servicio = -1;
};

// The texts at x: `tramos_leche` holds, per lactation segment, the x in days
// of the total-milk curve's points.
Estado_Barra Calcular_Barra(const std::vector<Evento_Barra>& eventos, double x, qint32 fecha_origen,
                            const std::vector<std::vector<float>>& tramos_leche, const Textos_Codigos& textos);

// A measurement laid out: its three texts and the labels' places (first
// date, second date, day count).
struct Ubicacion_Medicion {
  std::array<QString, 3> Texto;
  std::array<double, 3> Left{};
  std::array<double, 3> Top{};
};
// The line from (x1, y1) to (x2, y2); `ancho` gives a label's width for its
// text; the picture is `ancho_pic` wide.
Ubicacion_Medicion Ubicar_Medicion(double x1, double y1, double x2, double y2, qint32 fecha_origen,
                                   const std::function<double(const QString&)>& ancho, double ancho_pic);

}  // namespace Interaccion_Grafico
