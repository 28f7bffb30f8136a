// The settings window of production entry and the somatic-cell grade table.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

#include "common/controls/command_button.h"
#include "common/controls/flex_grid.h"
#include "common/platform/settings_store.h"
#include "corvanel/milkrecording/configuracion_carga_produccion.h"
#include "corvanel/milkrecording/frmConfig_Carga_Prod.h"
#include "corvanel/milkrecording/frmTabla_Cel_Som.h"

namespace {

// Runs the settings window and the grade table in memory, without showing them: the tests click
// the option buttons and then read the result from their own variables and from the settings
// store. The window receives modo, color and eventos in its constructor and changes them when it
// is accepted, so those variables must outlive it. Every test shares one section of the store,
// which the fixture deletes before and after each.
const QString kSeccion = QString::fromLatin1(Config_Carga_Produccion::kSeccion);

class ConfigCargaProd : public ::testing::Test {
 protected:
  // Deleted here too, so that values left by a run that broke off are not read as this test's; the
  // cancel test needs its key to be missing.
  void SetUp() override { vb::DeleteSetting(kSeccion); }
  void TearDown() override { vb::DeleteSetting(kSeccion); }
};

TEST_F(ConfigCargaProd, TheTableListsThirtyThreeGrades) {
  frmTabla_Cel_Som t;
  const controls::FlexGrid& g = *t.Grilla_Tabla_Cel_Som;
  // A heading row and 33 grades. The assertion stops the test before it reads cells past the end.
  ASSERT_EQ(g.Rows(), 34);
  EXPECT_EQ(g.TextMatrix(0, 0), QStringLiteral("Valor"));
  EXPECT_EQ(g.TextMatrix(0, 1), QStringLiteral("Recuento"));
  EXPECT_EQ(g.TextMatrix(1, 0), QStringLiteral("3"));
  EXPECT_EQ(g.TextMatrix(1, 1), QStringLiteral("140000"));
  EXPECT_EQ(g.TextMatrix(8, 1), QStringLiteral("380000"));
  EXPECT_EQ(g.TextMatrix(33, 0), QStringLiteral("35"));
  EXPECT_EQ(g.TextMatrix(33, 1), QStringLiteral("2280000"));
  EXPECT_EQ(t.windowTitle(), QStringLiteral("Tabla de conversión de valores"));
}

TEST_F(ConfigCargaProd, ShowsTheWindowsSettingsAndAceptarWritesThem) {
  qint16 modo = 1, color = 1;
  bool eventos = true;
  vb::SaveSetting(kSeccion, "Color_Columna", "2");  // the window's settings are shown, not the store's
  frmConfig_Carga_Prod f(modo, color, eventos);
  EXPECT_TRUE(f.optCel2->isChecked());
  EXPECT_TRUE(f.cmdVer_Tabla->isEnabled());
  EXPECT_TRUE(f.opt2->isChecked());
  EXPECT_TRUE(f.chkPermitir_Cargar_Eventos->isChecked());
  f.optCel1->click();
  EXPECT_FALSE(f.cmdVer_Tabla->isEnabled());
  // The options count from 0: colour 1 came in as opt2, so opt3 gives 2.
  f.opt3->click();
  f.chkPermitir_Cargar_Eventos->setChecked(false);
  f.cmdAceptar_Click();
  EXPECT_EQ(modo, 0);
  EXPECT_EQ(color, 2);
  EXPECT_FALSE(eventos);
  EXPECT_EQ(vb::GetSetting(kSeccion, "Modo_Carga_Cel_Som"), "0");
  EXPECT_EQ(vb::GetSetting(kSeccion, "Color_Columna"), "2");
  EXPECT_EQ(vb::GetSetting(kSeccion, "Permitir_Cargar_Eventos"), "0");
}

TEST_F(ConfigCargaProd, CancelChangesNothingAndAnOddColourSelectsNoOption) {
  qint16 modo = 0, color = 7;
  bool eventos = false;
  frmConfig_Carga_Prod f(modo, color, eventos);
  EXPECT_FALSE(f.opt1->isChecked() || f.opt2->isChecked() || f.opt3->isChecked());
  EXPECT_FALSE(f.cmdVer_Tabla->isEnabled());
  f.optCel2->click();
  f.cmdCancelar->Click();
  EXPECT_EQ(modo, 0);
  EXPECT_EQ(color, 7);
  // The default comes back only for a missing key, so this shows that cancelling wrote nothing.
  EXPECT_EQ(vb::GetSetting(kSeccion, "Modo_Carga_Cel_Som", "(falta)"), "(falta)");
}

TEST_F(ConfigCargaProd, ASampleBoxPassesTheFocusToItsOption) {
  qint16 modo = 1, color = 0;
  bool eventos = true;
  frmConfig_Carga_Prod f(modo, color, eventos);
  QFocusEvent foco(QEvent::FocusIn, Qt::TabFocusReason);
  // The event is sent straight to the box, so the window need not be shown or active. First index
  // 2 belongs to the third option, opt3.
  QApplication::sendEvent(f.txtIng[2][1], &foco);
  EXPECT_TRUE(f.opt3->isChecked());
  EXPECT_EQ(f.txtIng[1][0]->palette().color(QPalette::Base), QColor(0xFF, 0xFF, 0xF0));
}

}  // namespace

namespace {

// For looking at the windows on a display: written to $CORVANEL_CAPTURAS.
TEST_F(ConfigCargaProd, DISABLED_Show) {
  const QString carpeta = qEnvironmentVariable("CORVANEL_CAPTURAS", QStringLiteral("/tmp"));
  const auto captura = [&](QWidget& w, const char* nombre) {
    w.show();
    // Keeps the event loop running so that the window is painted before it is grabbed.
    QTest::qWait(800);
    w.grab().save(carpeta + QStringLiteral("/") + QString::fromLatin1(nombre) + QStringLiteral(".png"));
  };
  qint16 modo = 1, color = 2;
  bool eventos = true;
  frmConfig_Carga_Prod f(modo, color, eventos);
  captura(f, "frmConfig_Carga_Prod");
  frmTabla_Cel_Som t;
  captura(t, "frmTabla_Cel_Som");
}

}  // namespace
