/*
 * Builds lactation charts from hand-made calvings, events and milk controls, then checks what the
 * chart computes: curve points, scale tops, captions, scroll position, drawing strokes and
 * rendered pixels. Most tests take a chart from Grafico_Tambo, pass events, controls and a closing
 * date to Armar_Grafico, and read curves back with Puntos or strokes from Dibujo. Dates are day
 * serials, so a test adds plain day counts to them, and a curve's x is the number of days from the
 * chart's first day. The scale tests skip Armar_Grafico: they set the scale tops by hand before
 * calling Mostrar_Escalas.
 */
#include <gtest/gtest.h>

#include <QDate>
#include <QImage>

#include "common/platform/vb_date.h"
#include "common/platform/vb_values.h"
#include "corvanel/herd/animalcard/grafico_lactancia.h"

namespace {

// Gives the day serial as an integer, so tests can write parto + 400 and compare dates without any
// calendar arithmetic.
qint32 Dia(int anio, int mes, int dia) { return static_cast<qint32>(vb::Date::FromQDate(QDate(anio, mes, dia)).serial); }

// One control with a single milking: the first slot of each triple carries the value, the other
// two stay at -1. That -1 marks a missing figure and differs from 0, which is a recorded result.
// The date goes in twice, as a serial and as a vb::Date, and both must name the same day.
Control_Grafico Control(qint32 fecha, double leche, double grasa = -1, double celulas = -1) {
  Control_Grafico c;
  c.Fecha = fecha;
  c.Fecha_Control = QVariant::fromValue(vb::Date(fecha));
  c.Ordenes = 1;
  c.Valores.Leche = {leche, -1, -1};
  c.Valores.Porcentaje[Valores_Produccion::Grasa] = {grasa, -1, -1};
  c.Valores.Cel_Som = {celulas, -1, -1};
  return c;
}

// Event code 0 with the flag set is a calving here; the dry-off and sale tests use codes 4 and 9
// with the flag clear.
Evento_Grafico Parto(qint32 fecha) { return {fecha, 0, true}; }

// One milking; fat and cells analysed; total milk and fat kilograms plotted.
Grafico_Lactancia Grafico_Tambo() {
  Grafico_Lactancia g;
  g.Tambo = {true, 1, true, false, false, true};
  return g;
}

// A copy of one curve point. medido tells a point that comes from a control from one the chart
// adds itself, such as the start at the calving.
struct Punto {
  float x, y;
  bool medido;
};
// Walks the series with its own cursor, hence the non-const reference, and leaves that cursor at
// the end. An empty series returns before the cursor is touched. A point counts as measured when
// its tag holds a vb::Date.
std::vector<Punto> Puntos(CInterpolacion& s) {
  std::vector<Punto> p;
  if (s.Cantidad() == 0) return p;
  for (s.MoveFirst(); !s.EOF_(); s.MoveNext())
    p.push_back({s.X(), s.Y(), s.Tag().userType() == qMetaTypeId<vb::Date>()});
  return p;
}

TEST(Grafico_Lactancia, CurveStartsAtTheCalvingWhenTheFirstControlIsNear) {
  struct Caso {
    int diaControl;  // of March
    float inicio;    // -1: no start point
  };
  // With 20.37 kg at the control, a control 7 days after calving starts the curve at half (10.185,
  // expected as 10.18) and one 19 days after at a fifth (4.074, expected as 4.07). The last two
  // cases sit on the limit: 44 days after still gets a start point, 45 days after gets none.
  const Caso casos[] = {{8, 10.18f}, {20, 4.07f}, {31 + 14, 4.07f}, {31 + 15, -1}};
  for (const Caso& c : casos) {
    Grafico_Lactancia g = Grafico_Tambo();
    const qint32 parto = Dia(2024, 3, 1);
    // The calving falls on 1 March, so day 8 of March is 7 days later.
    const qint32 control = parto + c.diaControl - 1;
    ASSERT_TRUE(g.Armar_Grafico({Parto(parto)}, {Control(control, 20.37)}, Dia(2024, 6, 1)));
    // The first argument picks the curve (1 total milk, 5 fat kilograms, 6 fat percentage), the
    // second the lactation segment, counted from 1.
    const std::vector<Punto> p = Puntos(g.Serie(1, 1));
    if (c.inicio < 0) {
      ASSERT_EQ(p.size(), 1u) << c.diaControl;
      EXPECT_FLOAT_EQ(p[0].x, static_cast<float>(control - parto));
      continue;
    }
    ASSERT_EQ(p.size(), 2u) << c.diaControl;
    EXPECT_FLOAT_EQ(p[0].x, 0);
    EXPECT_FLOAT_EQ(p[0].y, c.inicio) << c.diaControl;
    EXPECT_FALSE(p[0].medido);
    EXPECT_FLOAT_EQ(p[1].x, static_cast<float>(control - parto));
    EXPECT_FLOAT_EQ(p[1].y, 20.37f);
    EXPECT_TRUE(p[1].medido);
  }
}

TEST(Grafico_Lactancia, ScaleTopsFollowTheirLadders) {
  // The pairs straddle the switch points. A top is given up before the value reaches it: 1.09
  // still gets 1.2 but 1.1 moves on to 3, and 110 leaves 120 for 1200.
  const std::pair<float, float> kilos[] = {{0, 0}, {1.09f, 1.2f}, {1.1f, 3}, {27.9f, 30}, {109.9f, 120}, {110, 1200}};
  for (const auto& [m, tope] : kilos) EXPECT_FLOAT_EQ(Grafico::Escala_Kilos_Para(m), tope) << m;
  const std::pair<float, qint32> porcentaje[] = {{1, 1}, {5.55f, 6}, {5.6f, 12}, {60, 100}};
  for (const auto& [m, tope] : porcentaje) EXPECT_EQ(Grafico::Escala_Porcentaje_Para(m), tope) << m;
  const std::pair<float, qint32> celulas[] = {{279999, 300000}, {280000, 600000}, {2000000, 3000000}};
  for (const auto& [m, tope] : celulas) EXPECT_EQ(Grafico::Escala_Celulas_Para(m), tope) << m;
  EXPECT_EQ(Grafico::Ancho_Para_Dias(364), 8500);
  // Past 364 days the width grows by 8500 / 364 a day plus a fixed 90: 365 days give 8523.35 + 90
  // = 8613.35.
  EXPECT_NEAR(Grafico::Ancho_Para_Dias(365), 8613.35, 0.005);
}

TEST(Grafico_Lactancia, SimulatedLactationCurve) {
  // The simulated curve is not smooth, so the cases take both sides of its jumps: days 6 and 7, 14
  // and 15 (3.5 to 10), 59 and 60 (about 16.8 to 26).
  const std::pair<int, float> casos[] = {{0, 3},    {6, 28.0f / 6}, {7, 7},     {14, 3.5f}, {15, 10},
                                         {30, 17},  {59, 990.0f / 59}, {60, 26}, {90, 26},  {120, 20},
                                         {150, 15}, {300, 7.5f}};
  for (const auto& [dia, valor] : casos) EXPECT_FLOAT_EQ(Grafico::Valor_Curva_Simulada(dia), valor) << dia;
}

TEST(Grafico_Lactancia, WithoutProductionRecordsEachCalvingGetsASimulatedSegment) {
  Grafico_Lactancia g;
  g.Tambo.Lleva_Produccion = false;
  const qint32 origen = Dia(2023, 1, 2);
  // No controls are passed: with Lleva_Produccion off, the calvings alone are enough to draw a
  // chart.
  ASSERT_TRUE(g.Armar_Grafico({Parto(origen), Parto(origen + 400)}, {}, origen + 500));
  ASSERT_EQ(g.Cantidad_Lactancias(), 2);
  std::vector<float> xs;
  for (const Punto& p : Puntos(g.Serie(1, 1))) xs.push_back(p.x);
  // The first segment closes on the next calving. Fifteen points with x 390 at index 13 fit one
  // point each 30 days from 0, followed by the closing point at 400.
  ASSERT_EQ(xs.size(), 15u);
  EXPECT_EQ(xs[13], 390);
  EXPECT_EQ(xs[14], 400);
  const std::vector<Punto> segundo = Puntos(g.Serie(1, 2));
  // The second segment starts on the day the first one ends and, with no later calving, runs to
  // the closing date.
  EXPECT_EQ(segundo.front().x, 400);
  EXPECT_EQ(segundo.back().x, 500);
}

TEST(Grafico_Lactancia, PercentagePointOnlyWithAPercentageOfItsOwn) {
  Grafico_Lactancia g = Grafico_Tambo();
  g.Ajustes.GraficarPorcentajeGrasa = true;
  const qint32 d = Dia(2024, 1, 10);
  // Fat recorded with 0 litres: 0 kg of fat but no percentage.
  ASSERT_TRUE(g.Armar_Grafico({}, {Control(d, 0, 3.5), Control(d + 30, 20, 4)}, Dia(2024, 6, 1)));
  const std::vector<Punto> porcentaje = Puntos(g.Serie(6, 1));
  ASSERT_EQ(porcentaje.size(), 1u);
  EXPECT_FLOAT_EQ(porcentaje[0].y, 4);
  // The fat kilograms curve keeps both controls, since 0 kg is a value to plot; only the
  // percentage curve drops the first.
  EXPECT_EQ(Puntos(g.Serie(5, 1)).size(), 2u);
}

TEST(Grafico_Lactancia, DryOffClosesTheSegmentAndCarriesTheCurve) {
  Grafico_Lactancia g = Grafico_Tambo();
  const qint32 d = Dia(2024, 1, 10);
  const std::vector<Evento_Grafico> eventos = {{d + 30, 4, false}};
  ASSERT_TRUE(g.Armar_Grafico(eventos, {Control(d, 20), Control(d + 60, 30)}, Dia(2024, 6, 1)));
  ASSERT_EQ(g.Cantidad_Lactancias(), 2);
  const std::vector<Punto> primero = Puntos(g.Serie(1, 1));
  ASSERT_EQ(primero.size(), 2u);
  EXPECT_FLOAT_EQ(primero[1].x, 30);
  // The added point on the dry-off day is 14, which is 0.7 of the last control's 20. A straight
  // line to the control of 30 at day 60 would have given 25, so the next segment has no pull on
  // it.
  EXPECT_FLOAT_EQ(primero[1].y, 14);
}

TEST(Grafico_Lactancia, SaleEndsTheAxis) {
  Grafico_Lactancia g = Grafico_Tambo();
  const qint32 d = Dia(2024, 1, 10);
  ASSERT_TRUE(g.Armar_Grafico({{d + 10, 9, false}}, {Control(d, 20), Control(d + 20, 30)}, Dia(2024, 6, 1)));
  // The sale wins over the later closing date passed in, and the control 10 days after it is left
  // out of the curve.
  EXPECT_EQ(g.Fecha_Fin_Grafico, d + 10);
  EXPECT_EQ(Puntos(g.Serie(1, 1)).size(), 1u);
}

TEST(Grafico_Lactancia, NothingToChart) {
  Grafico_Lactancia g = Grafico_Tambo();
  // A lone event with code 100 and no control leaves nothing to draw: the call returns false and
  // the list holds just the message.
  EXPECT_FALSE(g.Armar_Grafico({{Dia(2024, 1, 1), 100, true}}, {}, Dia(2024, 6, 1)));
  ASSERT_EQ(g.Dibujo.Trazos().size(), 1u);
  const Trazo_Grafico& t = g.Dibujo.Trazos()[0];
  EXPECT_EQ(t.texto, QStringLiteral("No registra eventos"));
  EXPECT_EQ(t.x1, 100);
  EXPECT_EQ(t.y1, 100);
  EXPECT_FALSE(g.Pic_Habilitado);
}

TEST(Grafico_Lactancia, ScaleCaptions) {
  Grafico_Lactancia g = Grafico_Tambo();
  g.Ordenes_Control = 1;
  g.Escala_Kilos = 40;
  g.Mostrar_Escalas();
  QStringList kilos;
  for (int i = 0; i <= 6; ++i) kilos << g.Escalas[static_cast<size_t>(i)].Caption;
  // The scale is split in six steps and fractions are cut, not rounded: 40 / 6 = 6.666 shows as
  // 6.66 and 26.666 as 26.66.
  EXPECT_EQ(kilos, QStringList({"0 kg", vb::CStr(6.66), vb::CStr(13.33), "20 kg", vb::CStr(26.66), vb::CStr(33.33),
                                "40 kg"}));
  g.Escala_Kilos = 1200;
  g.Mostrar_Escalas();
  EXPECT_EQ(g.Escalas[1].Caption, QStringLiteral("200 kg"));
  EXPECT_EQ(g.Escalas[5].Caption, QStringLiteral("1000"));

  // Captions narrower than the designed room keep the designed places.
  Grafico_Lactancia h = Grafico_Tambo();
  h.Ancho_Escala = [](const QString& t) { return 40.0 * t.size(); };
  h.Ajustes.GraficarPorcentajeGrasa = true;
  h.Escala_Kilos = 30;
  h.Escala_Porcentaje = 6;
  h.Mostrar_Escalas();
  EXPECT_EQ(h.Escalas[7].Caption, QStringLiteral("0%"));
  EXPECT_EQ(h.Escalas[13].Caption, QStringLiteral("6%"));
  EXPECT_EQ(h.Escalas[13].Left, h.Ancho_Pestanas - 490);
  EXPECT_EQ(h.Ancho_Contenedor_Grafico, 8130);
  h.Escala_Celulas = 600000;
  // Emptied so that the captions checked below can only come from the second call.
  for (auto& e : h.Escalas) e.Caption.clear();
  h.Mostrar_Escalas();
  EXPECT_EQ(h.Escalas[8].Caption, QStringLiteral("1% - 100000cs"));
  EXPECT_EQ(h.Escalas[8].Left, h.Ancho_Pestanas - 1060);
  // Adding the cell counts moves the captions 570 further left (1060 against 490), and the chart
  // narrows by the same 570, from 8130 to 7560.
  EXPECT_EQ(h.Ancho_Contenedor_Grafico, 7560);
}

// Whatever the letters' width, the right-hand scale's captions end inside
// the page and the chart gives up the room they take.
TEST(Grafico_Lactancia, RightHandScaleCaptionsShowWhole) {
  // The longest caption has 14 letters: 560, 1260 and 1960 units wide. The designed places leave
  // 1060 - 60 = 1000, so the first width fits and the other two force the captions to move.
  for (const double letra : {40.0, 90.0, 140.0}) {
    Grafico_Lactancia g = Grafico_Tambo();
    g.Ancho_Escala = [letra](const QString& t) { return letra * t.size(); };
    g.Ajustes.GraficarPorcentajeGrasa = true;
    g.Ordenes_Control = 1;
    g.Escala_Kilos = 30;
    g.Escala_Porcentaje = 6;
    g.Escala_Celulas = 3000000;
    g.Mostrar_Escalas();
    ASSERT_EQ(g.Escalas[13].Caption, QStringLiteral("6% - 3000000cs"));
    // Captions 0 to 6 belong to the kilograms scale on the left, 7 to 13 to the right-hand one.
    for (size_t i = 7; i < g.Escalas.size(); ++i) {
      const Etiqueta_Escala& e = g.Escalas[i];
      ASSERT_TRUE(e.Visible);
      EXPECT_LE(e.Left + g.Ancho_Escala(e.Caption), g.Ancho_Pestanas - 60) << letra << " " << e.Caption.toStdString();
    }
    EXPECT_EQ(g.Ancho_Contenedor_Grafico, Grafico_Lactancia::kAncho_Contenedor - (g.Ancho_Pestanas - 60 - g.Escalas[7].Left));
  }
}

TEST(Grafico_Lactancia, DisplayListAndImage) {
  Grafico_Lactancia g = Grafico_Tambo();
  // With the week and month lines off, none of them can fall on the pixels sampled below.
  g.Ajustes.GraficarLineasSemanas = false;
  g.Ajustes.GraficarLineasMeses = false;
  const qint32 parto = Dia(2024, 1, 1);  // a Monday
  std::vector<Control_Grafico> controles;
  // Controls fall 8 to 218 days after the second calving, with milk from 20 to 27 kg. The peak of
  // 27 keeps the kilograms top at 30, and 200000 cells keep theirs at 300000.
  for (int i = 0; i < 8; ++i) controles.push_back(Control(parto + 8 + 30 * i, 20 + i, 3.5, 200000));
  ASSERT_TRUE(g.Armar_Grafico({{parto - 400, 0, true}, Parto(parto)}, controles, parto + 300));
  EXPECT_EQ(g.Alto_Area_Curvas, 3000);
  EXPECT_EQ(g.Alto_Pic, 4100);
  EXPECT_EQ(g.Dias_Grafico, 700);
  EXPECT_NEAR(g.Ancho_Pic, 8500.0 / 364 * 700 + 90, 1e-9);
  EXPECT_TRUE(g.HScroll1_Visible);
  // The scroll bar counts weeks and opens one week before the last lactation: 400 / 7 is 57 in
  // whole weeks, less 1 is 56, unless the maximum is lower.
  EXPECT_EQ(g.HScroll1_Value, std::min(g.HScroll1_Max, 400 / 7 - 1));
  EXPECT_EQ(g.Escala_Kilos, 30);
  EXPECT_EQ(g.Escala_Celulas, 300000);

  // The event band: a copy-pen line in the inverse of the background, then the grey band masked.
  const auto& t = g.Dibujo.Trazos();
  const auto banda = std::find_if(t.begin(), t.end(), [](const Trazo_Grafico& x) { return x.color == 0xC0C0C0; });
  ASSERT_NE(banda, t.end());
  EXPECT_EQ(banda->modo, Lista_Dibujo::kEnmascarar);
  EXPECT_EQ(banda->y1, 3000);
  EXPECT_EQ(banda->y2, 4100);
  const auto sombra = std::find_if(t.begin(), t.end(), [](const Trazo_Grafico& x) { return x.color == 0xE4E4E4; });
  ASSERT_NE(sombra, t.end());
  // The shading ends where the last lactation starts, at day 400. Its day width is 8500 / 364 cut
  // to three decimals, so the unrounded quotient would miss this tolerance.
  EXPECT_NEAR(sombra->x2, 400 * 23.351, 1e-9);
  // Labels: a marker for every measured point, value labels for total milk and fat kilograms.
  EXPECT_EQ(g.Marcas_Valor.size(), 8u * 3u);
  EXPECT_EQ(g.Etiquetas_Valor.size(), 8u * 2u);
  EXPECT_EQ(g.Marcas_Valor[0].ToolTipText, QStringLiteral("Leche total: 20 Kg"));

  const QImage imagen = g.Imagen();
  // One pixel covers 15 chart units, so the curve area of 3000 units takes the top 200 rows, and
  // the scan for black further down stops there.
  EXPECT_EQ(imagen.width(), qRound(g.Ancho_Pic / 15));
  EXPECT_EQ(imagen.height(), 4100 / 15);
  const QColor fondo(224, 252, 224);
  // The band masks the background with C0C0C0; the shading with E4E4E4; the
  // last lactation's area keeps the background.
  EXPECT_EQ(imagen.pixelColor(imagen.width() - 5, imagen.height() - 5),
            QColor(fondo.red() & 0xC0, fondo.green() & 0xC0, fondo.blue() & 0xC0));
  // Masking is a bitwise AND per channel: 224 & 0xE4 stays 224 and 252 & 0xE4 becomes 228.
  EXPECT_EQ(imagen.pixelColor(5, 20), QColor(fondo.red() & 0xE4, fondo.green() & 0xE4, fondo.blue() & 0xE4));
  // The total-milk curve is drawn in black above its white fill at the
  // second control (21 kg at day 438 of the axis).
  const int x = qRound(438 * 8500.0 / 364 / 15);
  bool negro = false;
  for (int y = 0; y < 200; ++y) negro = negro || imagen.pixelColor(x, y) == QColor(0, 0, 0);
  EXPECT_TRUE(negro);
}

}  // namespace

namespace {

// The x of the first vertical line of a colour and style.
double Primera_Linea(const Grafico_Lactancia& g, quint32 color, bool punteada) {
  for (const Trazo_Grafico& t : g.Dibujo.Trazos())
    if (t.tipo == Trazo_Grafico::Tipo::Linea && t.color == color && t.punteado == punteada && t.x1 == t.x2 &&
        t.y1 == 0)
      return t.x1;
  return -1;
}

TEST(Grafico_Lactancia, WeekAndMonthLinesStartAtTheFirstMondayAndTheFirstOfAMonth) {
  struct Caso {
    QDate origen;
    int diasSemana;  // to the first week line
    int diasMes;     // to the first month line
  };
  // With no events, the single control's date is the chart's first day. From Tuesday 2 January
  // 2024 the next Monday is 6 days off and 1 February 30 days off; the December case checks that
  // the month line crosses into the new year.
  const Caso casos[] = {{QDate(2024, 1, 1), 0, 0},      // a Monday, the 1st
                        {QDate(2023, 12, 31), 1, 1},    // a Sunday
                        {QDate(2024, 1, 2), 6, 30},     // the 2nd
                        {QDate(2023, 12, 15), 3, 17}};  // a Friday in December
  for (const Caso& c : casos) {
    Grafico_Lactancia g = Grafico_Tambo();
    const qint32 d = Dia(c.origen.year(), c.origen.month(), c.origen.day());
    ASSERT_TRUE(g.Armar_Grafico({}, {Control(d, 20)}, d + 100));
    // Week lines are the dotted ones and month lines the solid ones. Both land on whole units: 30
    // days is 700.55, expected at 701.
    EXPECT_EQ(Primera_Linea(g, 0xF0F0F0, true), vb::RoundHalfEven(c.diasSemana * 8500.0 / 364)) << c.origen.toString().toStdString();
    EXPECT_EQ(Primera_Linea(g, 0xE8E8E8, false), vb::RoundHalfEven(c.diasMes * 8500.0 / 364)) << c.origen.toString().toStdString();
  }
}

TEST(Grafico_Lactancia, ScrollPositionStaysWithinItsRange) {
  // A lactation start 3 days after the origin gives week -1: the scroll bar stays at 0.
  Grafico_Lactancia g = Grafico_Tambo();
  const qint32 d = Dia(2022, 1, 3);
  // The control precedes the calving and so sets the first day; 3 / 7 is 0 whole weeks, less 1
  // gives the -1 that must be held at 0.
  ASSERT_TRUE(g.Armar_Grafico({Parto(d + 3)}, {Control(d, 20), Control(d + 10, 22)}, d + 800));
  EXPECT_TRUE(g.HScroll1_Visible);
  EXPECT_EQ(g.HScroll1_Value, 0);
  EXPECT_EQ(g.Left_Pic, 0);
  // A lactation start beyond the scroll bar's end goes to its maximum, the
  // picture's right edge on the container's.
  Grafico_Lactancia h = Grafico_Tambo();
  // 790 / 7 - 1 asks for week 111, more than the scroll bar allows on an 800-day chart.
  ASSERT_TRUE(h.Armar_Grafico({Parto(d + 790)}, {Control(d, 20)}, d + 800));
  EXPECT_EQ(h.HScroll1_Value, h.HScroll1_Max);
  EXPECT_DOUBLE_EQ(h.Left_Pic, h.Ancho_Contenedor_Grafico - h.Ancho_Pic);
}

}  // namespace
