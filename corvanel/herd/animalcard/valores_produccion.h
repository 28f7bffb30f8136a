#pragma once
// The card's arithmetic on one production row of a test day: total milk,
// kilograms of fat, protein and lactose per milking and per control, the
// percentages of the control and the mean somatic-cell count. Every value
// is a Double in which -1 means not recorded (or not available).

#include <array>

#include "common/dao/recordset.h"

// One production row: the fifteen values Leche1 to Cel_Som3.
struct Valores_Produccion {
  // The components that carry a percentage per milking.
  enum Componente { Grasa = 0, Proteina = 1, Lactosa = 2 };

  std::array<double, 3> Leche{-1, -1, -1};
  std::array<std::array<double, 3>, 3> Porcentaje{{{-1, -1, -1}, {-1, -1, -1}, {-1, -1, -1}}};
  std::array<double, 3> Cel_Som{-1, -1, -1};
  // A milk field holds what another program damaged (read as not
  // recorded): the row was a control all the same.
  bool Leche_Danada = false;

  // The fifteen fields of the current row of `produccion`, each as a Double.
  static Valores_Produccion Leer(const dao::Recordset& produccion);

  // Total milk, rounded to 2 decimals; -1 when no milking is recorded.
  double Calcular_Leche_Total() const;
  // Kilograms of a component in milking 1 to 3; milkings 2 and 3 take
  // milking 1's percentage when their own is not recorded.
  double Calcular_Kilos(Componente c, int ordenie) const;
  // Kilograms of the control: the recorded milkings' sum, not rounded.
  double Calcular_Kilos_Total(Componente c) const;
  // 100 / total milk × kilograms of the control, not rounded.
  double Calcular_Porcentaje(Componente c) const;
  // Mean of the recorded counts, each first made whole (halves to even).
  double Calcular_Celulas_Somaticas() const;
};

namespace Produccion_Texto {
// floor(x × 100 + 0.5) / 100.
double Redondear_2(double x);
// A value's cell text: its single-precision general form (up to seven
// significant digits, the user's decimal separator), or empty text when it
// is not above -1.
QString Texto_Valor(double x);
}  // namespace Produccion_Texto
