/*
 * Checks the texts shown for the day under the pointer and the label places of a line measured on
 * the chart. The bar tests build a list of events, turn a day into an x position and read the
 * date, lactation and reproductive texts from the result. The measuring test works on coordinates
 * alone, with a fixed text width.
 */
#include <gtest/gtest.h>

#include "corvanel/herd/animalcard/interaccion_grafico.h"
#include "test_support.h"

namespace {

using namespace Interaccion_Grafico;

constexpr qint32 kOrigen = 45000;

// Days are offsets from kOrigen, so the cases can be read as day numbers.
Evento_Barra Ev(qint32 dia, qint16 cod, bool lactancia = false, qint16 c1 = 0, qint16 c2 = 0, qint16 c3 = 0) {
  Evento_Barra e;
  e.Fecha = kOrigen + dia;
  e.Cod_Evento = cod;
  e.Codigo1 = c1;
  e.Codigo2 = c2;
  e.Codigo3 = c3;
  e.IniciaNuevaLactancia = lactancia;
  return e;
}

// The fake lookups spell out the table and code asked for: "abr1.4" proves that the abbreviation
// of code 4 in table 1 was used, not its description.
Textos_Codigos Textos() {
  return {[](int tabla, int codigo) { return QStringLiteral("desc%1.%2").arg(tabla).arg(codigo); },
          [](int tabla, int codigo) { return QStringLiteral("abr%1.%2").arg(tabla).arg(codigo); }};
}

// Goes through X_De_Fecha, so a wrong date-to-position conversion would also fail the bar tests.
Estado_Barra En(const std::vector<Evento_Barra>& eventos, qint32 dia,
                const std::vector<std::vector<float>>& tramos = {}) {
  return Calcular_Barra(eventos, X_De_Fecha(kOrigen + dia, kOrigen), kOrigen, tramos, Textos());
}

TEST(BarraGrafico, DateUnderThePointerRoundsToTheNearestDay) {
  EXPECT_EQ(Fecha_En_X(0, kOrigen), kOrigen);
  // A day is 8500 / 364, about 23.35 twips: 11.4 still rounds to day 0, 11.9 to day 1.
  EXPECT_EQ(Fecha_En_X(8500.0 / 364 * 0.49, kOrigen), kOrigen);
  EXPECT_EQ(Fecha_En_X(8500.0 / 364 * 0.51, kOrigen), kOrigen + 1);
  EXPECT_EQ(Fecha_En_X(8500, kOrigen), kOrigen + 364);
  testing_support::FixedShortDatePattern patron(QStringLiteral("dd/MM/yyyy"));
  EXPECT_EQ(En({}, 0).Textos[1].size(), 10);
}

TEST(BarraGrafico, LactationState) {
  // Day 330 counts from the abortion on day 300 because that one starts a lactation; the one on
  // day 320 does not and leaves the count alone.
  const std::vector<Evento_Barra> ev = {Ev(10, 0, true), Ev(200, 4), Ev(300, 15, true), Ev(320, 15)};
  const struct {
    qint32 dia;
    const char* texto;
  } casos[] = {{5, "sin datos"},          {10, "parto"},           {11, "1 día de lactancia"},
               {12, "2 días de lactancia"}, {200, "secado"},         {210, "10 días de seca"},
               {300, "aborto"},           {330, "30 días de lactancia"}};
  for (const auto& c : casos) EXPECT_EQ(En(ev, c.dia).Textos[2], QString::fromUtf8(c.texto)) << c.dia;
  // A charted total-milk segment over the pointer.
  EXPECT_EQ(En(ev, 210, {{205, 260}}).Textos[2], QStringLiteral("en lactancia"));
  EXPECT_EQ(En({}, 50, {{10, 100}}).Textos[2], QStringLiteral("en lactancia"));
  EXPECT_EQ(En({}, 150, {{10, 100}}).Textos[2], QStringLiteral("sin datos"));
}

TEST(BarraGrafico, ReproductiveState) {
  // Later events count too: a service on day 50 reads as gestation on day 110 if event 4 precedes
  // the next calving, otherwise as days since the service.
  const struct {
    std::vector<Evento_Barra> ev;
    qint32 dia;
    const char* texto;
  } casos[] = {
      {{Ev(0, 0, true), Ev(50, 2)}, 50, "servicio"},
      {{Ev(0, 0, true), Ev(50, 2), Ev(90, 5, false, 4)}, 50, "servicio (abr1.4)"},
      {{Ev(50, 2), Ev(200, 4), Ev(330, 0, true)}, 110, "60 días de gestación"},
      {{Ev(50, 2), Ev(330, 0, true)}, 110, "60 días del servicio"},
      {{Ev(50, 2), Ev(90, 5, false, 1)}, 110, "60 días del servicio (V)"},
      {{Ev(50, 2)}, 51, "1 día del servicio"},
      {{Ev(50, 2), Ev(100, 0, true)}, 120, ""},
      {{Ev(50, 2), Ev(60, 15), Ev(80, 2)}, 90, "10 días del servicio"},
      {{Ev(90, 5, false, 2)}, 50, "desc1.2"},
      {{Ev(90, 5, false, 1, 3)}, 50, "desc1.1"},
      {{Ev(90, 5, false, 4)}, 50, ""},
      {{Ev(40, 5, false, 0, 3, 2)}, 50, "abr24.3 y abr0.2"},
      {{Ev(40, 5, false, 0, 3, 0)}, 50, "desc24.3"},
      {{Ev(40, 5, false, 0, 0, 2)}, 50, "desc0.2"},
  };
  for (const auto& c : casos) EXPECT_EQ(En(c.ev, c.dia).Textos[3], QString::fromUtf8(c.texto)) << c.texto;
}

TEST(MedicionGrafico, DayCountAndLabelPlaces) {
  auto ancho = [](const QString&) { return 600.0; };
  const double dia = 8500.0 / 364;
  // 0.3 of a day rounds to none.
  auto u = Ubicar_Medicion(1000, 500, 1000 + dia * 0.3, 520, kOrigen, ancho, 8500);
  EXPECT_EQ(u.Texto[2], QStringLiteral("0 días"));
  u = Ubicar_Medicion(1000 + dia, 500, 1000, 500, kOrigen, ancho, 8500);
  EXPECT_EQ(u.Texto[2], QStringLiteral("1 día"));
  // Close ends: the dates outside the line, 50 twips from its ends.
  EXPECT_DOUBLE_EQ(u.Left[0], std::round(1000 + dia) + 50);
  EXPECT_DOUBLE_EQ(u.Left[1], 1000 - 600 - 50);
  EXPECT_DOUBLE_EQ(u.Top[0], 600);
  EXPECT_DOUBLE_EQ(u.Top[2], 200);
  // Far apart: each centred on its end; near the left edge all move right.
  u = Ubicar_Medicion(100, 500, 3000, 2000, kOrigen, ancho, 8500);
  // Centring on 100 would give 100 - 300 = -200, so the labels shift right by 200.
  EXPECT_DOUBLE_EQ(u.Left[0], 0);
  EXPECT_DOUBLE_EQ(u.Left[1], 3000 - 300 + 200);
  EXPECT_DOUBLE_EQ(u.Top[0], 200);   // upper end: 300 above
  EXPECT_DOUBLE_EQ(u.Top[1], 2100);  // lower end: 100 below
  // Near the right edge the offending label ends 30 twips inside.
  u = Ubicar_Medicion(5000, 500, 8450, 500, kOrigen, ancho, 8500);
  // Centred, it would end at 8450 + 300 = 8750, past the width of 8500.
  EXPECT_DOUBLE_EQ(u.Left[1] + 600, 8470);
}

}  // namespace
