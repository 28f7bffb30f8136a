// The fixed chart: where its lines, values, ticks and labels fall, its
// scale over every point, and the points kept as copies.

#include <gtest/gtest.h>

#include <QToolBar>
#include <QTimer>

#include "corvanel/reports/frmGrafico_Fijo.h"
#include "corvanel/reports/trazado_grafico.h"

namespace {

// Every character 100 twips wide.
double Ancho(const QString& texto) { return 100.0 * texto.size(); }

// Left, top, width and height in twips: the bottom edge falls at 660 + 5200 = 5860.
const Area_Grafico kArea{540, 660, 8800, 5200};

// Labels the points 1, 2, 3 and so on, so a label tells which point it came from.
std::vector<CPuntoGrafico> Puntos(const std::vector<float>& valores) {
  std::vector<CPuntoGrafico> puntos;
  for (size_t i = 0; i < valores.size(); ++i) puntos.push_back({QString::number(i + 1), valores[i]});
  return puntos;
}

TEST(GraficoFijo, TwelvePointsDrawElevenSegmentsWithInnerValues) {
  std::vector<float> valores;
  for (int i = 1; i <= 12; ++i) valores.push_back(2.5f * static_cast<float>(i) - 0.5f);  // 2 … 29.5
  const Trazado_Grafico t = Trazar_Grafico(Puntos(valores), kArea, QStringLiteral("Mes"), QStringLiteral("Kilos"), Ancho);

  ASSERT_EQ(t.segmentos.size(), 11u);
  // Segments are measured from the corner of the area, while ticks, labels and titles below
  // include its origin of 540 and 660.
  EXPECT_EQ(t.segmentos.front().p1().x(), 0);
  EXPECT_EQ(t.segmentos.back().p2().x(), 8800);  // step 800 across the area
  EXPECT_EQ(t.segmentos.back().p2().y(), 400);   // the highest value, 400 under the top
  // Height is value * 4800 / 29.5 up from the bottom, 4800 being the 5200 less the 400 kept free.
  // For 2 that is about 325, so y rounds to 4875.
  EXPECT_EQ(t.segmentos.front().p1().y(), std::nearbyint(5200 - 2 * 4800 / 29.5));

  ASSERT_EQ(t.valores.size(), 10u);  // over points 2 to 11
  EXPECT_EQ(t.valores.front().texto, QStringLiteral("4.5"));
  EXPECT_EQ(t.valores.back().texto, QStringLiteral("27"));
  // Three characters are 300 wide, so the text starts 150 left of its point to be centred, and 300
  // above it.
  EXPECT_EQ(t.valores.front().lugar, QPointF(800 - 150, t.segmentos.front().p2().y() - 300));

  ASSERT_EQ(t.marcas.size(), 11u);  // under points 2 to 12
  // The tick starts on the bottom edge, 5860, and is 60 long.
  EXPECT_EQ(t.marcas.front(), QLineF(800 + 540, 5860, 800 + 540, 5920));
  ASSERT_EQ(t.etiquetas.size(), 11u);  // "1" under point 2 … "11" under point 12
  EXPECT_EQ(t.etiquetas.front().texto, QStringLiteral("1"));
  EXPECT_EQ(t.etiquetas.front().lugar, QPointF(1340 - 50, 5860 + 150));
  EXPECT_EQ(t.etiquetas.back().texto, QStringLiteral("11"));
  EXPECT_EQ(t.etiquetas.back().lugar.x(), 8800 + 540 - 100);

  // The axis titles: "Mes" under the first point, "Kilos" over the area.
  EXPECT_EQ(t.tituloX.lugar, QPointF(540 - 150, 6010));
  // Both titles are centred on the left edge, 540: Kilos is 500 wide, so it starts 250 before it,
  // and 200 above the top.
  EXPECT_EQ(t.tituloY.lugar, QPointF(540 - 250, 460));
}

TEST(GraficoFijo, TheLargestPointSetsTheScaleWhereverItIs) {
  const Trazado_Grafico t = Trazar_Grafico(Puntos({50, 10, 20}), kArea, {}, {}, Ancho);
  ASSERT_EQ(t.segmentos.size(), 2u);
  EXPECT_EQ(t.segmentos[0].p1().y(), 400);  // the first point stays in the area
  // 10 of 50 is a fifth of 4800, which is 960 above the bottom.
  EXPECT_EQ(t.segmentos[0].p2().y(), 5200 - 960);
  // y grows downwards, so the smaller one is the higher end of the line.
  for (const QLineF& s : t.segmentos) EXPECT_GE(std::min(s.p1().y(), s.p2().y()), 400);
}

TEST(GraficoFijo, WithoutTwoPointsOrAPositiveValueOnlyTheTitlesAreDrawn) {
  // One point gives no segment, and a largest value of zero gives nothing to divide the scale by;
  // {-3, 0} has two points and still ends there.
  for (const std::vector<float>& valores : {std::vector<float>{}, {7}, {0, 0, 0}, {-3, 0}}) {
    const Trazado_Grafico t = Trazar_Grafico(Puntos(valores), kArea, QStringLiteral("Mes"), QStringLiteral("Kilos"), Ancho);
    EXPECT_TRUE(t.segmentos.empty() && t.valores.empty() && t.marcas.empty() && t.etiquetas.empty()) << valores.size();
    EXPECT_EQ(t.tituloX.texto, QStringLiteral("Mes"));
    EXPECT_EQ(t.tituloY.texto, QStringLiteral("Kilos"));
  }
}

TEST(GraficoFijo, ValuesAreWrittenWithAPoint) {
  // These values are exact in a float, so no rounding digits can appear in the text.
  EXPECT_EQ(Texto_Valor(12.5f), QStringLiteral("12.5"));
  EXPECT_EQ(Texto_Valor(30.0f), QStringLiteral("30"));
  EXPECT_EQ(Texto_Valor(0.25f), QStringLiteral("0.25"));
}

TEST(GraficoFijo, AddedPointsAreCopies) {
  frmGrafico_Fijo g;
  CPuntoGrafico p;
  p.Etiqueta = QStringLiteral("1");
  // The same object is changed and added three times; if the chart kept a reference, the points
  // would all read 8.
  for (float v : {3.0f, 5.0f, 8.0f}) {
    p.Valor = v;
    g.AgregarPunto(p);
  }
  ASSERT_EQ(g.CantidadPuntos(), 3);
  EXPECT_EQ(g.Puntos()[0].Valor, 3.0f);
  EXPECT_EQ(g.Puntos()[2].Valor, 8.0f);
}

TEST(GraficoFijo, TheSecondToolbarClosesTheWindow) {
  frmGrafico_Fijo g;
  for (int i = 1; i <= 12; ++i) g.AgregarPunto({QString::number(i), static_cast<float>(i)});
  // Queued before exec, which blocks, and run by its event loop once the window is up. The toolbar
  // action is what lets exec return.
  QTimer::singleShot(0, [&] {
    EXPECT_TRUE(g.isVisible());
    g.Toolbar2->actions().front()->trigger();
  });
  g.exec();
  EXPECT_FALSE(g.isVisible());
  // The drawing made while the window was open can still be read after it closes.
  EXPECT_EQ(g.Trazado().segmentos.size(), 11u);
}

}  // namespace
