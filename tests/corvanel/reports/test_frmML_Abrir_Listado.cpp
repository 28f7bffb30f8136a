// The report-opening dialog: depths by name or number, the layout of each
// time mode, Ver's state from the selection and the dates, and the
// acceptance without a window when the working mode leaves no choice.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDate>
#include <QLabel>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <functional>

#include "common/controls/command_button.h"
#include "common/controls/ingreso_fecha.h"
#include "common/platform/vb_datetime.h"
#include "common/platform/vb_format.h"
#include "corvanel/base/configuracion.h"
#include "corvanel/registry/Seleccion_Tambo.h"
#include "corvanel/reports/frmML_Abrir_Listado.h"
#include "tests/corvanel/registry/seleccion_prueba.h"

namespace {

using Abrir_Listado::Disposicion_Modo;

// A name is found only letter for letter: another case, the singular or an empty text gives -1,
// which is no depth, since 0 already means all entities.
TEST(AbrirListadoCalculos, DepthNamesCountOnlyWithTheirExactCase) {
  struct Caso {
    const char* nombre;
    int numero;
  };
  for (const Caso& c : {Caso{"Todas las entidades", 0}, Caso{"Tambos", 4}, Caso{"Compras Semen", 9},
                        Caso{"Servicios", 10}, Caso{"tambos", -1}, Caso{"TAMBOS", -1}, Caso{"Tambo", -1}, Caso{"", -1}})
    EXPECT_EQ(Abrir_Listado::Numero_Profundidad(QString::fromUtf8(c.nombre)), c.numero) << c.nombre;
}

// Goes through the 44 pairs of working mode and depth. Three leave nothing to choose: mode 2 with
// depth 1, mode 3 with depth 2 and mode 4 with depth 4. Mode 1 has none.
TEST(AbrirListadoCalculos, OnlyTheWorkingModesOwnDepthLeavesNoChoice) {
  for (qint16 modo = 1; modo <= 4; ++modo)
    for (qint16 profundidad = 0; profundidad <= 10; ++profundidad)
      EXPECT_EQ(Abrir_Listado::Sin_Eleccion(modo, profundidad),
                (modo == 2 && profundidad == 1) || (modo == 3 && profundidad == 2) || (modo == 4 && profundidad == 4))
          << modo << " " << profundidad;
}

// The time mode decides the status text, which date fields show, their labels and whether the
// first starts at today. Mode 2 and 3 leave the first date for the user to fill in.
TEST(AbrirListadoCalculos, EachTimeModeHasItsTextAndDateFields) {
  // A fixed day above 12 makes the order of day and month plain in the expected text.
  const vb::Date hoy = vb::Date::FromQDate(QDate(2026, 12, 14));
  struct Caso {
    int modo;
    const char* estado;
    bool fecha1, hoy1, fecha2;
    const char* rotulo1;
  };
  for (const Caso& c :
       {Caso{1, "Datos considerados en la fecha ingresada", true, true, false, "&Fecha de consulta:"},
        Caso{2, "Datos considerados desde la fecha ingresada hasta la actualidad", true, false, false, "&Desde la fecha:"},
        Caso{3, "Datos considerados desde una fecha hasta otra (ambas inclusive)", true, false, true, "&Desde la fecha:"},
        Caso{4, "Datos considerados en ", true, true, false, "&Fecha de consulta:"}}) {
    const Abrir_Listado::Disposicion d = Disposicion_Modo(c.modo, hoy);
    EXPECT_TRUE(d.cambiarEstado);
    EXPECT_EQ(d.estado, QString::fromUtf8(c.estado));
    EXPECT_EQ(d.fecha1, c.fecha1);
    EXPECT_EQ(d.hoy1, c.hoy1);
    EXPECT_EQ(d.fecha2, c.fecha2);
    EXPECT_EQ(d.rotulo1, QString::fromUtf8(c.rotulo1));
  }
  EXPECT_EQ(Disposicion_Modo(3, hoy).rotulo2, QStringLiteral("&Hasta la fecha:"));
  EXPECT_EQ(Disposicion_Modo(0, hoy).estado, QStringLiteral("Datos considerados a la fecha actual (14/12/2026)"));
  EXPECT_FALSE(Disposicion_Modo(0, hoy).fecha1);
  // An unknown mode such as 5 leaves the status text as it was.
  EXPECT_FALSE(Disposicion_Modo(5, hoy).cambiarEstado);
  EXPECT_FALSE(Disposicion_Modo(-1, hoy).fecha1);
}

// Runs the dialog on a registry with a current farm. Since exec blocks, the steps of a test are
// passed to Mostrar and run from a timer inside the dialog's event loop.
class AbrirListado : public prueba_registro::Registro {
 protected:
  void SetUp() override {
    Registro::SetUp();
    Tambo_Corriente();
  }

  // Shows the dialog modally; `respuesta` runs once it is up (it must end
  // the show). Whether it came on screen.
  static bool Mostrar(frmML_Abrir_Listado& d, const std::function<void()>& respuesta) {
    bool visto = false;
    QTimer::singleShot(0, [&] {
      // When the dialog accepted itself without a window there is nothing to answer, and the
      // result stays false.
      if (QApplication::activeModalWidget() != &d) return;
      visto = true;
      respuesta();
    });
    d.exec();
    // If exec returned at once the timer has not fired yet. It must do so here, while the local
    // variables it refers to still exist.
    QApplication::processEvents();
    return visto;
  }
};

// The depth may be given as a name, a number or a number in a text; with mode 4 and today's data
// the three lead to the same farm, accepted at once.
TEST_F(AbrirListado, OneFarmAtTodayIsAcceptedWithoutAWindow) {
  Usar_Programa_Para = 4;
  for (const QVariant& profundidad : {QVariant(QStringLiteral("Tambos")), QVariant(4), QVariant(QStringLiteral("4"))}) {
    frmML_Abrir_Listado d;
    d.setModoTiempo(0);
    d.setSuministroDatos(profundidad);
    // Should a window appear after all, cancelling it ends exec, so the test fails instead of
    // hanging.
    const bool visto = Mostrar(d, [&] { d.cmdCancelar_Click(); });
    EXPECT_FALSE(visto) << profundidad.toString().toStdString();
    EXPECT_TRUE(d.Aceptado);
    EXPECT_EQ(d.Seleccion->N_Tambo(), 1);
    EXPECT_EQ(d.Seleccion->Suministro(), 4);
  }
}

// A depth that is not recognised changes nothing: before a good one there is still no value, and
// after "4" the 4 remains. A name is kept as its number, while a number given as text stays text.
TEST_F(AbrirListado, DepthNamesInAnotherCaseAreIgnored) {
  frmML_Abrir_Listado d;
  d.setSuministroDatos(QStringLiteral("tambos"));
  EXPECT_FALSE(d.SuministroDatos().isValid());
  EXPECT_EQ(d.Seleccion->Suministro(), 0);
  d.setSuministroDatos(QStringLiteral("4"));
  EXPECT_EQ(d.SuministroDatos(), QVariant(QStringLiteral("4")));  // kept as given
  d.setSuministroDatos(QStringLiteral("Tambo"));
  EXPECT_EQ(d.SuministroDatos(), QVariant(QStringLiteral("4")));
  EXPECT_EQ(d.Seleccion->Suministro(), 4);
  d.setSuministroDatos(QStringLiteral("Productores"));
  EXPECT_EQ(d.SuministroDatos().toInt(), 2);
  EXPECT_EQ(d.Seleccion->Suministro(), 2);
}

// Ver is checked again after each change of either date, and both must be valid for it to be
// enabled. The order of the two dates is not checked.
TEST_F(AbrirListado, TwoDatesKeepVerDisabledUntilBothAreValid) {
  Usar_Programa_Para = 4;  // no automatic acceptance but at today
  frmML_Abrir_Listado d;
  d.setModoTiempo(3);
  d.setSuministroDatos(QStringLiteral("Tambos"));
  const bool visto = Mostrar(d, [&] {
    EXPECT_EQ(d.Barra_Estado->currentMessage(),
              QStringLiteral("Datos considerados desde una fecha hasta otra (ambas inclusive)"));
    EXPECT_EQ(d.lblFecha1->text(), QStringLiteral("&Desde la fecha:"));
    EXPECT_EQ(d.lblFecha2->text(), QStringLiteral("&Hasta la fecha:"));
    EXPECT_TRUE(d.ifeFecha->isVisible() && d.ifeFecha_Hasta->isVisible());
    EXPECT_FALSE(d.ifeFecha->Fecha_Válida());
    // The end date starts at today and the start date empty, so it is the start that holds Ver
    // back.
    EXPECT_EQ(d.ifeFecha_Hasta->Fecha(), vb::Today());
    EXPECT_FALSE(d.cmdVer->isEnabled());
    // A day and month without the year is not yet a date.
    d.ifeFecha->setText(QStringLiteral("01/01"));
    EXPECT_FALSE(d.cmdVer->isEnabled());
    // A start after the end is accepted.
    d.ifeFecha->setFecha(vb::Date::FromQDate(vb::Today().toQDate().addDays(30)));
    EXPECT_TRUE(d.cmdVer->isEnabled());
    // February has no 31st, so Ver goes off again until a real day is entered.
    d.ifeFecha_Hasta->setText(QStringLiteral("31/02/26"));
    EXPECT_FALSE(d.cmdVer->isEnabled());
    d.ifeFecha_Hasta->setText(QStringLiteral("28/02/26"));
    EXPECT_TRUE(d.cmdVer->isEnabled());
    EXPECT_FALSE(d.cmdImprimir->isVisible());
    EXPECT_FALSE(d.Paletas->isTabVisible(1));
    d.cmdVer_Click();
  });
  EXPECT_TRUE(visto);
  EXPECT_TRUE(d.Aceptado);
  EXPECT_FALSE(d.isVisible());
  // The dates can still be read after the dialog has closed, which is when the caller needs them.
  EXPECT_EQ(d.ifeFecha_Hasta->Text(), QStringLiteral("28/02/26"));
}

TEST_F(AbrirListado, VerFollowsTheSelectionAndTheFirstDate) {
  struct Caso {
    int modo;
    bool ver;  // Ver's state at activation
  };
  // Mode 0 needs no date, mode 1 starts with today's, and mode 2 waits for a start date, so just
  // the last opens with Ver disabled.
  for (const Caso& c : {Caso{0, true}, Caso{1, true}, Caso{2, false}}) {
    frmML_Abrir_Listado d;
    d.setModoTiempo(c.modo);
    d.setSuministroDatos(QStringLiteral("Tambos"));
    // Starts at the opposite of what is expected, so the check fails if the steps below did not
    // run.
    bool ver = !c.ver;
    const bool visto = Mostrar(d, [&] {
      ver = d.cmdVer->isEnabled();
      EXPECT_EQ(d.ifeFecha->isVisible(), c.modo != 0);
      EXPECT_FALSE(d.ifeFecha_Hasta->isVisible());
      d.cmdCancelar_Click();
    });
    EXPECT_TRUE(visto) << c.modo;
    EXPECT_EQ(ver, c.ver) << c.modo;
    EXPECT_FALSE(d.Aceptado);
  }
}

// Closing the window by its box has the same outcome as cancelling: Aceptado stays false.
TEST_F(AbrirListado, TheCloseBoxLeavesItNotAccepted) {
  frmML_Abrir_Listado d;
  d.setSuministroDatos(QStringLiteral("Tambos"));
  EXPECT_TRUE(Mostrar(d, [&] { d.close(); }));
  EXPECT_FALSE(d.Aceptado);
}

}  // namespace
