#pragma once
// The simulated lactation curve of one animal: twelve monthly values, each
// a fixed base value of its month scaled by a factor between 0.85 and 1.15
// drawn from a generator seeded with the number the animal's
// identification begins with, so that an animal always gets the same curve.

#include <QString>
#include <cstdint>
#include <vector>

#include "corvanel/reports/CPuntoGrafico.h"

namespace Curva_Lactancia {

// Draws in [0, 1), the same sequence for the same seed; each generator
// starts from its seed alone.
class Generador {
 public:
  explicit Generador(double semilla);
  double Siguiente();

 private:
  std::uint64_t estado_;
};

// The number an identification begins with: blanks skipped, then digits
// with an optional decimal part ("." and digits); 0 when it does not begin
// with a digit. No sign, exponent or radix prefix is read.
double Semilla_RP(const QString& rp);

// The twelve points ("1" to "12") of the curve of that identification.
std::vector<CPuntoGrafico> Puntos(const QString& rp);

}  // namespace Curva_Lactancia
