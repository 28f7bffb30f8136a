/*
 * Checks the text search for bulls and the two windows where a bull or a semen tank is chosen. The
 * fixture sets up one tank and one farm, and the tests add bulls, straws and further farms to it.
 * Mostrar and exec do not return until their window closes, so the steps of a test are queued on a
 * timer beforehand and run inside the window's own event loop; one of them, or the window itself,
 * has to close it. The tank window fills its list while it is built, so the farm and tank tables
 * must be opened before it is constructed.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include "common/controls/command_button.h"
#include "common/platform/settings_store.h"
#include "common/platform/units.h"
#include "corvanel/semen/busqueda_toros.h"
#include "corvanel/semen/frmSeleccionar_Termo.h"
#include "corvanel/semen/frmSeleccionar_Toro.h"
#include "corvanel/semen/stock_semen.h"
#include "tests/corvanel/semen/semen_prueba.h"

namespace {

using Busqueda_Toros::Criterio;

class Pickers : public prueba_semen::Semen {
 protected:
  // The tables are opened only after the tank and the farm are written. A test that adds farms
  // later calls Abrir_Tambos again before it builds the tank window.
  void SetUp() override {
    Semen::SetUp();
    Termo(1, QStringLiteral("Principal"));
    Tambo_Con_Termo(1, 1);
    CL_Rutinas::Abrir_Productores();
    CL_Rutinas::Abrir_Tambos();
  }
  static QStringList Columna(QTreeWidget* lista, int c) {
    QStringList textos;
    for (int i = 0; i < lista->topLevelItemCount(); ++i) textos << lista->topLevelItem(i)->text(c);
    return textos;
  }
};

TEST_F(Pickers, TextsTooShortForTheirCriterionAreNotSearched) {
  struct Caso {
    const char* texto;
    Criterio criterio;
    bool buscable;
  };
  // Wildcards do not make up the length: "a*" has two characters but is refused for Contenga,
  // where "ab" passes. For Comience a leading wildcard is refused even with a letter after it, as
  // in "*a".
  const Caso casos[] = {{"  ", Criterio::Igual, false},    {"a*", Criterio::Contenga, false},
                        {"ab", Criterio::Contenga, true},  {"*", Criterio::Comience, false},
                        {"*a", Criterio::Comience, false}, {"a", Criterio::Comience, true},
                        {"?", Criterio::Igual, false},     {"a", Criterio::Igual, true}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.texto);
    EXPECT_EQ(Busqueda_Toros::Texto_Buscable(QString::fromLatin1(c.texto), c.criterio), c.buscable);
  }
}

TEST_F(Pickers, ANumberListsItsHBARangeFirstThenTheOtherMatchesOnce) {
  Toro(25000, QStringLiteral("7"), QStringLiteral("Primero"));
  // This bull matches twice, by its number and by the 25000 in its name, and must be listed once.
  // It is also the top of the range, as 25501 is left out.
  Toro(25500, QStringLiteral("8"), QStringLiteral("Ultimo 25000"));
  Toro(25501, QStringLiteral("9"), QStringLiteral("Fuera"));
  Toro(1000, QStringLiteral("X25000"), QStringLiteral("Por RP"));
  Toro(1001, QStringLiteral("Y"), QStringLiteral("Por nombre 25000"));
  // The map gives nicknames by bull number; they end up in column 3 of the found rows.
  const auto r = Busqueda_Toros::Buscar(QStringLiteral("25000"), Criterio::Contenga, {{1000, QStringLiteral("Apo")}});
  QStringList hbas;
  for (const auto& f : r.Filas) hbas << f.Columnas[0];
  EXPECT_EQ(hbas, (QStringList{"25000", "25500", "1000", "1001"}));
  EXPECT_EQ(r.Filas[2].Columnas[3], QStringLiteral("Apo"));
  // Padded with zeros to eight digits, numbers sort as text in their true order: 00001000 comes
  // before 00025000.
  EXPECT_EQ(r.Filas[0].Columnas[5], QStringLiteral("00025000"));
  // Four rows found leave the status empty, while none or a single one is told in words.
  EXPECT_EQ(Busqueda_Toros::Estado_Busqueda(r), QString());
  const auto bajo = Busqueda_Toros::Buscar(QStringLiteral("19999"), Criterio::Contenga, {});
  EXPECT_EQ(Busqueda_Toros::Estado_Busqueda(bajo), QStringLiteral("0 coincidencias"));
  // The text is in small letters and the name is "Fuera", so Igual does not mind the case.
  const auto uno = Busqueda_Toros::Buscar(QStringLiteral("fuera"), Criterio::Igual, {});
  EXPECT_EQ(Busqueda_Toros::Estado_Busqueda(uno), QStringLiteral("1 coincidencia"));
}

TEST_F(Pickers, TheWindowSearchesTheRegisterAndHandsBackTheChosenBull) {
  Toro(25000, QStringLiteral("7"), QStringLiteral("Primero"));
  Toro(25300, QStringLiteral("8"), QStringLiteral("Segundo"));
  Toro(1000, QStringLiteral("R-25000"), QStringLiteral("Por RP"));
  Toro(1001, QStringLiteral("Z"), QStringLiteral("Unico"));
  frmSeleccionar_Toro w;
  w.Buscar_En_Padrón = true;
  QString elegido;
  // Queued before Mostrar, as nothing after that call runs until the window has closed.
  QTimer::singleShot(0, &w, [&] {
    QTest::keyClicks(w.txtTexto_Busqueda, QStringLiteral("25000"));
    QTest::keyClick(w.txtTexto_Busqueda, Qt::Key_Return);
    EXPECT_EQ(Columna(w.List_Toros, 0), (QStringList{"25000", "25300", "1000"}));
    EXPECT_EQ(w.Estado(), QString());
    // keyClicks adds to the text already there, so the box is emptied before each new search.
    w.txtTexto_Busqueda->clear();
    QTest::keyClicks(w.txtTexto_Busqueda, QStringLiteral("nada"));
    QTest::keyClick(w.txtTexto_Busqueda, Qt::Key_Return);
    // A search without result still puts one line in the list, with the message in the name
    // column.
    EXPECT_EQ(Columna(w.List_Toros, 2), QStringList{QStringLiteral("No se encontró coincidencia")});
    EXPECT_EQ(w.Estado(), QStringLiteral("0 coincidencias"));
    w.txtTexto_Busqueda->clear();
    QTest::keyClicks(w.txtTexto_Busqueda, QStringLiteral("unico"));
    QTest::keyClick(w.txtTexto_Busqueda, Qt::Key_Return);
    EXPECT_EQ(w.Estado(), QStringLiteral("1 coincidencia"));
    // No row was picked by hand: the search has already made its single match the current one, and
    // Return on the list accepts it and closes the window.
    QTest::keyClick(w.List_Toros, Qt::Key_Return);
  });
  w.Mostrar();
  EXPECT_EQ(w.Toro_Seleccionado, QStringLiteral("1001"));
  // Shown again: nothing chosen yet; cancel hands back nothing.
  QTimer::singleShot(0, &w, [&] { w.Cancelar(); });
  w.Mostrar();
  EXPECT_EQ(w.Toro_Seleccionado, QString());
  // The place was kept in twips.
  EXPECT_FALSE(vb::GetSetting(QStringLiteral("Posiciones Pantallas"), QStringLiteral("Ancho_frmSeleccionar_Toro")).isEmpty());
}

TEST_F(Pickers, TheSearchBoxTakesCapitalsAndNoApostrophe) {
  frmSeleccionar_Toro w;
  w.No_Stock = true;
  QTimer::singleShot(0, &w, [&] {
    // The keys go in one by one, so the apostrophe is dropped as it is typed and the letters
    // around it are kept.
    QTest::keyClicks(w.txtTexto_Busqueda, QStringLiteral("ab'c"));
    EXPECT_EQ(w.txtTexto_Busqueda->text(), QStringLiteral("ABC"));
    EXPECT_TRUE(w.cmdBuscar->isEnabled());
    w.Cancelar();
  });
  w.Mostrar();
}

TEST_F(Pickers, TheStockListShowsBullsWithStrawsAndPreselectsTheAskedOne) {
  // Tank 1 holds four straws of bull 30 and none of bull 40, which therefore stays hidden until
  // the box for empty stock is ticked. Bull 40 is also missing from the register, so its name
  // column says so.
  Stock(1, 30, 4, QStringLiteral("Rayo"));
  Stock(1, 40, 0);
  Toro(30, QStringLiteral("R30"), QStringLiteral("Treinta"));
  frmSeleccionar_Toro w;
  w.HBA_Búsqueda = QStringLiteral("30");
  QTimer::singleShot(0, &w, [&] {
    EXPECT_EQ(Columna(w.List_Toros, 0), QStringList{QStringLiteral("30")});
    EXPECT_EQ(Columna(w.List_Toros, 3), QStringList{QStringLiteral("Rayo")});
    EXPECT_EQ(w.Estado(), QStringLiteral("4 pajuelas"));
    EXPECT_TRUE(w.lblTermo->text().startsWith(QStringLiteral("Stock de termo 'Principal' del Productor '")));
    // The click fills the list anew and drops the selection that HBA_Búsqueda had made, so Aceptar
    // closes the window without a bull.
    w.Mostrar_Stock_0->click();
    EXPECT_EQ(Columna(w.List_Toros, 0), (QStringList{"30", "40"}));
    EXPECT_EQ(Columna(w.List_Toros, 2)[1], QStringLiteral("   - No figura en padrón -"));
    EXPECT_EQ(w.Estado(), QStringLiteral("2 toros"));
    w.Aceptar();
  });
  w.Mostrar();
  EXPECT_EQ(w.Toro_Seleccionado, QString());  // the refill left nothing chosen
}

TEST_F(Pickers, ATankSupplyingThreeFarmsGivesThreeRowsWithItsTotalsOnTheFirst) {
  Tambo_Con_Termo(2, 1, QStringLiteral("Establecimiento con nombre largo"));
  Tambo_Con_Termo(3, 1);
  // Tank 2 supplies no farm and gets no row; the three rows are all of tank 1.
  Termo(2, QStringLiteral("Sin tambos"));
  Stock(1, 30, 5);
  Stock(1, 40, 0);
  Stock(1, 50, -1);
  CL_Rutinas::Abrir_Tambos();
  CL_Rutinas::Abrir_Termos();
  frmSeleccionar_Termo w;
  ASSERT_EQ(w.List_Termos->topLevelItemCount(), 3);
  EXPECT_EQ(Columna(w.List_Termos, 0), (QStringList{"Principal", " ", " "}));
  // The straws are summed with their sign: 5 + 0 - 1 = 4. Repeating the total on the other farms'
  // rows would make it look like three stocks.
  EXPECT_EQ(Columna(w.List_Termos, 3), (QStringList{"4", "", ""}));
  EXPECT_EQ(Columna(w.List_Termos, 4), (QStringList{"2", "", ""}));
  EXPECT_TRUE(Columna(w.List_Termos, 1).contains(QStringLiteral("001 - 0001 - 02")));
  EXPECT_TRUE(Columna(w.List_Termos, 2).contains(QStringLiteral("Establecimiento con")));
  EXPECT_FALSE(w.tmrContinuar->isActive());
  // Nothing selected: accepting does nothing.
  w.Aceptar();
  EXPECT_FALSE(w.Aceptado);
  // The second row shows only a blank for the tank, yet choosing it must hand back tank 1 just as
  // the first row would.
  w.List_Termos->topLevelItem(1)->setSelected(true);
  w.Aceptar();
  EXPECT_TRUE(w.Aceptado);
  EXPECT_EQ(w.Termo_Elegido, 1);
  EXPECT_EQ(Rs_Tambos.Value(QStringLiteral("N_Tambo")).toInt(), 1);
}

TEST_F(Pickers, ALoneTankIsAcceptedUnseen) {
  CL_Rutinas::Abrir_Termos();
  frmSeleccionar_Termo w;
  // One tank with one farm leaves nothing to choose, so the timer is already running after
  // construction and accepts the window once exec starts the event loop.
  EXPECT_TRUE(w.tmrContinuar->isActive());
  w.exec();
  EXPECT_TRUE(w.Aceptado);
  EXPECT_EQ(w.Termo_Elegido, 1);
}

// Shows the bull picker for a look (run by hand with a display).
TEST_F(Pickers, DISABLED_ShowBullPicker) {
  // The DISABLED_ prefix keeps googletest from running this unless disabled tests are asked for.
  // Each window stays up for three seconds and is then closed by its timer.
  Toro(25000, QStringLiteral("7"), QStringLiteral("Primero"));
  frmSeleccionar_Toro w;
  w.Buscar_En_Padrón = true;
  QTimer::singleShot(0, &w, [&] {
    QTest::keyClicks(w.txtTexto_Busqueda, QStringLiteral("25000"));
    QTest::keyClick(w.txtTexto_Busqueda, Qt::Key_Return);
  });
  QTimer::singleShot(3000, &w, [&] { w.Cancelar(); });
  w.Mostrar();
  Stock(1, 25000, 4, QStringLiteral("Rayo"));
  frmSeleccionar_Toro s;
  QTimer::singleShot(3000, &s, [&] { s.Cancelar(); });
  s.Mostrar();
  // A second farm on the tank gives two rows; with just one the window would accept itself before
  // anyone saw it.
  Tambo_Con_Termo(2, 1);
  CL_Rutinas::Abrir_Tambos();
  CL_Rutinas::Abrir_Termos();
  frmSeleccionar_Termo t;
  QTimer::singleShot(3000, &t, [&] { t.done(0); });
  t.exec();
}

}  // namespace
