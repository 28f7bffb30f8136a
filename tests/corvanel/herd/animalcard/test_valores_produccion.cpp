/*
 * Checks the milk, fat, protein and cell count figures worked out from up to three milkings of a
 * day, where -1 stands for not recorded. Most tests fill the fields directly; one reads them from
 * a real table row with Nulls. The totals, percentages and kilos must keep "not recorded" apart
 * from a measured zero, down to the text shown.
 */
#include <gtest/gtest.h>

#include "common/dao/database.h"
#include "common/platform/vb_values.h"
#include "corvanel/herd/animalcard/valores_produccion.h"
#include "test_support.h"

namespace {

using C = Valores_Produccion;

TEST(Valores_Produccion, FatOfMilkingOneCoversMilkingTwo) {
  C p;
  p.Leche = {10, 8, -1};
  p.Porcentaje[C::Grasa] = {3.5, -1, -1};
  EXPECT_DOUBLE_EQ(p.Calcular_Kilos(C::Grasa, 1), 0.35);
  // Milking 2 has no fat of its own and takes the 3.5 % of milking 1: 8 × 3.5 / 100 = 0.28.
  // Milking 3 has no milk, so it stays at -1.
  EXPECT_DOUBLE_EQ(p.Calcular_Kilos(C::Grasa, 2), 0.28);
  EXPECT_EQ(p.Calcular_Kilos(C::Grasa, 3), -1);
  EXPECT_NEAR(p.Calcular_Kilos_Total(C::Grasa), 0.63, 1e-12);
  EXPECT_DOUBLE_EQ(p.Calcular_Leche_Total(), 18);
  EXPECT_EQ(Produccion_Texto::Texto_Valor(p.Calcular_Porcentaje(C::Grasa)), vb::CStr(3.5f));
  EXPECT_EQ(Produccion_Texto::Texto_Valor(Produccion_Texto::Redondear_2(p.Calcular_Kilos_Total(C::Grasa))),
            vb::CStr(0.63f));
  EXPECT_EQ(p.Calcular_Kilos(C::Proteina, 1), -1);
  EXPECT_EQ(p.Calcular_Porcentaje(C::Proteina), -1);
}

// A production row whose unmeasured values were never stored (Null) reads
// them as not recorded.
TEST(Valores_Produccion, NullValuesReadAsNotRecorded) {
  testing_support::TempFolder carpeta;
  dao::Database base = dao::DefaultWorkspace().CreateDatabase(carpeta.file(QStringLiteral("p.db")));
  base.Execute(QStringLiteral("CREATE TABLE Produccion (Leche1 SINGLE, Leche2 SINGLE, Leche3 SINGLE, Grasa1 SINGLE, "
                              "Grasa2 SINGLE, Grasa3 SINGLE, Proteina1 SINGLE, Proteina2 SINGLE, Proteina3 SINGLE, "
                              "Lactosa1 SINGLE, Lactosa2 SINGLE, Lactosa3 SINGLE, Cel_Som1 DOUBLE, Cel_Som2 DOUBLE, "
                              "Cel_Som3 DOUBLE)"));
  base.Execute(QStringLiteral("INSERT INTO Produccion (Leche1, Leche2, Grasa1, Cel_Som1) VALUES (12, 10, 3.5, 250000)"));
  {
    // The inner block ends the recordset's life before the database is closed.
    dao::Recordset rs = base.OpenRecordset(QStringLiteral("SELECT * FROM Produccion"));
    const C p = C::Leer(rs);
    EXPECT_EQ(p.Leche, (std::array<double, 3>{12, 10, -1}));
    EXPECT_EQ(p.Porcentaje[C::Grasa], (std::array<double, 3>{3.5, -1, -1}));
    EXPECT_EQ(p.Porcentaje[C::Lactosa], (std::array<double, 3>{-1, -1, -1}));
    EXPECT_EQ(p.Cel_Som, (std::array<double, 3>{250000, -1, -1}));
    EXPECT_DOUBLE_EQ(p.Calcular_Leche_Total(), 22);
  }
  base.Close();
}

TEST(Valores_Produccion, MeanOfTheRecordedCellCounts) {
  C p;
  p.Cel_Som = {200, -1, 301};
  // Only recorded counts enter the mean: (200 + 301) / 2, not divided by 3.
  EXPECT_DOUBLE_EQ(p.Calcular_Celulas_Somaticas(), 250.5);
  p.Cel_Som = {-1, -1, -1};
  EXPECT_EQ(p.Calcular_Celulas_Somaticas(), -1);
  p.Cel_Som = {100.5, 101.5, -1};  // made whole half to even: 100 and 102
  EXPECT_DOUBLE_EQ(p.Calcular_Celulas_Somaticas(), 101);
}

TEST(Valores_Produccion, TotalMilkAndPercentages) {
  struct Caso {
    std::array<double, 3> leche;
    double total;
  };
  // Missing milkings are left out of the sum rather than added as -1, and a lone 0 gives 0, not
  // -1. Totals are rounded to two decimals, with 7.125 going up to 7.13.
  const Caso casos[] = {
      {{10.004, 5, 0}, 15},  {{-1, -1, -1}, -1}, {{0, -1, -1}, 0},
      {{12, -1, 3}, 15},     {{-1, 6, 2}, 8},    {{7.125, 0, 0}, 7.13},
  };
  for (const Caso& c : casos) {
    C p;
    p.Leche = c.leche;
    EXPECT_DOUBLE_EQ(p.Calcular_Leche_Total(), c.total) << c.leche[0] << " " << c.leche[1];
  }
  C cero;
  cero.Leche = {0, -1, -1};
  cero.Porcentaje[C::Grasa] = {3, -1, -1};
  // Zero milk gives zero kilos of fat, but no percentage, since there is no milk to divide by.
  EXPECT_EQ(cero.Calcular_Kilos_Total(C::Grasa), 0);
  EXPECT_EQ(cero.Calcular_Porcentaje(C::Grasa), -1);
  EXPECT_EQ(Produccion_Texto::Texto_Valor(0), QStringLiteral("0"));
  EXPECT_EQ(Produccion_Texto::Texto_Valor(-1), QString());
  EXPECT_EQ(Produccion_Texto::Texto_Valor(-3), QString());
}

}  // namespace
