// The figures behind the lot windows.

#include <gtest/gtest.h>

#include "common/platform/vb_date.h"
#include "common/platform/vb_error.h"
#include "common/platform/vb_variant.h"
#include "corvanel/lots/calculos_loteo.h"
#include "test_support.h"

namespace {

using namespace loteo;

// These tests check the plain calculations behind the lot windows: bound checks, positions of
// controls, proposed names, the choice made by days since the last lotting, the distribution of
// animals and the bar chart. None of them opens a database; each calls free functions or fills a
// small object and compares exact results. Where many inputs share one rule, a table of cases
// feeds a loop, and most loops print the input so that a failing case can be told apart.
// Distribucion and Escala_Barras keep state, so the calls in their tests depend on order: sizes
// are set before names, animals or values.
TEST(Valor_Demasiado_Alto, BoundsAreReadWithTheUsersSeparatorAndTheLimitPasses) {
  struct Caso {
    const char* texto;
    double limite;
    char separador;
    bool alto;
  } casos[] = {
      {"150", 100, ',', true},    {"100", 100, ',', false},  {"100,5", 100, ',', true}, {"99,9", 100, ',', false},
      {"100.5", 100, '.', true},  {"10000", 10000, ',', false}, {"10001", 10000, ',', true}, {"20", 20, ',', false},
      {"21", 20, ',', true},      {"", 20, ',', false},
  };
  // Only a value above the limit gives the message: "100" against 100 passes, while "100,5" read
  // with a comma is 100.5 and fails. An empty text passes too.
  for (const Caso& c : casos) {
    const QString m = Valor_Demasiado_Alto(QString::fromLatin1(c.texto), c.limite, QLatin1Char(c.separador));
    EXPECT_EQ(m, c.alto ? QStringLiteral("El valor es demasiado alto") : QString()) << c.texto;
  }
}

TEST(Acomodar_Condiciones, OperatorChoiceAfterTheFirstAndLabelsAfterTheNext) {
  // A panel and what follows it lie 1335 apart: 420 + 1335 = 1755 for the operator choice, 2490 +
  // 1335 = 3825 for the first label. The choice takes 735 before the next panel, a label only 210,
  // as in 3825 + 210 = 4035.
  const Ubicacion_Condiciones todos = Acomodar_Condiciones({true, true, true, true});
  EXPECT_EQ(todos.Cantidad, 4);
  EXPECT_EQ(todos.Panel[0], 420);
  EXPECT_EQ(todos.Condicion, 1755);
  EXPECT_EQ(todos.Panel[1], 2490);
  EXPECT_EQ(todos.Etiqueta[0], 3825);
  EXPECT_EQ(todos.Panel[2], 4035);
  EXPECT_EQ(todos.Etiqueta[1], 5370);
  EXPECT_EQ(todos.Panel[3], 5580);

  // Positions go to the conditions in use, not to fixed slots, so the second condition takes 420
  // when the first is off. With two in use the operator choice already joins them and no label is
  // placed.
  const Ubicacion_Condiciones sinDias = Acomodar_Condiciones({false, true, true, false});
  EXPECT_FALSE(sinDias.Panel[0]);
  EXPECT_EQ(sinDias.Panel[1], 420);
  EXPECT_EQ(sinDias.Condicion, 1755);
  EXPECT_FALSE(sinDias.Etiqueta[0]);

  // A lone condition has nothing to be joined with, so the operator choice gets no position.
  const Ubicacion_Condiciones uno = Acomodar_Condiciones({false, false, false, true});
  EXPECT_EQ(uno.Cantidad, 1);
  EXPECT_EQ(uno.Panel[3], 420);
  EXPECT_FALSE(uno.Condicion);
}

// The new row gets the lowest number not taken by the pre-calving lot or another row. The
// remaining lot does not block a number: with "1" and "2" used and "3" remaining, the row takes
// "3" and the remaining lot moves to "4". With "a" and "2" used and "1" remaining, the row takes
// "1" and the remaining lot skips to "3". "01" occupies the number 1, and a remaining name that
// does not clash is left alone.
TEST(Nombrar_Lote, TheFirstFreeNumberAndTheRemainingLotMovesOn) {
  struct Caso {
    QString preparto;
    QStringList usados;
    QString restante;
    QString fila;
    std::optional<QString> nuevoRestante;
  } casos[] = {
      {"Pre-parto", {"1", "2"}, "3", "3", QStringLiteral("4")},
      {"Pre-parto", {"1"}, "", "2", std::nullopt},
      {"1", {}, "Resto", "2", std::nullopt},
      {"Pre-parto", {"a", "2"}, "1", "1", QStringLiteral("3")},
      {"", {"01"}, "", "2", std::nullopt},
  };
  for (const Caso& c : casos) {
    const Nombre_Nuevo n = Nombrar_Lote(c.preparto, c.usados, c.restante);
    EXPECT_EQ(n.Fila, c.fila) << c.usados.join(',').toStdString();
    EXPECT_EQ(n.Restante, c.nuevoRestante) << c.usados.join(',').toStdString();
  }
}

TEST(Acomodar_Lotes, RowsStackFromTheTopAndTheRemainingStripFollows) {
  // Rows are 1410 apart from 810, and the remaining strip takes the place of the next row: 810 + 2
  // * 1410 = 3630. With no rows it therefore sits at 810.
  const Disposicion_Lotes dos = Acomodar_Lotes(2);
  EXPECT_EQ(dos.Filas, (std::vector<int>{810, 2220}));
  EXPECT_EQ(dos.Agregar, 2220 + 510 + 450);
  EXPECT_EQ(dos.Restante, 3630);
  EXPECT_EQ(dos.Alto_Interior, 345 + 3630 + 120);
  const Disposicion_Lotes ninguna = Acomodar_Lotes(0);
  EXPECT_FALSE(ninguna.Agregar);
  EXPECT_EQ(ninguna.Restante, 810);

  // Content exactly as high as the view needs no bar. Otherwise Max is the hidden part, 6000 -
  // 4000 = 2000, and a step is half a row, 1410 / 2 = 705.
  EXPECT_FALSE(Ajustar_Barra(4000, 4000).Visible);
  const Barra_Vertical b = Ajustar_Barra(6000, 4000);
  EXPECT_TRUE(b.Visible);
  EXPECT_EQ(b.Max, 2000);
  EXPECT_EQ(b.Paso, 705);
  EXPECT_EQ(Ancho_Loteo(true), 9105);
  EXPECT_EQ(Ancho_Loteo(false), 8835);

  // A row above the view is scrolled to 30 before its top, 810 - 30 = 780. One below it is
  // scrolled just far enough to show its end plus 120, here 1160. A row already in full view gives
  // no value, so the caller has nothing to move.
  EXPECT_EQ(Hacer_Visible(810, 1410, 1000, 4000), 780);
  EXPECT_EQ(Hacer_Visible(3630, 1410, 0, 4000), 3630 + 1410 + 120 - 4000);
  EXPECT_FALSE(Hacer_Visible(810, 1410, 0, 4000));
}

TEST(NombresDeLotes, RepeatsIgnoreCaseAndReservedNamesToo) {
  // The index is that of the first name of the equal pair, not of its repetition. An index of 0 is
  // a valid hit, so a caller must test for presence and not for zero.
  EXPECT_EQ(Primer_Repetido({"R", "LOTE A", "Lote a"}), 1u);
  EXPECT_FALSE(Primer_Repetido({"R", "A", "B"}));
  EXPECT_EQ(Primer_Reservado({"R", "secas", "x"}), 1u);
  EXPECT_EQ(Primer_Reservado({"vaq. (0 PARTOS)"}), 0u);
  EXPECT_FALSE(Primer_Reservado({"Seca"}));
}

TEST(Decidir_Loteo, DaysSinceTheLastLottingChooseWhatIsAsked) {
  testing_support::FixedClock reloj(vb::Date::FromQDate(QDate(2024, 6, 1)));
  const vb::Date hoy = vb::Date::FromQDate(QDate(2024, 6, 1));
  // A Null date counts as 1000 days, which lands in the Nuevo range below, so a farm never lotted
  // is not asked anything.
  EXPECT_EQ(Dias_Desde(vb::Null(), hoy), 1000);
  EXPECT_EQ(Dias_Desde(QVariant::fromValue(vb::Date::FromQDate(QDate(2024, 5, 26))), hoy), 6);
  struct Caso {
    int dias;
    Decision_Loteo d;
  } casos[] = {{0, Decision_Loteo::Rehacer},         {1, Decision_Loteo::Preguntar_Reloteo},
               {6, Decision_Loteo::Preguntar_Reloteo}, {7, Decision_Loteo::Nuevo},
               {1000, Decision_Loteo::Nuevo},        {-1, Decision_Loteo::Preguntar_Fecha}};
  // Day 0 redoes the lotting, 1 to 6 ask first, and 7 or more start a new one. A negative count, a
  // last lotting dated after today, asks about the date.
  for (const Caso& c : casos) EXPECT_EQ(Decidir_Loteo(c.dias), c.d) << c.dias;
  EXPECT_TRUE(Mensaje_Reloteo(1, "31/05/24").startsWith("Ha pasado solo 1 día desde que"));
  EXPECT_TRUE(Mensaje_Reloteo(6, "26/05/24").startsWith("Han pasado solo 6 días desde que"));
  EXPECT_TRUE(Mensaje_Reloteo(6, "26/05/24").contains("el loteo hecho el 26/05/24 presione 'Rehacer loteo'"));
}

TEST(Distribucion, ChangesCountOnlyAnimalsComingFromAnotherLot) {
  Distribucion d;
  d.Dimensionar_Lotes(2);
  d.setNombre(1, "A");
  d.setNombre(2, "B");
  // Fixed names follow the named lots, so with two lots they begin at 3 and end at 5; the next
  // index raises error 9.
  EXPECT_EQ(d.Nombre(3), "Secas");
  EXPECT_EQ(d.Nombre(5), "Terneras");
  EXPECT_EQ(testing_support::ErrorOf([&] { d.Nombre(6); }), 9);
  d.Dimensionar_Animales(5);
  // Same lot, empty comparison lot, another lot, unfilled, another lot only
  // when the animals were not moved.
  d.Animal(1) = {"1", "A", "A", "A"};
  d.Animal(2) = {"2", "A", "", "A"};
  d.Animal(3) = {"3", "B", "A", "B"};
  d.Animal(5) = {"5", "B", "B", "A"};
  EXPECT_EQ(d.En_Lote(1), (std::vector<int>{1, 2}));
  // With false the lot is compared with the third value of the entry, with true with the fourth.
  // Animal 2 counts although its third value is empty, and animal 5 counts only with true. Animal
  // 4 was never filled and appears in no list.
  EXPECT_EQ(d.Cambios_Hacia(1, false), (std::vector<int>{2}));
  EXPECT_EQ(d.Cambios_Hacia(2, false), (std::vector<int>{3}));
  EXPECT_EQ(d.Cambios_Hacia(2, true), (std::vector<int>{5}));
  EXPECT_EQ(testing_support::ErrorOf([&] { d.Animal(6); }), 9);
}

TEST(Distribucion, CountTextsAndDetailKinds) {
  EXPECT_EQ(Texto_Cantidad(1), "1 animal");
  EXPECT_EQ(Texto_Cantidad(0), "0  animales");
  EXPECT_EQ(Texto_Cantidad(12), "12  animales");
  EXPECT_EQ(Texto_Cambio(1, true), "pasó al lote");
  EXPECT_EQ(Texto_Cambio(2, false), "pasarían al lote");
  struct Caso {
    int k, lotes;
    bool preparto;
    int tipo;
  } casos[] = {{0, 4, true, 1}, {0, 4, false, 2}, {1, 4, true, 2}, {3, 4, true, 3}, {4, 4, true, 4},
               {5, 4, true, 5}, {6, 4, true, 6}, {0, 1, false, 2}};
  // The first bar is kind 1 or 2 depending on the pre-calving lot, and this is decided before the
  // last-lot rule: with a single lot, bar 0 is kind 2, not 3. With four lots, bar 3 is kind 3 and
  // bars 4 to 6 are kinds 4 to 6.
  for (const Caso& c : casos) EXPECT_EQ(Tipo_Muestra_Barra(c.k, c.lotes, c.preparto), c.tipo) << c.k << "/" << c.lotes;
  EXPECT_EQ(Ancho_Grafico(8, 8000), 6200);
  EXPECT_EQ(Ancho_Grafico(3, 19200), 4650);
}

TEST(Escala_Barras, TheGreatestValueIs1500HighAndEveryBarStandsOn1770) {
  Escala_Barras e;
  e.setCantidad(3);
  e.setValor(0, 4);
  EXPECT_DOUBLE_EQ(e.Alto(0), 1500);
  // A greater value rescales the bars already set: the first drops from 1500 to 4 * 1500 / 10 =
  // 600.
  e.setValor(1, 10);
  e.setValor(2, 2);
  EXPECT_DOUBLE_EQ(e.Alto(0), 600);
  EXPECT_DOUBLE_EQ(e.Alto(1), 1500);
  EXPECT_DOUBLE_EQ(e.Alto(2), 300);
  for (int i = 0; i < 3; ++i) EXPECT_DOUBLE_EQ(e.Arriba(i) + e.Alto(i), 1770);
  EXPECT_DOUBLE_EQ(e.Arriba_Valor(1), 1770 - 1500 - 180);

  // A new count starts a new scale; only zeros give bars of height 0.
  e.setCantidad(2);
  // With a greatest value of 0 there is no ratio to form, yet the heights must come out as 0 and
  // the value text at 1770 - 180 = 1590.
  e.setValor(0, 0);
  e.setValor(1, 0);
  EXPECT_DOUBLE_EQ(e.Alto(0), 0);
  EXPECT_DOUBLE_EQ(e.Arriba_Valor(1), 1590);
  EXPECT_EQ(Color_Barra(0), 0x000000C0u);
  EXPECT_EQ(Color_Barra(1), 0x0000C000u);
  EXPECT_EQ(Color_Barra(6), 0x000040C0u);

  const Barra_Horizontal con = Ajustar_Barra_Desplazamiento(4650, 4600);
  EXPECT_TRUE(con.Visible);
  EXPECT_EQ(con.Alto_Control, 2630);
  EXPECT_EQ(con.Max, 4650 - 4600 + 60);
  const Barra_Horizontal sin = Ajustar_Barra_Desplazamiento(4650, 4650);
  EXPECT_FALSE(sin.Visible);
  EXPECT_EQ(sin.Alto_Control, 2375);
}

TEST(Columnas_Detalle, ColumnsByKindAnd457Outside) {
  auto titulos = [](int tipo, bool actual, bool sin) {
    QStringList t;
    for (const Columna_Detalle& c : Columnas_Detalle(tipo, actual, sin)) t << c.Titulo;
    return t;
  };
  EXPECT_EQ(titulos(1, false, false), (QStringList{"RP", "Lote actual", "Fecha probable de parto"}));
  EXPECT_EQ(titulos(2, true, true), (QStringList{"RP", "Lote anterior"}));
  EXPECT_EQ(titulos(5, true, true), QStringList{"RP"});
  EXPECT_EQ(titulos(7, true, false), (QStringList{"RP", "Lote origen (pasado)", "Días de lactancia", "Producción",
                                                  "Cantidad partos", "P/V", "Fecha probable de parto"}));
  EXPECT_EQ(Columnas_Detalle(7, true, false)[1].Ancho, 1800);
  // The values just outside the accepted kinds 1 to 7. The try block lets both number and
  // description be checked, and ADD_FAILURE catches a call that returns normally.
  for (int malo : {0, 8}) {
    try {
      Columnas_Detalle(malo, false, false);
      ADD_FAILURE() << malo;
    } catch (const vb::RuntimeError& e) {
      EXPECT_EQ(e.Number(), 457);
      EXPECT_EQ(e.Description(), "Error, TipoMuestra inválido");
    }
  }
}

TEST(Comparar_Celdas, EmptyDatesComeFirstAndRpsByTheirKeys) {
  // Dates are compared through their text, so the pattern is fixed to keep 05/03/2024 the fifth of
  // March on every machine.
  testing_support::FixedShortDatePattern patron(QStringLiteral("dd/MM/yyyy"));
  EXPECT_EQ(Texto_Fecha(vb::Date::Zero()), QString());
  EXPECT_EQ(Texto_Fecha(vb::Date::FromQDate(QDate(2024, 3, 5))), "05/03/2024");
  EXPECT_EQ(Comparar_Celdas("", "05/03/2024", true, false), -1);
  EXPECT_EQ(Comparar_Celdas("06/03/2024", "05/03/2024", true, false), 1);
  EXPECT_EQ(Comparar_Celdas("06/03/2024", "05/03/2024", true, true), -1);
  EXPECT_EQ(Comparar_Celdas("9", "10", false, false), -1);
  EXPECT_EQ(Comparar_Celdas("A1", "A1", false, true), 0);
  EXPECT_TRUE(Es_Fecha("05/03/2024"));
  EXPECT_FALSE(Es_Fecha("Seca"));
  EXPECT_FALSE(Es_Fecha("12"));
  // The answer is the last column whose left edge is not beyond the position: 700 already belongs
  // to column 1, and anything past the last edge stays in the last column.
  EXPECT_EQ(Columna_En(100, {0, 700, 1800}), 0);
  EXPECT_EQ(Columna_En(700, {0, 700, 1800}), 1);
  EXPECT_EQ(Columna_En(5000, {0, 700, 1800}), 2);
}

}  // namespace
