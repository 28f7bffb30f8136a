/*
 * Checks the labels a user can place, drag and delete on the lactation chart, and the menu items
 * offered for them, without any window. Positions are in twips on a chart 8500 wide that spans 364
 * days. Colocar_Etiqueta fills the next element of the chart's list and returns its index,
 * Mover_Etiqueta recomputes the box and line of a moved label, and Borrar_Etiqueta only hides one.
 * The chart keeps hidden elements and a counter, and Limpiar_Grafico starts that counter again.
 */
#include "corvanel/herd/animalcard/etiquetas_grafico.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace Etiquetas_Grafico;

constexpr double kAncho = 8500;

// The origin is a day number; Colocar_Etiqueta needs it and the width to turn a date into an x.
Grafico_Lactancia Grafico_Vacio() {
  Grafico_Lactancia g;
  g.Ancho_Grafico = static_cast<qint32>(kAncho);
  g.Fecha_Origen_Grafico = 45000;
  return g;
}

TEST(Etiquetas_Grafico, ALabelNearAnEdgeIsShiftedInside) {
  struct Caso {
    double x, desplazamiento;
  };
  // The centre of a label is kept at least 60 twips from the left edge and 100 from the right: x
  // 20 moves by 40, and x 8450 by -50. The shift is a whole number of twips, so 8500 - 99.6, which
  // lacks only 0.4, is not moved.
  for (const Caso& c : {Caso{20, 40}, Caso{0, 60}, Caso{60, 0}, Caso{4000, 0}, Caso{kAncho - 100, 0},
                        Caso{kAncho - 50, -50}, Caso{kAncho - 99.6, -0.0}, Caso{kAncho, -100}})
    EXPECT_DOUBLE_EQ(Desplazamiento(c.x, kAncho), c.desplazamiento) << c.x;
}

TEST(Etiquetas_Grafico, APlacedTextHangsAboveItsPointInABoxTiedByALine) {
  Grafico_Lactancia g = Grafico_Vacio();
  const size_t i = Colocar_Etiqueta(g, 1, QStringLiteral("10 días de lactancia"), 20, 1500, -1, 45100);
  ASSERT_EQ(i, 0u);
  const Etiqueta_Texto_Barra& e = g.Etiquetas_Texto_Barra[0];
  EXPECT_TRUE(e.Visible);
  // The caption gains a trailing space, which the width then includes.
  EXPECT_EQ(e.Caption, QStringLiteral("10 días de lactancia "));
  EXPECT_EQ(e.Width, std::round(e.Width));
  EXPECT_EQ(e.Color, g.ForeColor());
  // Shifted 40 twips right; the dot stays at the clicked point.
  EXPECT_DOUBLE_EQ(e.Left, 20 - e.Width / 2 + 40);
  // The label's top is 300 twips above the point (1500 - 300), and the dot's corner is 15 left of
  // and above it, which centres a dot 30 wide.
  EXPECT_DOUBLE_EQ(e.Top, 1200);
  EXPECT_DOUBLE_EQ(e.Punto_Left, 5);
  EXPECT_DOUBLE_EQ(e.Punto_Top, 1485);
  EXPECT_DOUBLE_EQ(e.X1, 20);
  EXPECT_DOUBLE_EQ(e.Y1, 1500);
  // The box reaches 60 twips left of and above the label, 75 right of and below it.
  EXPECT_DOUBLE_EQ(e.Marco_Left, e.Left - 60);
  EXPECT_DOUBLE_EQ(e.Marco_Top, e.Top - 60);
  EXPECT_DOUBLE_EQ(e.Marco_Left + e.Marco_Width, e.Left + e.Width + 75);
  EXPECT_DOUBLE_EQ(e.Marco_Top + e.Marco_Height, e.Top + e.Height + 75);
  // The line meets the label's lower edge at its centre.
  EXPECT_DOUBLE_EQ(e.X2, e.Left + e.Width / 2);
  EXPECT_DOUBLE_EQ(e.Y2, e.Top + e.Height);
}

TEST(Etiquetas_Grafico, AReproductiveStateWithoutAServiceIsTiedToThePalpation) {
  struct Caso {
    int indice;
    qint32 servicio;
    double anclaje;
  };
  const qint32 tacto = 45000 + 91;  // 2125 twips from the origin
  // Only index 2 without a service (-1) moves its anchor to the palpation date: 91 / 364 of 8500
  // is 2125. With a service date, or with index 0 or 1, the anchor stays at the clicked 3000.
  for (const Caso& c : {Caso{2, -1, 2125}, Caso{2, 45050, 3000}, Caso{0, -1, 3000}, Caso{1, -1, 3000}}) {
    Grafico_Lactancia g = Grafico_Vacio();
    Colocar_Etiqueta(g, c.indice, QStringLiteral("preñada"), 3000, 1000, c.servicio, tacto);
    const Etiqueta_Texto_Barra& e = g.Etiquetas_Texto_Barra[0];
    EXPECT_DOUBLE_EQ(e.X1, c.anclaje) << c.indice << " " << c.servicio;
    EXPECT_DOUBLE_EQ(e.Punto_Left, c.anclaje - 15);
    EXPECT_DOUBLE_EQ(e.Y1, 1000);
    // The label itself stands over the clicked point.
    EXPECT_DOUBLE_EQ(e.Left + e.Width / 2, 3000);
  }
}

TEST(Etiquetas_Grafico, ADeletedLabelKeepsItsNumberUntilTheChartIsCleared) {
  Grafico_Lactancia g = Grafico_Vacio();
  EXPECT_EQ(Colocar_Etiqueta(g, 0, QStringLiteral("01/02/2024"), 3000, 1000, -1, 0), 0u);
  Borrar_Etiqueta(g, kTexto_Barra, 0);
  EXPECT_FALSE(g.Etiquetas_Texto_Barra[0].Visible);
  // The hidden element 0 is not reused, so indices already handed out, and the widgets that follow
  // them, stay matched to their labels.
  EXPECT_EQ(Colocar_Etiqueta(g, 0, QStringLiteral("02/02/2024"), 3100, 1000, -1, 0), 1u);
  EXPECT_EQ(g.Contador_Etiquetas_Texto_Barra, 2);
  EXPECT_FALSE(g.Etiquetas_Texto_Barra[0].Visible);
  EXPECT_TRUE(g.Etiquetas_Texto_Barra[1].Visible);

  g.Limpiar_Grafico();
  EXPECT_EQ(g.Contador_Etiquetas_Texto_Barra, 0);
  for (const Etiqueta_Texto_Barra& e : g.Etiquetas_Texto_Barra) EXPECT_FALSE(e.Visible);
  EXPECT_EQ(Colocar_Etiqueta(g, 0, QStringLiteral("03/02/2024"), 3200, 1000, -1, 0), 0u);
  EXPECT_EQ(g.Etiquetas_Texto_Barra[0].Caption, QStringLiteral("03/02/2024 "));
  // Element 1 still exists after the clearing; it stays hidden until the counter reaches it again.
  EXPECT_FALSE(g.Etiquetas_Texto_Barra[1].Visible);
}

TEST(Etiquetas_Grafico, DeletingHidesOnlyTheChosenLabelOfItsKind) {
  Grafico_Lactancia g = Grafico_Vacio();
  // New elements start out visible, which is what makes the hiding below observable.
  g.Etiquetas_Valor.resize(2);
  g.Etiquetas_Variable.resize(2);
  Borrar_Etiqueta(g, kValor, 1);
  Borrar_Etiqueta(g, kTramo_Variable, 0);
  Borrar_Etiqueta(g, kTexto_Barra, 5);  // none there: nothing happens
  EXPECT_TRUE(g.Etiquetas_Valor[0].Visible);
  EXPECT_FALSE(g.Etiquetas_Valor[1].Visible);
  EXPECT_FALSE(g.Etiquetas_Variable[0].Visible);
  EXPECT_TRUE(g.Etiquetas_Variable[1].Visible);
}

TEST(Etiquetas_Grafico, ADraggedLabelTakesItsBoxAndItsLineEndAlong) {
  // A label 300 × 195 twips whose line comes from (1010, 1985), moved to
  // Left 2000 and the Top of each case. A value label's box stands 15 twips
  // left of it, a placed text's 60 twips left of and above it; the line
  // meets the label at its centre, below (a value label 30 twips above its
  // lower edge) while the point lies lower, else at its top.
  struct Caso {
    int tipo;
    double top, marco_left, marco_top, y2;
  };
  // For Top 1000 the lower edge is at 1195, so the line of a value label ends at 1195 - 30 = 1165
  // and that of a placed text at 1195. Both kinds switch to the top edge by the same test, the
  // point against the lower edge less 30: at Top 1820 that limit is 1985, equal to Y1, and the
  // line still ends below.
  const Caso casos[] = {
      {kValor, 1000, 1985, 1000, 1165},        {kValor, 2500, 1985, 2500, 2500},
      {kValor, 1820, 1985, 1820, 1985},        // the point exactly 30 twips above the lower edge
      {kTexto_Barra, 1000, 1940, 940, 1195},   {kTexto_Barra, 2500, 1940, 2440, 2500},
      {kTexto_Barra, 1820, 1940, 1760, 2015},  // the lower edge 30 twips below the point
  };
  // Takes the label by value, so each case starts from a fresh one; the anchor X1, Y1 must come
  // out unchanged.
  auto probar = [](auto e, const Caso& c) {
    e.Width = 300;
    e.Height = 195;
    e.X1 = 1010;
    e.Y1 = 1985;
    Mover_Etiqueta(e, 2000, c.top);
    EXPECT_DOUBLE_EQ(e.Left, 2000);
    EXPECT_DOUBLE_EQ(e.Top, c.top);
    EXPECT_DOUBLE_EQ(e.Marco_Left, c.marco_left);
    EXPECT_DOUBLE_EQ(e.Marco_Top, c.marco_top);
    EXPECT_DOUBLE_EQ(e.X2, 2150);
    EXPECT_DOUBLE_EQ(e.Y2, c.y2);
    EXPECT_DOUBLE_EQ(e.X1, 1010);
    EXPECT_DOUBLE_EQ(e.Y1, 1985);
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(testing::Message() << c.tipo << " " << c.top);
    if (c.tipo == kValor) probar(Etiqueta_Valor{}, c);
    else probar(Etiqueta_Texto_Barra{}, c);
  }
}

TEST(Etiquetas_Grafico, MenuItemsFollowWhatWasClicked) {
  struct Caso {
    const char* nombre;
    bool colocar, borrar;
    std::array<QString, 4> textos;
    bool medicion;
    std::array<bool, 3> items_colocar;
    bool guion1, fijar, guion2, items_borrar;
  };
  const QString f = QStringLiteral("01/02/2024"), l = QStringLiteral("parto"), r = QStringLiteral("servicio");
  // An item to place a text appears when placing is allowed and its text is not empty; items 0 to
  // 2 stand for texts 1 to 3. The first separator needs such an item and a measurement, the second
  // needs either of them.
  const Caso casos[] = {
      {"picture, all texts", true, false, {QString(), f, l, r}, false, {true, true, true}, false, false, true, false},
      {"picture, date only", true, false, {QString(), f, {}, {}}, false, {true, false, false}, false, false, true, false},
      {"picture, measurement, texts", true, false, {QString(), f, l, {}}, true, {true, true, false}, true, true, true, false},
      {"picture, measurement, no texts", true, false, {}, true, {false, false, false}, false, true, true, false},
      {"picture, nothing", true, false, {}, false, {false, false, false}, false, false, false, false},
      {"value label", false, true, {QString(), f, l, r}, false, {false, false, false}, false, false, false, true},
      {"measuring label", false, false, {QString(), f, l, r}, true, {false, false, false}, false, true, true, false},
  };
  for (const Caso& c : casos) {
    const Items_Menu m = Items(c.colocar, c.borrar, c.textos, c.medicion);
    EXPECT_EQ(m.Colocar, c.items_colocar) << c.nombre;
    EXPECT_EQ(m.Guion1, c.guion1) << c.nombre;
    EXPECT_EQ(m.Fijar, c.fijar) << c.nombre;
    EXPECT_EQ(m.Guion2, c.guion2) << c.nombre;
    EXPECT_EQ(m.Borrar, c.items_borrar) << c.nombre;
  }
}

}  // namespace
