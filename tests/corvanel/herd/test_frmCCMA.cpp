// The settings window of manual animal entry: defaults, the close-up of the
// left column without RC and HBA numbers, the dependency rules, Cancel and
// what Aceptar writes to the settings store.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>

#include "common/controls/medidas_twips.h"
#include "common/platform/settings_store.h"
#include "common/util/globales.h"
#include "corvanel/herd/carga_animales.h"
#include "corvanel/herd/frmCCMA.h"
#include "test_support.h"

namespace {

// Each test builds frmCCMA over the settings section kSeccion and drives it by key name: setValor
// and Valor change and read a box, cmdAceptar_Click and cmdCancelar_Click end the window. The
// constructor reads the globals Usar_RC and Usar_HBA and the stored keys, so a test sets both
// before it creates the window. What was written is then checked in the store itself through Clave
// and vb::GetAllSettings. The store and the two globals outlive a test, which is why the fixture
// clears and restores them.
const QString& kSeccion = carga_animales::kSeccion_Config;

class CCMA : public ::testing::Test {
 protected:
  // Without stored keys the constructor falls back on its defaults, which the tests count on.
  void SetUp() override { vb::DeleteSetting(kSeccion); }
  void TearDown() override {
    // The globals are shared by the whole test program; left false they would hide the RC and HBA
    // boxes in later tests.
    Usar_RC = Usar_HBA = true;
    vb::DeleteSetting(kSeccion);
  }
  // The default "(falta)" tells a key that was not written from one stored as "0".
  static QString Clave(const QString& clave) { return vb::GetSetting(kSeccion, clave, QStringLiteral("(falta)")); }
};

TEST_F(CCMA, FirstStartAsksTheUsualFields) {
  frmCCMA f(false);
  // Check boxes give 0, 1 or, for RP and Fecha_Nacimiento, 2; the chosen option button gives -1,
  // as Prod_Lactancia does here.
  const std::map<QString, int> valores{
      {"RP", 2},        {"Fecha_Nacimiento", 2}, {"Nombre", 1},          {"Raza", 1},           {"Categoria", 1},
      {"RC", 1},        {"RC_Modi", 0},          {"HBA", 0},             {"RC_Madre", 1},       {"HBA_Madre", 0},
      {"RP_Madre", 0},  {"HBA_Padre", 1},        {"RP_Padre", 0},        {"Origen", 0},         {"Cantidad_Partos", 0},
      {"Produccion", 0}, {"Prod_Lactancia", -1}, {"Prod_Vitalicia", 0},  {"AutoFechaNacimiento", 0},
      {"Autoincremento", 1}, {"Conservar_Valores_Raza", 1}, {"Conservar_Valores_Gral", 1}, {"Avisar", 0}};
  for (const auto& [nombre, valor] : valores) EXPECT_EQ(f.Valor(nombre), valor) << nombre.toStdString();
  // Produccion depends on Cantidad_Partos, which starts at 0, so it and its options start
  // disabled.
  EXPECT_FALSE(f.Casilla("Produccion")->isEnabled());
  EXPECT_FALSE(f.Prod_Lactancia->isEnabled());
  EXPECT_FALSE(f.Casilla("AutoFechaNacimiento")->isHidden());
  EXPECT_FALSE(f.Casilla("AutoFechaNacimiento")->isEnabled());
}

TEST_F(CCMA, WithoutRcAndHbaTheColumnClosesUpAndAceptarWritesThemZero) {
  Usar_RC = Usar_HBA = false;
  // A stored "1" must lose against Usar_RC = false, both in the box and in what Aceptar writes.
  vb::SaveSetting(kSeccion, "RC", "1");
  frmCCMA f(false);
  using Medidas_Twips::Top;
  // The three boxes stand 360 twips apart (2280, 2640, 3000). The tolerance of 15 twips is one
  // pixel at 96 dpi, the rounding of a position to whole pixels.
  EXPECT_NEAR(Top(f.Casilla("RP_Madre")), 2280, 15);
  EXPECT_NEAR(Top(f.Casilla("RP_Padre")), 2640, 15);
  EXPECT_NEAR(Top(f.Casilla("Origen")), 3000, 15);
  EXPECT_EQ(f.Casilla("Conservar_Valores_Raza")->text(), QStringLiteral("Conservar valores de &selección de raza"));
  for (const char* c : {"RC", "RC_Modi", "RC_Madre", "Categoria", "HBA", "HBA_Madre", "HBA_Padre"}) {
    EXPECT_TRUE(f.Casilla(c)->isHidden()) << c;
    EXPECT_EQ(f.Valor(c), 0) << c;
  }
  f.cmdAceptar_Click();
  EXPECT_TRUE(f.isHidden());
  for (const char* c : {"RC", "RC_Modi", "RC_Madre", "Categoria", "HBA", "HBA_Madre", "HBA_Padre"})
    EXPECT_EQ(Clave(c), "0") << c;
  // One key fewer than the 23 values the first test reads.
  EXPECT_EQ(vb::GetAllSettings(kSeccion).size(), 22);
  EXPECT_EQ(Clave("RP"), "2");
  EXPECT_EQ(Clave("Prod_Lactancia"), "-1");
  EXPECT_EQ(Clave("Conservar_Valores_Gral"), "1");
}

TEST_F(CCMA, StoredValuesAreReadInTheirOrder) {
  vb::SaveSetting(kSeccion, "Raza", "0");
  vb::SaveSetting(kSeccion, "Categoria", "1");
  vb::SaveSetting(kSeccion, "Cantidad_Partos", "1");
  vb::SaveSetting(kSeccion, "Produccion", "1");
  // The two production options share this key: "0" in Prod_Lactancia selects Prod_Vitalicia.
  vb::SaveSetting(kSeccion, "Prod_Lactancia", "0");
  frmCCMA f(false);
  // A breed not asked disables the category before its key is read into it.
  EXPECT_EQ(f.Valor("Categoria"), 1);
  EXPECT_FALSE(f.Casilla("Categoria")->isEnabled());
  EXPECT_TRUE(f.Casilla("Produccion")->isEnabled());
  EXPECT_EQ(f.Valor("Produccion"), 1);
  EXPECT_TRUE(f.Prod_Vitalicia->isChecked());
  EXPECT_TRUE(f.Prod_Vitalicia->isEnabled());
}

TEST_F(CCMA, DependentBoxesKeepTheirValueWhileOff) {
  frmCCMA f(false);
  f.show();
  f.setValor("Cantidad_Partos", 1);
  f.setValor("Produccion", 1);
  f.setValor("Cantidad_Partos", 0);
  // Valor gives 0 for a disabled box, yet the 1 set before is kept underneath and comes back once
  // Cantidad_Partos is 1 again.
  EXPECT_EQ(f.Valor("Produccion"), 0);
  EXPECT_FALSE(f.Casilla("Produccion")->isEnabled());
  EXPECT_FALSE(f.Casilla("AutoFechaNacimiento")->isEnabled());
  f.setValor("Cantidad_Partos", 1);
  EXPECT_EQ(f.Valor("Produccion"), 1);

  // HBA and RC are never asked together.
  f.setValor("RC_Modi", 1);
  f.setValor("HBA", 1);
  EXPECT_EQ(f.Valor("RC"), 0);
  EXPECT_EQ(f.Valor("RC_Modi"), 0);
  EXPECT_FALSE(f.Casilla("RC_Modi")->isEnabled());
  f.setValor("RC", 1);
  EXPECT_EQ(f.Valor("RC_Modi"), 1);
  EXPECT_EQ(f.Valor("HBA"), 0);
  f.setValor("HBA_Madre", 1);
  EXPECT_EQ(f.Valor("RC_Madre"), 0);

  // The rule runs on a change only: the stored "1" of a first start left it on.
  f.setValor("Conservar_Valores_Gral", 0);
  // Setting 0 first makes the next 1 a real change, and that change disables the breed box.
  EXPECT_TRUE(f.Casilla("Conservar_Valores_Raza")->isEnabled());
  f.setValor("Conservar_Valores_Gral", 1);
  EXPECT_FALSE(f.Casilla("Conservar_Valores_Raza")->isEnabled());
}

TEST_F(CCMA, CancelPutsBackWhatActivationRemembered) {
  frmCCMA f(false);
  // Showing the window comes before the edits, so that Cancel has the values from before them to
  // go back to.
  f.show();
  f.setValor("Nombre", 0);
  f.setValor("Origen", 1);
  f.setValor("Avisar", 1);
  f.setValor("Cantidad_Partos", 1);
  f.setValor("Produccion", 1);
  f.setValor("Prod_Vitalicia", -1);
  f.cmdCancelar_Click();
  EXPECT_TRUE(f.isHidden());
  EXPECT_EQ(f.Valor("Nombre"), 1);
  EXPECT_EQ(f.Valor("Origen"), 0);
  EXPECT_EQ(f.Valor("Avisar"), 0);
  EXPECT_EQ(f.Valor("Cantidad_Partos"), 0);
  EXPECT_EQ(f.Valor("Produccion"), 0);
  EXPECT_TRUE(f.Prod_Lactancia->isChecked());
  // Cancel restores the boxes without writing, so the section stays as empty as SetUp left it.
  EXPECT_TRUE(vb::GetAllSettings(kSeccion).isEmpty());
}

TEST_F(CCMA, WhileAnAnimalIsModifiedNothingIsReadOrWritten) {
  vb::SaveSetting(kSeccion, "Nombre", "0");
  // With true the stored "0" of Nombre is ignored and the default 1 stands; Aceptar then leaves
  // the one seeded key alone.
  frmCCMA f(true);
  EXPECT_EQ(f.Valor("Nombre"), 1);
  f.setValor("Avisar", 1);
  f.cmdAceptar_Click();
  EXPECT_EQ(vb::GetAllSettings(kSeccion).size(), 1);
  EXPECT_EQ(Clave("Avisar"), "(falta)");
}

}  // namespace
