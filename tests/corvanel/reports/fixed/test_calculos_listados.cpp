/*
 * Checks the date, text and averaging rules behind the fixed reports by calling the functions of
 * Calculos_Listados directly on literal values, without opening a database or a window. Tables of
 * cases put inputs on both sides of a limit, so a changed comparison or rounding shows up as one
 * failing row. No test relies on what another leaves behind; only the heading test replaces the
 * short-date pattern, through local objects.
 */
#include <gtest/gtest.h>

#include "common/platform/vb_datetime.h"
#include "corvanel/reports/fixed/calculos_listados.h"
#include "test_support.h"

using namespace Calculos_Listados;

namespace {
vb::Date D(int y, int m, int d) { return vb::DateSerial(y, m, d); }
}  // namespace

TEST(CalculosListados, EventsEnteredAreListedBetweenBothDaysIncludedButNotRegistrations) {
  const vb::Date desde = D(2024, 3, 1), hasta = D(2024, 3, 31);
  const struct {
    vb::Date alta;
    // 0.75 of a day is 18:00, so this serial is greater than that of `hasta`; the upper limit has
    // to be compared by whole days.
    int codigo;
    bool listado;
  } casos[] = {
      {D(2024, 3, 1), 1, true},
      {vb::Date(D(2024, 3, 31).serial + 0.75), 1, true},  // late in the last day
      {D(2024, 2, 29), 1, false},
      {D(2024, 4, 1), 1, false},
      {D(2024, 3, 15), kCodigoAlta, false},
  };
  for (const auto& c : casos) EXPECT_EQ(Evento_Cargado(c.alta, c.codigo, desde, hasta), c.listado) << c.alta.serial;
  // With the limits swapped the range is empty; they are not put in order.
  EXPECT_FALSE(Evento_Cargado(D(2024, 3, 15), 1, hasta, desde));
}

TEST(CalculosListados, TheInseminatorJoinsTheResponsibleOnlyWithoutNaturalService) {
  const QString r = QStringLiteral("Juan"), i = QStringLiteral("Pedro");
  EXPECT_EQ(Texto_Responsable(false, r, 3, i), QStringLiteral("Juan - Ins.: Pedro"));
  // The number 3 alone brings in the suffix, even with both names empty; 0 on the next line leaves
  // it out.
  EXPECT_EQ(Texto_Responsable(false, QString(), 3, QString()), QStringLiteral(" - Ins.: "));
  EXPECT_EQ(Texto_Responsable(false, r, 0, i), r);
  EXPECT_EQ(Texto_Responsable(true, r, 3, i), r);
}

TEST(CalculosListados, TheWindowOfControlsListsTheLastTwelveMonths) {
  EXPECT_EQ(Inicio_Doce_Meses(D(2024, 6, 15)), D(2023, 6, 15));
  // 2023 has no 29 February, so the start falls back to the 28th.
  EXPECT_EQ(Inicio_Doce_Meses(D(2024, 2, 29)), D(2023, 2, 28));
  EXPECT_EQ(Inicio_Doce_Meses(vb::Date(D(2024, 6, 15).serial + 0.5)), D(2023, 6, 15));

  const vb::Date inicio = D(2023, 6, 15);
  const auto tres = Controles_A_Listar({D(2023, 1, 10), D(2023, 6, 15), D(2023, 9, 10), D(2024, 6, 5)}, inicio);
  ASSERT_TRUE(tres);
  // Positions count from 1 in a list ordered oldest first: 2 to 4 gives 4 - 2 + 1 = 3 controls,
  // the one on the start day included.
  EXPECT_EQ(tres->mas_nuevo, 4);
  EXPECT_EQ(tres->mas_viejo, 2);
  EXPECT_EQ(tres->Cantidad(), 3);
  // The newest must be later than the start day; all older: nothing.
  EXPECT_FALSE(Controles_A_Listar({D(2023, 6, 15)}, inicio));
  EXPECT_FALSE(Controles_A_Listar({D(2022, 6, 15), D(2023, 6, 14)}, inicio));
  EXPECT_FALSE(Controles_A_Listar({}, inicio));
  const auto uno = Controles_A_Listar({D(2024, 1, 1)}, inicio);
  ASSERT_TRUE(uno);
  EXPECT_EQ(uno->Cantidad(), 1);
}

TEST(CalculosListados, AControlsHeadingTakesThePatternsSeparator) {
  {
    testing_support::FixedShortDatePattern p(QStringLiteral("dd/MM/yyyy"));
    EXPECT_EQ(Titulo_Control(D(2024, 6, 5)), QStringLiteral("05/06/24"));
  }
  // Only the separator comes from the pattern: day and month keep two digits although "d-M" would
  // give 10-9.
  testing_support::FixedShortDatePattern p(QStringLiteral("d-M-yy"));
  EXPECT_EQ(Titulo_Control(D(2023, 9, 10)), QStringLiteral("10-09-23"));
}

TEST(CalculosListados, OnlyControlsOfTheCurrentLactationCount) {
  // A zero dry-off date leaves the lactation open-ended; otherwise the calving day and the dry-off
  // day both count.
  const vb::Date parto = D(2024, 1, 10), secado = D(2024, 5, 1);
  EXPECT_FALSE(En_Lactancia_Actual(D(2024, 1, 9), parto, vb::Date::Zero()));
  EXPECT_TRUE(En_Lactancia_Actual(D(2024, 1, 10), parto, vb::Date::Zero()));
  EXPECT_TRUE(En_Lactancia_Actual(D(2024, 5, 1), parto, secado));
  EXPECT_FALSE(En_Lactancia_Actual(D(2024, 5, 2), parto, secado));
}

TEST(CalculosListados, AControlsValueIsTheMeanOfTheCountedMilkingsHalvesToEven) {
  const struct {
    std::array<double, 3> celulas;
    std::optional<int> valor;
  } casos[] = {
      {{200, -1, 301}, 250},
      {{200, 0, 301}, 250},
      {{203, 300, -1}, 252},
      {{-1, -1, -1}, std::nullopt},
      {{0.4, 0, -1}, std::nullopt},  // made whole first: 0 does not count
      {{250000, 350001, -1}, 300000},  // beyond a 16-bit Integer
  };
  for (const auto& c : casos) EXPECT_EQ(Celulas_Del_Control(c.celulas), c.valor) << c.celulas[0];
}

TEST(CalculosListados, TheAverageOfARowIsItsWholePart) {
  // 351 / 2 = 175.5 is cut to 175, unlike the rounding of a control's value.
  EXPECT_EQ(Promedio_Fila(250 + 101, 2), 175);
  EXPECT_EQ(Promedio_Fila(5, 3), 1);
  EXPECT_EQ(Promedio_Fila(0, 0), std::nullopt);
}
