/*
 * Turns the leading number of an identification into a repeatable curve. Semilla_RP reads the
 * seed, Generador expands it into one draw per month, and Puntos scales the fixed monthly bases by
 * those draws in month order.
 */
#include "corvanel/reports/fixed/curva_lactancia.h"

#include <bit>
#include <cmath>

namespace Curva_Lactancia {

Generador::Generador(double semilla) {
  if (semilla == 0) semilla = 0;  // -0 and 0 are one seed
  // Takes the bit pattern and not the integer part, so 12 and 12.5 start different sequences.
  estado_ = std::bit_cast<std::uint64_t>(semilla) ^ 0x2545F4914F6CDD1DULL;
}

double Generador::Siguiente() {
  // SplitMix64; the top 53 bits make the draw.
  estado_ += 0x9E3779B97F4A7C15ULL;
  std::uint64_t z = estado_;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  z ^= z >> 31;
  return static_cast<double>(z >> 11) * 0x1.0p-53;
}

double Semilla_RP(const QString& rp) {
  int i = 0;
  const int n = static_cast<int>(rp.size());
  while (i < n && rp[i] == u' ') ++i;
  const int inicio = i;
  while (i < n && rp[i] >= u'0' && rp[i] <= u'9') ++i;
  // "A12" gives 0 like an empty text, so such identifications share one curve.
  if (i == inicio) return 0;
  if (i < n && rp[i] == u'.') {
    ++i;
    while (i < n && rp[i] >= u'0' && rp[i] <= u'9') ++i;
  }
  return rp.mid(inicio, i - inicio).toDouble();
}

std::vector<CPuntoGrafico> Puntos(const QString& rp) {
  static const double base[12] = {2, 11, 16, 15.5, 12.5, 9, 8, 7, 5.5, 5, 4.5, 4.3};
  Generador g(Semilla_RP(rp));
  std::vector<CPuntoGrafico> puntos;
  CPuntoGrafico punto;
  for (int m = 1; m <= 12; ++m) {
    const double factor = g.Siguiente() * 0.3 + 0.85;
    // Cut down to one decimal, not rounded: in month 2 a draw of 0 gives 0.85 * 11 = 9.35, kept as
    // 9.3.
    punto.Valor = static_cast<float>(std::floor(factor * base[m - 1] * 10) / 10);
    punto.Etiqueta = QString::number(m);
    puntos.push_back(punto);
  }
  return puntos;
}

}  // namespace Curva_Lactancia
