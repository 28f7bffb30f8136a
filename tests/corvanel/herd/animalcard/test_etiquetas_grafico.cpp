#include "corvanel/herd/animalcard/etiquetas_grafico.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace Etiquetas_Grafico;

constexpr double kAncho = 8500;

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
  EXPECT_EQ(e.Caption, QStringLiteral("10 días de lactancia "));
  EXPECT_EQ(e.Width, std::round(e.Width));
  EXPECT_EQ(e.Color, g.ForeColor());
  // Shifted 40 twips right; the dot stays at the clicked point.
  EXPECT_DOUBLE_EQ(e.Left, 20 - e.Width / 2 + 40);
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
  EXPECT_EQ(Colocar_Etiqueta(g, 0, QStringLiteral("02/02/2024"), 3100, 1000, -1, 0), 1u);
  EXPECT_EQ(g.Contador_Etiquetas_Texto_Barra, 2);
  EXPECT_FALSE(g.Etiquetas_Texto_Barra[0].Visible);
  EXPECT_TRUE(g.Etiquetas_Texto_Barra[1].Visible);

  g.Limpiar_Grafico();
  EXPECT_EQ(g.Contador_Etiquetas_Texto_Barra, 0);
  for (const Etiqueta_Texto_Barra& e : g.Etiquetas_Texto_Barra) EXPECT_FALSE(e.Visible);
  EXPECT_EQ(Colocar_Etiqueta(g, 0, QStringLiteral("03/02/2024"), 3200, 1000, -1, 0), 0u);
  EXPECT_EQ(g.Etiquetas_Texto_Barra[0].Caption, QStringLiteral("03/02/2024 "));
  EXPECT_FALSE(g.Etiquetas_Texto_Barra[1].Visible);
}

TEST(Etiquetas_Grafico, DeletingHidesOnlyTheChosenLabelOfItsKind) {
  Grafico_Lactancia g = Grafico_Vacio();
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
  // Value label: its box 15 twips left of it; its line ends 30 twips above
  // its lower edge while the point lies lower, at its top once it lies higher.
  Etiqueta_Valor v;
  v.Width = 300;
  v.Height = 195;
  v.X1 = 1010;
  v.Y1 = 1985;
  Mover_Etiqueta(v, 2000, 1000);
  EXPECT_DOUBLE_EQ(v.Marco_Left, 1985);
  EXPECT_DOUBLE_EQ(v.Marco_Top, 1000);
  EXPECT_DOUBLE_EQ(v.X2, 2150);
  EXPECT_DOUBLE_EQ(v.Y2, 1165);
  Mover_Etiqueta(v, 2000, 2500);
  EXPECT_DOUBLE_EQ(v.Y2, 2500);
  Mover_Etiqueta(v, 2000, 1985 - 165);  // the point exactly 30 twips above the lower edge
  EXPECT_DOUBLE_EQ(v.Y2, 1985);
  EXPECT_DOUBLE_EQ(v.X1, 1010);
  EXPECT_DOUBLE_EQ(v.Y1, 1985);

  // Placed text: box 60 twips left of and above it; the line meets its
  // lower edge or its top.
  Etiqueta_Texto_Barra t;
  t.Width = 600;
  t.Height = 195;
  t.X1 = 1000;
  t.Y1 = 1500;
  t.Punto_Left = 985;
  Mover_Etiqueta(t, 3000, 500);
  EXPECT_DOUBLE_EQ(t.Marco_Left, 2940);
  EXPECT_DOUBLE_EQ(t.Marco_Top, 440);
  EXPECT_DOUBLE_EQ(t.X2, 3300);
  EXPECT_DOUBLE_EQ(t.Y2, 695);
  Mover_Etiqueta(t, 3000, 1600);
  EXPECT_DOUBLE_EQ(t.Y2, 1600);
  Mover_Etiqueta(t, 3000, 1335);  // lower edge 30 twips below the point
  EXPECT_DOUBLE_EQ(t.Y2, 1530);
  EXPECT_DOUBLE_EQ(t.X1, 1000);
  EXPECT_DOUBLE_EQ(t.Punto_Left, 985);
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
