/*
 * Turns chart points into finished coordinates, so that drawing them needs no further arithmetic.
 * The axis titles are set first and so survive the early return; then the maximum fixes the scale,
 * the heights are worked out, and a last pass lays out the lines and texts.
 */
#include "corvanel/reports/trazado_grafico.h"

#include <algorithm>
#include <cmath>

namespace {

double Entero(double valor) { return std::nearbyint(valor); }

}  // namespace

QString Texto_Valor(float valor) { return QString::number(static_cast<double>(valor), 'g', 7); }

Trazado_Grafico Trazar_Grafico(const std::vector<CPuntoGrafico>& puntos, const Area_Grafico& area,
                               const QString& etiquetaX, const QString& etiquetaY,
                               const std::function<double(const QString&)>& anchoTexto) {
  Trazado_Grafico t;
  const double H = Entero(area.height);
  const double L = Entero(area.left);
  const double B = Entero(area.height + area.top);
  t.tituloY = {QPointF(L - anchoTexto(etiquetaY) / 2, area.top - 200), etiquetaY};
  t.tituloX = {QPointF(L - anchoTexto(etiquetaX) / 2, B + 150), etiquetaX};

  const size_t n = puntos.size();
  double maximo = 0;
  for (const CPuntoGrafico& p : puntos) maximo = std::max(maximo, static_cast<double>(p.Valor));
  // Guards both divisions below: a single point would make n - 1 zero, and a maximum of 0 has no
  // scale.
  if (n < 2 || maximo <= 0) return t;

  const double paso = Entero(area.width / static_cast<double>(n - 1));
  // With a height of 2400 and a maximum of 50 the scale is 40 twips per unit: 50 lands at y = 400
  // and 25 at y = 1400.
  const double escala = (area.height - 400) / maximo;
  std::vector<double> y(n);
  for (size_t i = 0; i < n; ++i) y[i] = Entero(H - static_cast<double>(puntos[i].Valor) * escala);

  double x = 0;
  for (size_t i = 1; i < n; ++i) {
    t.segmentos.emplace_back(x, y[i - 1], x + paso, y[i]);
    if (i < n - 1) {
      const QString valor = Texto_Valor(puntos[i].Valor);
      t.valores.push_back({QPointF(x + paso - anchoTexto(valor) / 2, y[i] - 300), valor});
    }
    x += paso;
    t.marcas.emplace_back(x + L, B, x + L, B + 60);
    const QString& etiqueta = puntos[i - 1].Etiqueta;
    t.etiquetas.push_back({QPointF(x + L - anchoTexto(etiqueta) / 2, B + 150), etiqueta});
  }
  return t;
}
