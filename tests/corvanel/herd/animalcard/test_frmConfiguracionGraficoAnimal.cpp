/*
 * Checks the chart settings dialog and the legend of event icons. The dialog shows a set of
 * settings in check boxes and colour labels, keeps the boxes consistent as they change, and gives
 * the set back through Leer_Ajustes; uAceptado tells the caller whether OK went through. Its row
 * layout is a separate calculation, tested with numbers alone. Message boxes and colour dialogs
 * are answered by a script that must be in scope while the click runs.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QTabWidget>
#include <QTest>

#include "common/controls/command_button.h"
#include "common/controls/kvlabel.h"
#include "common/platform/dialogs.h"
#include "corvanel/herd/animalcard/frmConfiguracionGraficoAnimal.h"
#include "corvanel/herd/animalcard/frmReferenciasGraficoAnimal.h"
#include "corvanel/herd/animalcard/iconos_eventos.h"
#include "test_support.h"

namespace {

using Dialogo = frmConfiguracionGraficoAnimal;

QCheckBox* Chk(const Dialogo& d, const char* nombre) { return d.Casilla(QString::fromLatin1(nombre)); }

TEST(ConfiguracionGrafico, RowLayoutByFarm) {
  const struct {
    qint32 ordenes;
    bool grasa, proteinas, lactosa, celulas;
    std::array<qint32, 12> tops;
    // A top of -1 means the row is not shown. Shown rows close up: the two rows of a pair are 270
    // apart and the next pair starts 360 lower, as in 1650, 1920, 2280. The line lies 420 below
    // the last shown row, for example 3540 + 420 = 3960 and 1110 + 420 = 1530.
    qint32 linea;
  } casos[] = {
      {3, true, true, true, true, {0, 0, 0, 1020, 1290, 1650, 1920, 2280, 2550, 2910, 3180, 3540}, 3960},
      {1, true, false, false, false, {0, 0, -1, -1, -1, 840, 1110, -1, -1, -1, -1, -1}, 1530},
      {2, false, false, false, false, {0, 0, 0, 1020, -1, -1, -1, -1, -1, -1, -1, -1}, 1440},
      {7, false, false, false, true, {0, 0, 0, -1, -1, -1, -1, -1, -1, -1, -1, 1110}, 1530},
  };
  for (const auto& c : casos) {
    const Filas_Configuracion f = Dialogo::Disposicion_Filas(c.ordenes, c.grasa, c.proteinas, c.lactosa, c.celulas);
    EXPECT_EQ(f.Top, c.tops) << c.ordenes;
    EXPECT_EQ(f.Linea, c.linea) << c.ordenes;
    EXPECT_EQ(f.Un_Ordenie, c.ordenes == 1);
  }
}

TEST(ConfiguracionGrafico, ShowsTheDefaultsAndReadsThemBack) {
  Dialogo d(true);
  EXPECT_FALSE(d.uAceptado);
  const Ajustes_Grafico a = d.Leer_Ajustes();
  EXPECT_TRUE(a.GraficarKilosLecheTotal);
  EXPECT_FALSE(a.GraficarLeche1Ord);
  EXPECT_EQ(a.ColorFondo, 14744800);
  EXPECT_EQ(Chk(d, "chkEtiquetasKilosLecheTotal")->text(), QStringLiteral("Si"));
  EXPECT_EQ(Chk(d, "chkEtiquetasLeche1Ord")->text(), QStringLiteral("No"));
  // The colour label of a single milking is disabled while its box is unchecked; the other
  // variables differ, as BoxRules shows for lactose.
  EXPECT_FALSE(d.Etiqueta_Color(QStringLiteral("lblColorLeche1Ord"))->isEnabled());
  EXPECT_TRUE(d.chkPredeterminar->isChecked());
}

TEST(ConfiguracionGrafico, BoxRules) {
  Dialogo d(true);
  // The three milking boxes move together: checking one checks the other two and enables their
  // colour buttons.
  Chk(d, "chkLeche2Ord")->setChecked(true);
  EXPECT_TRUE(Chk(d, "chkLeche1Ord")->isChecked());
  EXPECT_TRUE(Chk(d, "chkLeche3Ord")->isChecked());
  EXPECT_TRUE(d.Boton_Color(QStringLiteral("cmdSeleccionarColorLeche3Ord"))->isEnabled());

  Chk(d, "chkEventos")->setChecked(false);
  // Events and production cannot both be off. Unchecking the second of them checks the first
  // again, in both directions, and the production boxes are disabled while production is off.
  Chk(d, "chkProduccion")->setChecked(false);
  EXPECT_TRUE(Chk(d, "chkEventos")->isChecked());
  EXPECT_FALSE(Chk(d, "chkKilosGrasa")->isEnabled());
  EXPECT_FALSE(Chk(d, "chkProduccionComoCurva")->isEnabled());
  Chk(d, "chkEventos")->setChecked(false);
  EXPECT_TRUE(Chk(d, "chkProduccion")->isChecked());
  EXPECT_TRUE(d.Etiqueta_Color(QStringLiteral("lblColorKilosLactosa"))->isEnabled());  // unchecked variable too

  Chk(d, "chkSoloAPartirUltimoParto")->setChecked(true);
  EXPECT_FALSE(Chk(d, "chkSombraEnLactanciasAnteriores")->isEnabled());
  d.chkPredeterminar->setChecked(false);
  EXPECT_EQ(d.lblPredeterminar_No->BackColor(), 12632319u);
  EXPECT_EQ(d.lblPredeterminar_No->SpecialEffect(), 6);
}

TEST(ConfiguracionGrafico, OkNeedsAVariableWhileProductionIsOn) {
  Dialogo d(true);
  // The table has null entries for places without a variable, which are skipped.
  for (const char* v : Dialogo::Nombres_Variables)
    if (v) d.Casilla(QStringLiteral("chk") + QLatin1String(v))->setChecked(false);
  {
    testing_support::ScriptedDialogs dialogos;
    dialogos.Expect(platform::DialogKind::MessageBox, QStringLiteral("Debe especificar alguna variable"), vb::vbOK);
    d.cmdAceptar_Click();
  }
  EXPECT_FALSE(d.uAceptado);
  Chk(d, "chkKilosProteinas")->setChecked(true);
  // Hiding a row does not uncheck its box, so OK still finds a variable chosen.
  d.Disponer_Filas(Dialogo::Disposicion_Filas(1, false, false, false, false));  // its row hidden: still counts
  d.cmdAceptar_Click();
  EXPECT_TRUE(d.uAceptado);
}

TEST(ConfiguracionGrafico, ColourDialogAndRestoringTheDefaults) {
  Dialogo d(true);
  {
    testing_support::ScriptedDialogs dialogos;
    dialogos.Expect(platform::DialogKind::Color, QString(), vb::vbOK, 255);
    // Cancelling the second colour dialog must leave the fat colour as it was, 16512.
    dialogos.Expect(platform::DialogKind::Color, QString(), vb::vbCancel);
    d.Seleccionar_Color(QStringLiteral("Fondo"));
    d.Seleccionar_Color(QStringLiteral("KilosGrasa"));
    ASSERT_EQ(dialogos.Seen().size(), 2u);
    // The dialog is opened on the colour in use at that moment.
    EXPECT_EQ(dialogos.Seen()[0].details.value(QStringLiteral("color")).toInt(), 14744800);
  }
  EXPECT_EQ(d.Leer_Ajustes().ColorFondo, 255);
  EXPECT_EQ(d.Leer_Ajustes().ColorKilosGrasa, 16512);
  Chk(d, "chkLineasMeses")->setChecked(false);
  d.chkPredeterminar->setChecked(false);
  {
    testing_support::ScriptedDialogs dialogos;
    dialogos.Expect(platform::DialogKind::MessageBox, QStringLiteral("restaurar los valores"), vb::vbYes);
    d.Command1_Click();
  }
  EXPECT_EQ(d.Leer_Ajustes().ColorFondo, 14744800);
  EXPECT_TRUE(d.Leer_Ajustes().GraficarLineasMeses);
  // Restoring the defaults touches the settings but not the box that decides whether they are
  // stored.
  EXPECT_FALSE(d.chkPredeterminar->isChecked());
}

TEST(ConfiguracionGrafico, FarmWithoutProductionOffersTheShortForm) {
  Dialogo d(false);
  // The dialog is not shown here, so isVisible would be false for all of its controls; isHidden
  // tells which ones were hidden on purpose.
  EXPECT_TRUE(d.sst1->isHidden());
  EXPECT_FALSE(Chk(d, "chkSimulacionCurvaProduccion")->isHidden());
  EXPECT_FALSE(Chk(d, "chkSoloAPartirUltimoParto")->isHidden());
  EXPECT_TRUE(Chk(d, "chkLineasProduccion")->isHidden());
  EXPECT_TRUE(d.chkPredeterminar->isHidden());
  // The box is hidden yet checked, so accepting the short form also asks for the settings to be
  // stored.
  EXPECT_TRUE(d.chkPredeterminar->isChecked());
}

TEST(ReferenciasGrafico, ColoursFromTheChartBackgroundAndOneRowPerIcon) {
  // 14744800 is 0xE0FCE0. The text colour is its complement, 255 - 224 = 31 and 255 - 252 = 3, and
  // the background turns 224 and 252 alike into 192.
  const quint32 fondo = frmReferenciasGraficoAnimal::Color_Fondo(14744800);
  EXPECT_EQ(fondo, 0xC0C0C0u);  // (192, 192, 192)
  EXPECT_EQ(frmReferenciasGraficoAnimal::Color_Texto(14744800), 0x1F031Fu);  // (31, 3, 31)
  EXPECT_EQ(frmReferenciasGraficoAnimal::Color_Fondo(0), 0u);
  EXPECT_EQ(frmReferenciasGraficoAnimal::Color_Texto(0), 0xFFFFFFu);
  frmReferenciasGraficoAnimal r(14744800);
  ASSERT_EQ(r.Cantidad_Referencias, 28);
  std::vector<int> iconos;
  // Element 0 is no legend entry; entries run from 1 to Cantidad_Referencias. The icons are sorted
  // because the legend lists them in another order.
  for (size_t i = 1; i < r.img.size(); ++i) iconos.push_back(r.img[i]->property("Icono").toInt());
  std::sort(iconos.begin(), iconos.end());
  const std::vector<int> esperados = {1, 5, 6, 7, 8, 10, 13, 14, 15, 16, 17, 18, 19, 20,
                                      22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35};
  EXPECT_EQ(iconos, esperados);
  EXPECT_EQ(r.lbl[8]->text(), QStringLiteral("Servicio que terminó en prenez"));
  // Column 2, row 1; column 4, row 7.
  EXPECT_EQ(r.img[8]->pos(), QPoint(qRound((150 + 2230) / 15.0), qRound(200 / 15.0)));
  EXPECT_EQ(r.img[28]->pos(), QPoint(qRound((150 + 3 * 2230) / 15.0), qRound(4400 / 15.0)));
  EXPECT_EQ(r.palette().color(QPalette::Window), QColor(192, 192, 192));
}

}  // namespace

namespace {

// Shows the settings dialog and the legend for a look at them (run with a display).
TEST(ConfiguracionGrafico, DISABLED_Show) {
  // With SIN_PRODUCCION unset the variable reads as 0 and the full form is shown. ESPERA_MS,
  // likewise 0 when unset, must be given for the windows to stay open.
  Dialogo d(qEnvironmentVariableIntValue("SIN_PRODUCCION") == 0);
  d.Disponer_Filas(Dialogo::Disposicion_Filas(2, true, true, false, true));
  d.move(0, 0);
  d.show();
  frmReferenciasGraficoAnimal r(14744800);
  r.move(400, 0);
  r.show();
  QTest::qWait(qEnvironmentVariableIntValue("ESPERA_MS"));
}

}  // namespace
