/*
 * Turns one production row into doubles and derives the control's figures from them. Leer fills
 * the arrays once, and each calculation then works afresh from them, so a changed value shows in
 * the next result. Calcular_Porcentaje builds on the milk total and the control's kilograms, which
 * in turn sum Calcular_Kilos over the three milkings. The value -1 passes through each step as
 * "not recorded" and must be kept out of the sums.
 */
#include "corvanel/herd/animalcard/valores_produccion.h"

#include <cmath>

#include "common/platform/vb_values.h"
#include "common/platform/vb_variant.h"

namespace {

constexpr double kSin_Registro = -1;
bool Registrado(double v) { return v != kSin_Registro; }

}  // namespace

Valores_Produccion Valores_Produccion::Leer(const dao::Recordset& produccion) {
  // A value never stored (Null) is one not recorded.
  auto valor = [&](const char* campo) {
    const QVariant v = produccion.Value(QString::fromLatin1(campo));
    return vb::IsNull(v) ? kSin_Registro : vb::CDbl(v);
  };
  Valores_Produccion p;
  static const char* const kLeche[] = {"Leche1", "Leche2", "Leche3"};
  static const char* const kComponentes[3][3] = {{"Grasa1", "Grasa2", "Grasa3"},
                                                 {"Proteina1", "Proteina2", "Proteina3"},
                                                 {"Lactosa1", "Lactosa2", "Lactosa3"}};
  static const char* const kCelulas[] = {"Cel_Som1", "Cel_Som2", "Cel_Som3"};
  for (int i = 0; i < 3; ++i) {
    p.Leche[i] = valor(kLeche[i]);
    // The damage flag is separate from the value, and is asked only where the recordset has the
    // column.
    const int campo = produccion.FieldIndex(QString::fromLatin1(kLeche[i]));
    if (campo >= 0 && produccion.DamagedText(campo)) p.Leche_Danada = true;
  }
  for (int c = 0; c < 3; ++c)
    for (int i = 0; i < 3; ++i) p.Porcentaje[c][i] = valor(kComponentes[c][i]);
  for (int i = 0; i < 3; ++i) p.Cel_Som[i] = valor(kCelulas[i]);
  return p;
}

double Valores_Produccion::Calcular_Leche_Total() const {
  double suma = 0;
  // The -1 of a missing milking 1 must not enter the sum: milk of -1, 10.5 and -1 gives 10.5, not
  // 9.5.
  if (Registrado(Leche[0])) {
    suma = Leche[0];
  } else if (!Registrado(Leche[1]) && !Registrado(Leche[2])) {
    return kSin_Registro;
  }
  // Milkings 2 and 3 count whatever the farm's number of milkings; without
  // milking 1 the total is that of the milkings recorded.
  if (Leche[1] > 0) suma += Leche[1];
  if (Leche[2] > 0) suma += Leche[2];
  return Produccion_Texto::Redondear_2(suma);
}

double Valores_Produccion::Calcular_Kilos(Componente c, int ordenie) const {
  // `ordenie` counts from 1 and is not checked here, so callers must keep it within 1 to 3.
  const int i = ordenie - 1;
  const auto& pct = Porcentaje[static_cast<size_t>(c)];
  if (i == 0) return Registrado(Leche[0]) && Registrado(pct[0]) ? pct[0] * Leche[0] / 100 : kSin_Registro;
  if (!Registrado(Leche[i])) return kSin_Registro;
  double porcentaje = pct[i];
  if (!Registrado(porcentaje)) {
    if (!Registrado(pct[0])) return kSin_Registro;
    // With milk 20, 10, -1 and fat 4, -1, -1, milking 2 borrows the 4 and gives 0.4 kg beside
    // milking 1's 0.8, while milking 3 stays at -1.
    porcentaje = pct[0];
  }
  return porcentaje * Leche[i] / 100;
}

double Valores_Produccion::Calcular_Kilos_Total(Componente c) const {
  double total = kSin_Registro;
  for (int ordenie = 1; ordenie <= 3; ++ordenie) {
    const double kilos = Calcular_Kilos(c, ordenie);
    if (kilos > kSin_Registro) total = total > kSin_Registro ? total + kilos : kilos;
  }
  return total;
}

double Valores_Produccion::Calcular_Porcentaje(Componente c) const {
  const double total = Calcular_Leche_Total();
  const double kilos = Calcular_Kilos_Total(c);
  // Zero milk or zero kilograms also answers -1, which keeps the division from a zero total.
  return total > 0 && kilos > 0 ? 100 / total * kilos : kSin_Registro;
}

double Valores_Produccion::Calcular_Celulas_Somaticas() const {
  qint64 suma = 0;
  int cuenta = 0;
  for (double v : Cel_Som) {
    if (v > kSin_Registro) {
      ++cuenta;
      // Counts of 200.5, -1 and 301 add 200 and 301 over two samples, a mean of 250.5.
      suma += static_cast<qint64>(vb::RoundHalfEven(v));
    }
  }
  return cuenta == 0 ? kSin_Registro : static_cast<double>(suma) / cuenta;
}

namespace Produccion_Texto {

// Halves go upwards, also below zero: 0.125 becomes 0.13 and -0.125 becomes -0.12.
double Redondear_2(double x) { return std::floor(x * 100 + 0.5) / 100; }

QString Texto_Valor(double x) {
  const float simple = static_cast<float>(x);
  return simple > -1 ? vb::CStr(simple) : QString();
}

}  // namespace Produccion_Texto
