/*
 * Checks how the chart settings and the last open page of the animal card travel to and from the
 * settings store. Loading starts from the defaults and replaces them with the stored texts that
 * can be read; saving writes the whole set. The tests share one real section of the store, which
 * the fixture empties before and after each of them.
 */
#include <gtest/gtest.h>

#include "common/platform/settings_store.h"
#include "corvanel/herd/animalcard/ajustes_grafico.h"

namespace {

const QString kSeccion = QString::fromLatin1(Config_Ficha::kSeccion);

class AjustesGrafico : public ::testing::Test {
 protected:
  void SetUp() override { vb::DeleteSetting(kSeccion); }
  void TearDown() override { vb::DeleteSetting(kSeccion); }
};

// Compares through the same member tables that name the stored keys, so a field absent from both
// tables is not compared.
bool Iguales(const Ajustes_Grafico& a, const Ajustes_Grafico& b) {
  for (const auto& c : Config_Ficha::Claves_Interruptores)
    if (a.*c.miembro != b.*c.miembro) return false;
  for (const auto& c : Config_Ficha::Claves_Colores)
    if (a.*c.miembro != b.*c.miembro) return false;
  return true;
}

TEST_F(AjustesGrafico, EmptyStoreGivesTheDefaultsAndWritesNothing) {
  Ajustes_Grafico a;
  // Two fields are set away from their defaults first, to show that loading overwrites what the
  // caller had.
  a.GraficarProduccion = false;
  a.ColorFondo = 1;
  Config_Ficha::Cargar_Ajustes_Grafico(a);
  EXPECT_TRUE(Iguales(a, Ajustes_Grafico_Predeterminados()));
  EXPECT_EQ(a.ColorFondo, 14744800);
  EXPECT_TRUE(vb::GetAllSettings(kSeccion).isEmpty());
}

TEST_F(AjustesGrafico, StoredValuesReadByTheirKind) {
  const struct {
    const char* clave;
    const char* texto;
    bool esperado;
  } casos[] = {{"GraficarLeche1Ord", "1", true},   {"GraficarLeche2Ord", "-1", true},
               {"GraficarProduccion", "0", false}, {"GraficarEventos", "basura", true},
               {"GraficarSombraEnLactanciasAnteriores", "", true}};
  for (const auto& c : casos) vb::SaveSetting(kSeccion, QString::fromLatin1(c.clave), QString::fromLatin1(c.texto));
  // A colour is read as a decimal number up to 16777215 (0xFFFFFF). "255" is taken; "rojo" is no
  // number and 16777216 is one too high, so those two fall back to their own defaults.
  vb::SaveSetting(kSeccion, QStringLiteral("ColorFondo"), QStringLiteral("255"));
  vb::SaveSetting(kSeccion, QStringLiteral("ColorLeche1Ord"), QStringLiteral("rojo"));
  vb::SaveSetting(kSeccion, QStringLiteral("ColorLeche2Ord"), QStringLiteral("16777216"));
  Ajustes_Grafico a;
  Config_Ficha::Cargar_Ajustes_Grafico(a);
  EXPECT_TRUE(a.GraficarLeche1Ord);
  EXPECT_TRUE(a.GraficarLeche2Ord);
  EXPECT_FALSE(a.GraficarProduccion);
  EXPECT_TRUE(a.GraficarEventos);  // unreadable: the default
  EXPECT_TRUE(a.GraficarSombraEnLactanciasAnteriores);
  EXPECT_EQ(a.ColorFondo, 255);
  EXPECT_EQ(a.ColorLeche1Ord, 16744448);
  EXPECT_EQ(a.ColorLeche2Ord, 4227327);
}

TEST_F(AjustesGrafico, SavingWritesAll46KeysAndReadsBack) {
  Ajustes_Grafico a;
  a.GraficarKilosGrasa = false;
  a.GraficarLeche3Ord = true;
  a.ColorCelulasSomaticas = 123456;
  Config_Ficha::Guardar_Ajustes_Grafico(a);
  const auto guardados = vb::GetAllSettings(kSeccion);
  EXPECT_EQ(guardados.size(), 46);
  // Switches are written as 0 and -1, though reading accepts 1 as true as well.
  EXPECT_EQ(vb::GetSetting(kSeccion, QStringLiteral("GraficarKilosGrasa")), QStringLiteral("0"));
  EXPECT_EQ(vb::GetSetting(kSeccion, QStringLiteral("GraficarLeche3Ord")), QStringLiteral("-1"));
  EXPECT_EQ(vb::GetSetting(kSeccion, QStringLiteral("ColorCelulasSomaticas")), QStringLiteral("123456"));
  Ajustes_Grafico b;
  Config_Ficha::Cargar_Ajustes_Grafico(b);
  EXPECT_TRUE(Iguales(a, b));
}

TEST_F(AjustesGrafico, PageKeyRoundTripsAndDefaultsToZero) {
  EXPECT_EQ(Config_Ficha::Leer_Pagina_Guardada(), 0);
  Config_Ficha::Guardar_Pagina(3);
  EXPECT_EQ(vb::GetSetting(kSeccion, QStringLiteral("frmFicha.sst1.tab")), QStringLiteral("3"));
  EXPECT_EQ(Config_Ficha::Leer_Pagina_Guardada(), 3);
  // A page text that is not a number reads as page 0, like a missing key.
  vb::SaveSetting(kSeccion, QStringLiteral("frmFicha.sst1.tab"), QStringLiteral("x"));
  EXPECT_EQ(Config_Ficha::Leer_Pagina_Guardada(), 0);
}

}  // namespace
