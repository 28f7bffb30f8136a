/*
 * Checks how a chart wider than the sheet is cut into strips, first as plain geometry and then as
 * recorded output. Two tests look at the rectangles and page numbers from Tiras; the last prints
 * an image to a recording printer and counts the images, new pages and texts it received.
 */
#include <gtest/gtest.h>

#include "corvanel/herd/animalcard/impresion_grafico.h"
#include "corvanel/shared/impresora.h"

namespace {

using Impresion::Impresora;
using Impresion_Grafico::Tiras;

TEST(ImpresionGrafico, StripsByWidth) {
  const double w = 9560;
  auto t = Tiras(w, 4000, w, 15000);
  ASSERT_EQ(t.size(), 1u);
  EXPECT_DOUBLE_EQ(t[0].x1, w);
  t = Tiras(w + 15, 4000, w, 15000);
  ASSERT_EQ(t.size(), 2u);
  EXPECT_DOUBLE_EQ(t[1].x1 - t[1].x0, 15);
  // Strips on one page start at 1500 and leave a gap of 300: 1500 + 4000 + 300 = 5800.
  EXPECT_DOUBLE_EQ(t[1].Top, 1500 + 4000 + 300);
}

TEST(ImpresionGrafico, StripsThatDoNotFitGoOnToANewPage) {
  const double w = 9560, h = 4000;
  // Room for all three.
  auto t = Tiras(2.5 * w, h, w, 20000);
  ASSERT_EQ(t.size(), 3u);
  EXPECT_DOUBLE_EQ(t[1].Top, 1800 + h);
  EXPECT_DOUBLE_EQ(t[2].Top, 2100 + 2 * h);
  EXPECT_EQ(t[2].Pagina, 1);
  EXPECT_DOUBLE_EQ(t[2].x1, 2.5 * w);
  // Room for two: the third begins the next page at the top.
  t = Tiras(2.5 * w, h, w, 12000);
  // The third strip would run from 10100 to 14100, past 12000, so it moves to page 2.
  ASSERT_EQ(t.size(), 3u);
  EXPECT_EQ(t[1].Pagina, 1);
  EXPECT_EQ(t[2].Pagina, 2);
  EXPECT_DOUBLE_EQ(t[2].Top, 1500);
}

TEST(ImpresionGrafico, PrintsTitleStripsScalesAndPages) {
  auto p = Impresora::Registro(11520, 12000, 15840);
  QImage imagen(static_cast<int>(2.5 * 9560 / 15), 4000 / 15, QImage::Format_RGB32);
  imagen.fill(Qt::white);
  ASSERT_TRUE(Impresion_Grafico::Imprimir(*p, imagen, QStringLiteral("Gráfico animal 12"), 9560,
                                          {{QStringLiteral("30"), 100, 200, false}, {QStringLiteral("4%"), 0, 200, true}}));
  int imagenes = 0, paginas = 0;
  for (const auto& t : p->Trazos()) {
    if (t.tipo == Impresora::Trazo::Imagen) ++imagenes;
    if (t.tipo == Impresora::Trazo::Pagina_Nueva) ++paginas;
  }
  EXPECT_EQ(imagenes, 3);
  EXPECT_EQ(paginas, 1);
  const QStringList textos = p->Textos();
  EXPECT_EQ(textos.first(), QStringLiteral("Gráfico animal 12"));
  // The scale texts are repeated beside each of the three strips.
  EXPECT_EQ(textos.count(QStringLiteral("30")), 3);
  EXPECT_EQ(textos.count(QStringLiteral("4%")), 3);
}

}  // namespace
