/*
 * Checks the event marks of the animal chart from choice to drawing. Ubicar_Marcas turns events
 * into marks with an icon, a caption and a position; its results are compared for outcomes of
 * services, event types and crowded dates. Leyendas then fits captions between neighbouring marks,
 * and Dibujar_Marcas records the strokes in a drawing list. The last test covers the icon images
 * themselves.
 */
#include <gtest/gtest.h>

#include <QImage>

#include "corvanel/herd/animalcard/iconos_eventos.h"
#include "corvanel/herd/animalcard/lista_dibujo.h"
#include "corvanel/herd/animalcard/marcas_eventos.h"

namespace {

using Marcas_Eventos::Ubicar_Marcas;

Evento_Marcable Ev(qint32 fecha, qint16 cod, qint16 c1 = 0, qint16 c2 = 0, qint32 hba = 0) {
  return {fecha, cod, c1, c2, hba};
}

std::vector<int> Iconos(const std::vector<Marca_Evento>& marcas) {
  std::vector<int> i;
  for (const auto& m : marcas) i.push_back(m.Icono);
  return i;
}

// Only code 1 of table 17 and bull 77 have a text here; other codes and bulls come back empty,
// which lets the tests tell a missing entry from a found one.
Textos_Marcas Textos() {
  Textos_Marcas t;
  t.Texto_Codigo = [](int tabla, int codigo) {
    if (tabla == 17 && codigo == 1) return QStringLiteral("Mastitis");
    return QString();  // a code its table lacks
  };
  t.Abreviatura = [](int tabla, int codigo) { return QStringLiteral("T%1C%2").arg(tabla).arg(codigo); };
  t.Apodo_Toro = [](qint32 hba) { return hba == 77 ? QStringLiteral("Pampa") : QString(); };
  return t;
}

TEST(MarcasEventos, ServiceOutcomesReMarkTheOpenService) {
  const struct {
    std::vector<Evento_Marcable> eventos;
    std::vector<int> iconos;
  } casos[] = {
      {{Ev(10, 2), Ev(40, 2)}, {24, 25}},
      {{Ev(10, 2), Ev(50, 5, 4), Ev(300, 0, 0)}, {23, 27, 17}},
      {{Ev(10, 2), Ev(50, 5, 5)}, {25, 26}},
      {{Ev(10, 2), Ev(50, 5, 1), Ev(80, 2), Ev(360, 0, 5)}, {24, 28, 23, 15}},
      {{Ev(10, 2), Ev(50, 5, 4), Ev(80, 2)}, {24, 27, 25}},
      {{Ev(10, 0, 1), Ev(40, 3)}, {16, 6}},
  };
  for (const auto& c : casos) EXPECT_EQ(Iconos(Ubicar_Marcas(c.eventos, 0, 0, 100000, Textos())), c.iconos);
}

TEST(MarcasEventos, CalfSexAndDiagnosisGiveTheirIconsAndUnknownCodesTheNeutralOne) {
  // The position in the array is the code passed in, so reordering the values changes what is
  // tested.
  const int partos[] = {17, 16, 18, 19, 20, 15};
  for (int s = 0; s <= 5; ++s) EXPECT_EQ(Marcas_Eventos::Icono_Parto(s), partos[s]);
  const int tactos[] = {30, 28, 31, 35, 27, 26, 34, 33, 32};
  for (int d = 0; d <= 8; ++d) EXPECT_EQ(Marcas_Eventos::Icono_Tacto(d), tactos[d]);
  EXPECT_EQ(Marcas_Eventos::Icono_Parto(6), Marcas_Eventos::kIcono_Neutro);
  EXPECT_EQ(Marcas_Eventos::Icono_Tacto(-1), Marcas_Eventos::kIcono_Neutro);
  // Event 7 and calf code 9 have no icon of their own and get the neutral 0, but their marks stay
  // in the list.
  const auto m = Ubicar_Marcas({Ev(0, 2), Ev(1, 7), Ev(2, 0, 9)}, 0, 0, 100000, Textos());
  EXPECT_EQ(Iconos(m), (std::vector<int>{23, 0, 0}));  // the calving still closes the service
  EXPECT_EQ(m[1].Caption, QString());
}

TEST(MarcasEventos, CaptionsByEventType) {
  Textos_Marcas t = Textos();
  // All seven share day 0; marks keep the order of the events, so m[i] belongs to the i-th one.
  const auto m = Ubicar_Marcas({Ev(0, 11, 1), Ev(0, 11, 2), Ev(0, 13, 3, 4), Ev(0, 2, 0, 0, 0), Ev(0, 2, 0, 0, 55),
                                Ev(0, 4), Ev(0, 16)},
                               0, 0, 100000, t);
  EXPECT_EQ(m[0].Caption, QStringLiteral("Mastitis"));
  EXPECT_EQ(m[1].Caption, QString());  // missing code: empty, not the previous code's text
  EXPECT_EQ(m[2].Caption, QStringLiteral("T14C3 T11C4"));
  EXPECT_EQ(m[3].Caption, QStringLiteral("Servicio"));
  EXPECT_EQ(m[4].Caption, QStringLiteral("55"));
  EXPECT_EQ(m[5].Caption, QStringLiteral("Secado"));
  EXPECT_EQ(m[6].Caption, QStringLiteral("Muerte"));
  // With semen stock on, the bull's nickname replaces its number. Bull 78 has none and gets an
  // empty caption, not "78".
  t.Stock_Semen = true;
  const auto s = Ubicar_Marcas({Ev(0, 2, 0, 0, 77), Ev(5, 2, 0, 0, 78)}, 0, 0, 100000, t);
  EXPECT_EQ(s[0].Caption, QStringLiteral("Pampa"));
  EXPECT_EQ(s[1].Caption, QString());
}

TEST(MarcasEventos, PlacementShiftsOverlapsAndSkipsRegistrationAndEarlyEvents) {
  // Day 0: Left 0; same day: centre 630 further; ten days later: pushed on.
  auto m = Ubicar_Marcas({Ev(100, 100), Ev(100, 3), Ev(100, 4), Ev(110, 3), Ev(400, 3)}, 100, 0, 100000, Textos());
  ASSERT_EQ(m.size(), 4u);
  EXPECT_EQ(m[0].Indice_Evento, 1);
  EXPECT_EQ(m[0].X, 0);
  EXPECT_EQ(m[0].Left, 0);
  EXPECT_EQ(m[1].Left, 630);
  EXPECT_EQ(m[2].X, 234);  // 10 × 8500 / 364 = 233.5…
  // Centred on its day it would start at 234 - 285 = -51; the mark before it at 630 pushes it to
  // 630 + 630.
  EXPECT_EQ(m[2].Left, 1260);
  EXPECT_EQ(m[3].X, 7005);  // 300 × 8500 / 364 = 7005.49…
  EXPECT_EQ(m[3].Left, 7005 - 285);
  // With 15 as the earliest day, the event of day 10 is dropped.
  m = Ubicar_Marcas({Ev(10, 3), Ev(20, 3)}, 0, 15, 100000, Textos());
  ASSERT_EQ(m.size(), 1u);
  EXPECT_EQ(m[0].Indice_Evento, 1);
}

TEST(MarcasEventos, RightEdgePassPullsMarksBackInSteps) {
  // Pushing right first gives 8005, 8635 and 9265 for the last three. The pass back caps the last
  // at 7840 and moves the others to 630 before their right neighbour; the mark of day 0 has room
  // and stays.
  const auto m = Ubicar_Marcas({Ev(0, 3), Ev(355, 3), Ev(360, 3), Ev(364, 3)}, 0, 0, 8500, Textos());
  EXPECT_EQ(m[3].Left, 8500 - 660);
  EXPECT_EQ(m[2].Left, 8500 - 660 - 630);
  EXPECT_EQ(m[1].Left, 8500 - 660 - 1260);
  EXPECT_EQ(m[0].Left, 0);
  // More than fit: the first ones go to negative Lefts.
  std::vector<Evento_Marcable> muchos(20, Ev(0, 3));
  const auto n = Ubicar_Marcas(muchos, 0, 0, 8500, Textos());
  EXPECT_EQ(n.back().Left, 7840);
  // 7840 - 19 × 630 = -4130: the spacing is kept even when the picture is too narrow.
  EXPECT_LT(n.front().Left, 0);
}

TEST(MarcasEventos, DrawsDotLeaderStubAndCaption) {
  Lista_Dibujo d;
  Marca_Evento m;
  m.X = 1000;
  m.Left = 1300;
  m.Caption = QStringLiteral("Celo");
  Marcas_Eventos::Dibujar_Marcas(d, {m}, 4000, 8500, 1100, 0xFF0000, 0);
  const auto& t = d.Trazos();
  ASSERT_EQ(t.size(), 4u);
  EXPECT_EQ(t[0].tipo, Trazo_Grafico::Tipo::Caja_Llena);
  EXPECT_DOUBLE_EQ(t[0].y1, 4000 - 1115);
  // The leader runs from 300 inside the mark's Left to the dot on the event's own day, so a
  // shifted mark still points to its date.
  EXPECT_DOUBLE_EQ(t[1].x1, 1600);
  EXPECT_DOUBLE_EQ(t[1].x2, 1015);
  EXPECT_DOUBLE_EQ(t[1].y2, 2900);
  EXPECT_DOUBLE_EQ(t[2].y2, 3200);
  EXPECT_EQ(t[3].texto, QStringLiteral("Celo"));
  EXPECT_TRUE(t[3].chico);
  EXPECT_DOUBLE_EQ(t[3].y1, 3800);
}

// Captions stay inside the picture and never run into each other: a text
// wider than its room ends in "…".
TEST(MarcasEventos, CaptionsFitBetweenTheirNeighbours) {
  // Each letter is 100 twips wide, so widths can be checked by counting letters; the ellipsis
  // counts as one, which is why the cut leaves a letter less.
  const auto ancho = [](const QString& t) { return 100.0 * t.size(); };
  const auto recortar = [](const QString& t, double twips) {
    const auto letras = static_cast<qsizetype>(twips / 100) - 1;
    return letras <= 0 ? QStringLiteral("…") : t.left(letras) + QStringLiteral("…");
  };
  const auto marca = [](qint32 left, const char* texto) {
    Marca_Evento m;
    m.Left = left;
    m.Caption = QString::fromUtf8(texto);
    return m;
  };
  struct Caso {
    const char* nombre;
    std::vector<Marca_Evento> marcas;
    QStringList textos;
  };
  // Marks 630 apart leave too little for "Rechazo" with 700, cut to 600. At the edges the caption
  // moves inward instead: "Servicio" centred at 285 would start at -115. Marks pushed left of the
  // picture get no caption.
  const Caso casos[] = {
      {"far apart", {marca(1000, "Celo"), marca(4000, "Servicio")}, {"Celo", "Servicio"}},
      {"at the left edge", {marca(0, "Servicio")}, {"Servicio"}},
      {"at the right edge", {marca(7840, "Mastitis aguda")}, {"Mastitis aguda"}},
      {"one step apart", {marca(1000, "Servicio"), marca(1630, "Rechazo"), marca(2260, "Aborto")},
       {"Servicio", "Recha…", "Aborto"}},
      {"pushed out of the picture", {marca(-1260, "Celo"), marca(-630, "Celo"), marca(0, "Celo")}, {"", "", "Celo"}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    const auto l = Marcas_Eventos::Leyendas(c.marcas, 8500, ancho, recortar);
    ASSERT_EQ(l.size(), c.marcas.size());
    QStringList textos;
    for (size_t i = 0; i < l.size(); ++i) {
      textos << l[i].Texto;
      EXPECT_DOUBLE_EQ(l[i].Ancho, ancho(l[i].Texto));
      if (l[i].Texto.isEmpty()) continue;
      EXPECT_GE(l[i].Left, 0);
      EXPECT_LE(l[i].Left + l[i].Ancho, 8500);
      // An empty caption takes no room, so it sets no limit for the next one.
      if (i > 0 && !l[i - 1].Texto.isEmpty()) {
        EXPECT_LE(l[i - 1].Left + l[i - 1].Ancho, l[i].Left);
      }
    }
    EXPECT_EQ(textos, c.textos);
  }
  // Room enough: centred under the icon.
  const auto solo = Marcas_Eventos::Leyendas({marca(4000, "Celo")}, 8500, ancho, recortar);
  EXPECT_DOUBLE_EQ(solo[0].Left, 4000 + 285 - 200);
}

TEST(IconosEventos, EveryIconIs38By47OnSilverAndDistinct) {
  for (int i = 0; i <= 35; ++i) {
    const QImage& img = Iconos_Eventos::Icono(i);
    EXPECT_EQ(img.size(), QSize(38, 47));
    // The mask drops the alpha byte, leaving the colour alone.
    EXPECT_EQ(img.pixel(0, 0) & 0xFFFFFF, 0xC0C0C0u) << i;
  }
  EXPECT_NE(Iconos_Eventos::Icono(15), Iconos_Eventos::Icono(16));
  EXPECT_NE(Iconos_Eventos::Icono(23), Iconos_Eventos::Icono(25));
  // A number outside the set falls back to icon 0.
  EXPECT_EQ(Iconos_Eventos::Icono(99), Iconos_Eventos::Icono(0));
}

}  // namespace
