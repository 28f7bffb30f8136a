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
  const int partos[] = {17, 16, 18, 19, 20, 15};
  for (int s = 0; s <= 5; ++s) EXPECT_EQ(Marcas_Eventos::Icono_Parto(s), partos[s]);
  const int tactos[] = {30, 28, 31, 35, 27, 26, 34, 33, 32};
  for (int d = 0; d <= 8; ++d) EXPECT_EQ(Marcas_Eventos::Icono_Tacto(d), tactos[d]);
  EXPECT_EQ(Marcas_Eventos::Icono_Parto(6), Marcas_Eventos::kIcono_Neutro);
  EXPECT_EQ(Marcas_Eventos::Icono_Tacto(-1), Marcas_Eventos::kIcono_Neutro);
  const auto m = Ubicar_Marcas({Ev(0, 2), Ev(1, 7), Ev(2, 0, 9)}, 0, 0, 100000, Textos());
  EXPECT_EQ(Iconos(m), (std::vector<int>{23, 0, 0}));  // the calving still closes the service
  EXPECT_EQ(m[1].Caption, QString());
}

TEST(MarcasEventos, CaptionsByEventType) {
  Textos_Marcas t = Textos();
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
  EXPECT_EQ(m[2].Left, 1260);
  EXPECT_EQ(m[3].X, 7005);  // 300 × 8500 / 364 = 7005.49…
  EXPECT_EQ(m[3].Left, 7005 - 285);
  m = Ubicar_Marcas({Ev(10, 3), Ev(20, 3)}, 0, 15, 100000, Textos());
  ASSERT_EQ(m.size(), 1u);
  EXPECT_EQ(m[0].Indice_Evento, 1);
}

TEST(MarcasEventos, RightEdgePassPullsMarksBackInSteps) {
  const auto m = Ubicar_Marcas({Ev(0, 3), Ev(355, 3), Ev(360, 3), Ev(364, 3)}, 0, 0, 8500, Textos());
  EXPECT_EQ(m[3].Left, 8500 - 660);
  EXPECT_EQ(m[2].Left, 8500 - 660 - 630);
  EXPECT_EQ(m[1].Left, 8500 - 660 - 1260);
  EXPECT_EQ(m[0].Left, 0);
  // More than fit: the first ones go to negative Lefts.
  std::vector<Evento_Marcable> muchos(20, Ev(0, 3));
  const auto n = Ubicar_Marcas(muchos, 0, 0, 8500, Textos());
  EXPECT_EQ(n.back().Left, 7840);
  EXPECT_LT(n.front().Left, 0);
}

TEST(MarcasEventos, DrawsDotLeaderStubAndCaption) {
  Lista_Dibujo d;
  Marca_Evento m;
  m.X = 1000;
  m.Left = 1300;
  m.Caption = QStringLiteral("Celo");
  Marcas_Eventos::Dibujar_Marcas(d, {m}, 4000, 1100, 0xFF0000, 0);
  const auto& t = d.Trazos();
  ASSERT_EQ(t.size(), 4u);
  EXPECT_EQ(t[0].tipo, Trazo_Grafico::Tipo::Caja_Llena);
  EXPECT_DOUBLE_EQ(t[0].y1, 4000 - 1115);
  EXPECT_DOUBLE_EQ(t[1].x1, 1600);
  EXPECT_DOUBLE_EQ(t[1].x2, 1015);
  EXPECT_DOUBLE_EQ(t[1].y2, 2900);
  EXPECT_DOUBLE_EQ(t[2].y2, 3200);
  EXPECT_EQ(t[3].texto, QStringLiteral("Celo"));
  EXPECT_TRUE(t[3].chico);
  EXPECT_DOUBLE_EQ(t[3].y1, 3800);
}

TEST(IconosEventos, EveryIconIs38By47OnSilverAndDistinct) {
  for (int i = 0; i <= 35; ++i) {
    const QImage& img = Iconos_Eventos::Icono(i);
    EXPECT_EQ(img.size(), QSize(38, 47));
    EXPECT_EQ(img.pixel(0, 0) & 0xFFFFFF, 0xC0C0C0u) << i;
  }
  EXPECT_NE(Iconos_Eventos::Icono(15), Iconos_Eventos::Icono(16));
  EXPECT_NE(Iconos_Eventos::Icono(23), Iconos_Eventos::Icono(25));
  EXPECT_EQ(Iconos_Eventos::Icono(99), Iconos_Eventos::Icono(0));
}

}  // namespace
