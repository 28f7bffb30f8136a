// The sheets of the second group of fixed reports computed without any
// window, on farms stored in a real working database: the reproductive
// parameters, the controls summary, the lot lists with their headings and
// lot membership, the visit sheet and the simulated lactation curve.

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <random>
#include <string>

#include "common/platform/vb_error.h"
#include "corvanel/base/bases.h"
#include "corvanel/base/mlenguaje.h"
#include "corvanel/model/CCConsulta.h"
#include "corvanel/model/CDAnimales.h"
#include "corvanel/model/CDEventos.h"
#include "corvanel/model/CDObjeto.h"
#include "corvanel/model/CDTambos.h"
#include "corvanel/reports/fixed/curva_lactancia.h"
#include "corvanel/reports/fixed/hoja_visitas.h"
#include "corvanel/reports/fixed/listado_lotes.h"
#include "corvanel/reports/fixed/parametros_reproductivos.h"
#include "corvanel/reports/fixed/resumen_controles.h"
#include "listados_segundo_prueba.h"
#include "tests/support/motor_prueba.h"

using listados_segundo::Dia;
using listados_segundo::Fecha;

namespace {

const vb::Date kHoy = Dia(2024, 6, 1);

class CalculosSegundo : public listados_segundo::TamboListados {};

// --- Reproductive parameters -------------------------------------------------

TEST_F(CalculosSegundo, ParametersOfAFarmWithoutAnimals) {
  TamboUno({{"Vaca_Repetidora", 3}, {"Dias_Abiertos", 90}});
  CDTambos& tambo = Abrir(kHoy);
  const Hoja_Celdas h = Parametros_Reproductivos::Construir(*raiz_);
  EXPECT_EQ(h.Texto(1, 0), QStringLiteral("Parámetro"));
  EXPECT_TRUE(h.Celda(1, 2)->subrayado);
  EXPECT_EQ(h.Texto(2, 1), QStringLiteral("0"));
  EXPECT_EQ(h.Texto(2, 2), QStringLiteral("0 %"));
  EXPECT_EQ(h.Celda(4, 2), nullptr);
  EXPECT_EQ(h.Texto(10, 1), QStringLiteral("N/C"));
  EXPECT_EQ(h.Texto(11, 1), QStringLiteral("N/C"));
  EXPECT_EQ(h.Texto(14, 0), QStringLiteral("Vacas c/días abiertos más de 90 días"));
  EXPECT_EQ(h.Texto(17, 0), QStringLiteral("Vacas repetidoras (de 3 servicios o más)"));
  EXPECT_EQ(h.Texto(18, 1), QString());
  EXPECT_EQ(h.Texto(19, 1), QStringLiteral("0"));
  EXPECT_EQ(h.Texto(22, 1), QStringLiteral("0 días"));
  EXPECT_EQ(h.Texto(28, 0), QStringLiteral("Días de seca promedio"));
  EXPECT_EQ(h.Texto(30, 0), QStringLiteral("Tasa calculada al 01/06/24"));
  EXPECT_EQ(h.Texto(31, 1), QStringLiteral("N/C"));
  EXPECT_EQ(h.Texto(31, 2), QStringLiteral("0 VCS / 0 CD"));
  EXPECT_EQ(h.Texto(33, 0), QStringLiteral("Abreviaturas:"));
  EXPECT_EQ(h.Celda(33, 0)->alineacion, 4);
  EXPECT_EQ(h.Texto(38, 0), QStringLiteral("N/C: No calculado por falta de datos"));
  EXPECT_EQ(h.filas, 40);
  EXPECT_FALSE(tambo.IgnorarFechasDeAltaDeAnimales());
}

TEST_F(CalculosSegundo, ParametersShowPercentagesAndTruncatedServicesPerPregnancy) {
  TamboUno({{"Vaca_Repetidora", 3}, {"Dias_Abiertos", 999}});
  const int servicios[] = {1, 2, 2};
  for (int i = 0; i < 3; ++i) {
    const QString rp = QStringLiteral("V%1").arg(i + 1);
    Vaca(rp, kHoy, 250);
    for (int s = 0; s < servicios[i]; ++s) Servicio(rp, kHoy, 200 - 20 * s);
    Preñez(rp, kHoy, 100);
    if (i > 0) Secado(rp, kHoy, 30);
  }
  Abrir(kHoy);
  const Hoja_Celdas h = Parametros_Reproductivos::Construir(*raiz_);
  EXPECT_EQ(h.Texto(2, 1), QStringLiteral("1"));
  EXPECT_EQ(h.Texto(2, 2), QStringLiteral("33,33 %"));
  EXPECT_EQ(h.Texto(3, 2), QStringLiteral("66,67 %"));
  EXPECT_EQ(h.Texto(5, 1), QStringLiteral("3"));
  EXPECT_EQ(h.Texto(10, 1), QStringLiteral("1,66"));
}

TEST_F(CalculosSegundo, ParametersPutTheEntryDateSwitchBackAsItWas) {
  TamboUno();
  CDTambos& tambo = Abrir(kHoy);
  tambo.setIgnorarFechasDeAltaDeAnimales(true);
  Parametros_Reproductivos::Construir(*raiz_);
  EXPECT_TRUE(tambo.IgnorarFechasDeAltaDeAnimales());

  tambo.setIgnorarFechasDeAltaDeAnimales(false);
  bool encendido = false;
  const auto fallar = [&] {
    encendido = tambo.IgnorarFechasDeAltaDeAnimales();
    vb::Raise(357, QStringLiteral("El atributo X no existe"));
  };
  EXPECT_THROW(Parametros_Reproductivos::Construir(*raiz_, fallar), vb::RuntimeError);
  EXPECT_TRUE(encendido);
  EXPECT_FALSE(tambo.IgnorarFechasDeAltaDeAnimales());
}

TEST_F(CalculosSegundo, AnimalEnteredLaterIsNotCountedByALaterReportAtAnEarlierDate) {
  TamboUno();
  Animal(QStringLiteral("T1"), {{"Fecha_Nacimiento", Fecha(2023, 1, 1)}, {"Fecha_Alta", Fecha(2024, 5, 20)},
                                {"Fecha_Ingreso", Fecha(2024, 5, 20)}});
  CDTambos& tambo = Abrir(kHoy);
  Parametros_Reproductivos::Construir(*raiz_);
  raiz_->setFecha(Dia(2024, 5, 1));
  EXPECT_EQ(tambo.Animal().Cantidad(), 0);
}

// --- Controls summary --------------------------------------------------------

TEST_F(CalculosSegundo, ControlsSummaryRowsFollowTheAnalysesKept) {
  struct Caso {
    QVariantMap analisis;
    int promedios, celulas, carga, filas;
  };
  const Caso casos[] = {
      {{}, 25, -1, 30, 32},
      {{{"Analisis_Grasa_SiNo", true}, {"Analisis_Prot_SiNo", true}, {"Analisis_Lact_SiNo", true},
        {"Analisis_Cel_Som_SiNo", true}},
       28, 33, 37, 39},
      {{{"Analisis_Lact_SiNo", true}}, 26, -1, 32, 34},
  };
  for (const Caso& c : casos) {
    base_.Execute(QStringLiteral("DELETE FROM Controles"));
    base_.Execute(QStringLiteral("DELETE FROM Tambos"));
    TamboUno(c.analisis);
    Control(Fecha(2024, 5, 10));
    const std::optional<Hoja_Celdas> h = Resumen_Controles::Construir(Abrir(kHoy));
    ASSERT_TRUE(h);
    EXPECT_EQ(h->Texto(c.promedios, 0), QStringLiteral("(Promedios)"));
    EXPECT_TRUE(h->Celda(c.promedios, 0)->subrayado);
    if (c.celulas > 0) { EXPECT_EQ(h->Texto(c.celulas, 0), QStringLiteral("Células somáticas")); }
    EXPECT_EQ(h->Texto(c.carga, 0), QStringLiteral("Carga Animal"));
    EXPECT_EQ(h->Texto(c.carga, 1), QStringLiteral("--"));
    EXPECT_EQ(h->filas, c.filas);
    EXPECT_EQ(h->cols, 6);
  }
}

TEST_F(CalculosSegundo, ControlsSummaryShowsTheThreeLatestUpToTodayNewestFirst) {
  TamboUno();
  for (const auto& f : {Fecha(2024, 1, 10), Fecha(2024, 2, 10), Fecha(2024, 3, 10), Fecha(2024, 4, 10),
                        Fecha(2024, 7, 10)})
    Control(f);
  const std::optional<Hoja_Celdas> h = Resumen_Controles::Construir(Abrir(kHoy));
  ASSERT_TRUE(h);
  EXPECT_EQ(h->Texto(0, 0), QStringLiteral("10/04/2024"));
  EXPECT_EQ(h->Texto(0, 2), QStringLiteral("10/03/2024"));
  EXPECT_EQ(h->Texto(0, 4), QStringLiteral("10/02/2024"));
  EXPECT_EQ(h->Texto(7, 4), QStringLiteral("Total del rodeo"));
}

// A farm not loaded yet is read for the summary alone (the events that
// change the herd or a lactation, the production of the controls shown):
// every cell is the one the whole farm loaded gives, at dates that show
// fewer controls too; and the farm's next use reads it whole.
TEST_F(CalculosSegundo, ControlsSummaryOfAFarmNotLoadedIsThatOfTheWholeFarm) {
  TamboUno({{"Analisis_Grasa_SiNo", true}, {"Analisis_Prot_SiNo", true}, {"Analisis_Cel_Som_SiNo", true},
            {"Hectareas_Vac_Lech", 40}});
  std::mt19937 azar(91);
  const auto entre = [&](int desde, int hasta) { return desde + static_cast<int>(azar() % (hasta - desde + 1)); };
  const vb::Date inicio = Dia(2019, 1, 1);
  const auto dia = [&](int d) { return QVariant::fromValue(vb::Date(inicio.serial + d)); };
  base_.BeginTrans();
  // Days since the start: the controls every two months up to after today.
  std::vector<int> controles;
  for (int d = 10; d < 2040; d += 61) {
    controles.push_back(d);
    Control(dia(d), {{"CantidadOrdenes", 2}});
  }
  const int kCodigos[] = {Codigo_Evento::Parto,  Codigo_Evento::Servicio, Codigo_Evento::Celo,
                          Codigo_Evento::Secado, Codigo_Evento::Tacto,    Codigo_Evento::Venta,
                          Codigo_Evento::Rechazo, Codigo_Evento::Aborto,  Codigo_Evento::Muerte,
                          Codigo_Evento::Alta,   Codigo_Evento::Enfermedad};
  int eventos = 0;
  for (int a = 0; a < 60; ++a) {
    const QString rp = QString::number(500 + a);
    const int nacido = entre(-900, 1500);
    QVariantMap animal{{"Fecha_Nacimiento", dia(nacido)}, {"Fecha_Alta", dia(nacido + entre(0, 400))}};
    if (a % 3 == 0) animal.insert(QStringLiteral("AltaPorNacimiento"), true);
    if (a % 4 == 0) animal.insert(QStringLiteral("Fecha_Ingreso"), dia(nacido + entre(0, 900)));
    Animal(rp, animal);
    for (int e = entre(0, 14); e > 0; --e, ++eventos) {
      const int codigo = kCodigos[azar() % std::size(kCodigos)];
      QVariantMap otros{{"Codigo1", entre(0, 8)}, {"Codigo2", entre(0, 3)}, {"Codigo3", entre(0, 2)}};
      // A lactation started by an event of another kind too, as another
      // program may mark one.
      if (codigo == Codigo_Evento::Parto || azar() % (codigo == Codigo_Evento::Aborto ? 2 : 6) == 0)
        otros.insert(QStringLiteral("IniciaNuevaLactancia"), 1);
      if (codigo == Codigo_Evento::Alta) otros.insert(QStringLiteral("N_Partos"), entre(0, 4));
      Evento(rp, dia(nacido + entre(300, 2500)), codigo, otros);
    }
    for (int d : controles) {
      if (azar() % 3 == 0) continue;
      const auto valor = [&](int hasta) { return azar() % 4 == 0 ? -1.0 : entre(1, hasta) / 10.0; };
      Produccion(dia(d), rp,
                 {{"Leche1", valor(300)}, {"Leche2", valor(300)}, {"Leche3", -1}, {"Grasa1", valor(50)},
                  {"Grasa2", valor(50)}, {"Grasa3", -1}, {"Proteina1", valor(40)}, {"Proteina2", -1},
                  {"Proteina3", -1}, {"Lactosa1", -1}, {"Lactosa2", -1}, {"Lactosa3", -1},
                  {"Cel_Som1", azar() % 3 ? double(entre(50, 900)) : -1.0}, {"Cel_Som2", -1}, {"Cel_Som3", -1}});
    }
  }
  base_.CommitTrans();
  for (const vb::Date& hoy : {kHoy, Dia(2019, 3, 1), Dia(2023, 12, 20)}) {
    SCOPED_TRACE(hoy.toQDate().toString(Qt::ISODate).toStdString());
    CDTambos& entera = Abrir(hoy);
    entera.Control();
    const std::optional<Hoja_Celdas> esperada = Resumen_Controles::Construir(entera);
    CDTambos& parte = Abrir(hoy);
    const std::optional<Hoja_Celdas> hoja = Resumen_Controles::Construir(parte);
    ASSERT_EQ(hoja.has_value(), esperada.has_value());
    if (!hoja) continue;
    ASSERT_EQ(hoja->filas, esperada->filas);
    ASSERT_EQ(hoja->cols, esperada->cols);
    for (int f = 0; f < hoja->filas; ++f)
      for (int c = 0; c < hoja->cols; ++c) EXPECT_EQ(hoja->Texto(f, c), esperada->Texto(f, c)) << f << ", " << c;
    EXPECT_FALSE(parte.DatosCargados());
    int leidos = 0;
    CDAnimales& animales = parte.Animal();
    parte.setMostrarAnimalesDescartados(true);
    parte.setIgnorarFechasDeAltaDeAnimales(true);
    raiz_->setFecha(Dia(2040, 1, 1));
    for (animales.MoveFirst(); !animales.Eof(); animales.MoveNext()) leidos += animales.Evento().Cantidad();
    EXPECT_EQ(leidos, eventos);
  }
}

// A farm whose herd changes between its three last controls, each change
// on its own animal: a cow sold, a heifer that calves, a cow dried off, a
// dry cow that aborts and starts a lactation, a calf born after the first
// control, a calf that turns heifer, a cow entered after the second control
// with calvings at her entry, a cow dead before the first, an event after
// today and an animal born after the last control.
class ResumenRodeo : public CalculosSegundo {
 protected:
  static QVariant F(int a, int m, int d) { return Fecha(a, m, d); }
  void Granja() {
    TamboUno({{"Hectareas_Vac_Lech", 10}});
    for (const QVariant& f : {F(2023, 11, 1), F(2024, 1, 10), F(2024, 3, 10), F(2024, 5, 10)}) Control(f);
    const auto parto = [&](const char* rp, const QVariant& f, QVariantMap otros = {}) {
      otros.insert(QStringLiteral("IniciaNuevaLactancia"), 1);
      Evento(QString::fromLatin1(rp), f, Codigo_Evento::Parto, otros);
    };
    const auto nacida = [&](const char* rp, const QVariant& f, QVariantMap otros = {}) {
      otros.insert(QStringLiteral("Fecha_Nacimiento"), f);
      Animal(QString::fromLatin1(rp), otros);
    };
    nacida("V1", F(2020, 1, 1));
    parto("V1", F(2022, 10, 1));
    parto("V1", F(2023, 11, 10), {{"Codigo1", 1}});
    nacida("V2", F(2020, 1, 1));
    parto("V2", F(2023, 6, 1));
    Evento(QStringLiteral("V2"), F(2024, 2, 1), Codigo_Evento::Venta);
    nacida("V3", F(2019, 5, 5));
    parto("V3", F(2023, 3, 1));
    Evento(QStringLiteral("V3"), F(2024, 4, 1), Codigo_Evento::Secado);
    nacida("Q1", F(2021, 6, 1));
    parto("Q1", F(2024, 2, 15), {{"Codigo1", 2}});
    nacida("T1", F(2024, 2, 1), {{"AltaPorNacimiento", true}});
    nacida("T2", F(2022, 12, 20));
    nacida("E1", F(2020, 1, 1), {{"Fecha_Alta", F(2024, 4, 1)}, {"Fecha_Ingreso", F(2024, 4, 1)}});
    Evento(QStringLiteral("E1"), F(2024, 4, 1), Codigo_Evento::Alta, {{"N_Partos", 2}});
    nacida("M1", F(2019, 1, 1));
    parto("M1", F(2022, 1, 1));
    Evento(QStringLiteral("M1"), F(2023, 12, 1), Codigo_Evento::Muerte);
    nacida("X1", F(2020, 1, 1));
    parto("X1", F(2023, 1, 1));
    Evento(QStringLiteral("X1"), F(2023, 10, 1), Codigo_Evento::Secado);
    Evento(QStringLiteral("X1"), F(2024, 4, 20), Codigo_Evento::Aborto, {{"IniciaNuevaLactancia", 1}});
    nacida("F1", F(2020, 1, 1));
    parto("F1", F(2024, 1, 1), {{"Codigo1", 5}, {"Codigo3", 1}});
    Evento(QStringLiteral("F1"), F(2024, 7, 1), Codigo_Evento::Secado);
    nacida("N1", F(2024, 5, 20), {{"AltaPorNacimiento", true}});
  }

  // The rows of the summary that tell the herd and the events of each
  // control's window (in milk, dry, heifers, calves, herd, cows calved,
  // heifers calved, dead, sold, dried off, abortions, female, male and dead
  // calves, mean lactation and dry days, hectares, stocking rate).
  static constexpr int kFilas[] = {1, 2, 4, 5, 7, 9, 10, 11, 12, 13, 14, 17, 18, 19, 27, 28, 29, 30};
  using Columna = std::array<const char*, std::size(kFilas)>;

  // The sheet's cells, one line each row.
  static std::string Celdas(const std::optional<Hoja_Celdas>& h) {
    QString textos;
    for (int f = 0; h && f < h->filas; ++f) {
      for (int c = 0; c < h->cols; ++c) textos += h->Texto(f, c) + u'|';
      textos += u'\n';
    }
    return textos.toStdString();
  }

  // The summary's column of each control, the latest first.
  static void Comparar(const Hoja_Celdas& h, const std::array<Columna, 3>& esperadas) {
    for (std::size_t c = 0; c < 3; ++c) {
      for (std::size_t i = 0; i < std::size(kFilas); ++i) {
        EXPECT_EQ(h.Texto(kFilas[i], 2 * static_cast<int>(c) + 1).toStdString(), esperadas[c][i])
            << "control " << c << ", " << h.Texto(kFilas[i], 2 * static_cast<int>(c)).toStdString();
      }
    }
  }
};

// Whatever the farm's switches for discarded animals and entry dates, the
// herd at each control is the one the walk with the discarded hidden shows:
// the switch for entry dates counts a cow before her entry (without the
// calvings her entry brings, a heifer then).
TEST_F(ResumenRodeo, EachControlShowsTheHerdAtItsDate) {
  Granja();
  const Columna c3 = {"5", "1", "1", "1", "8", "0", "0", "0", "0", "1", "1", "0", "0", "0", "104", "39", "10", "0,8"};
  const Columna c2 = {"4", "1", "0", "2", "7", "0", "1", "0", "1", "0", "0", "2", "0", "0", "147", "161", "10", "0,7"};
  const Columna c1 = {"4", "1", "1", "1", "7", "1", "1", "1", "0", "0", "0", "1", "1", "1", "152", "101", "10", "0,7"};
  Columna c2Altas = c2, c1Altas = c1;
  c2Altas[2] = "1";
  c2Altas[4] = "8";
  c2Altas[17] = "0,8";
  c1Altas[2] = "2";
  c1Altas[4] = "8";
  c1Altas[17] = "0,8";
  struct Caso {
    bool mostrarDescartados, ignorarAltas;
    std::array<Columna, 3> columnas;
  };
  const Caso casos[] = {{false, false, {c3, c2, c1}},
                        {true, false, {c3, c2, c1}},
                        {false, true, {c3, c2Altas, c1Altas}},
                        {true, true, {c3, c2Altas, c1Altas}}};
  for (const Caso& caso : casos) {
    SCOPED_TRACE(testing::Message() << caso.mostrarDescartados << ' ' << caso.ignorarAltas);
    CDTambos& tambo = Abrir(kHoy);
    tambo.setMostrarAnimalesDescartados(caso.mostrarDescartados);
    tambo.setIgnorarFechasDeAltaDeAnimales(caso.ignorarAltas);
    // Twice on the same tree: the second finds what the first kept.
    for (int vez = 0; vez < 2; ++vez) {
      const std::optional<Hoja_Celdas> h = Resumen_Controles::Construir(tambo);
      ASSERT_TRUE(h);
      Comparar(*h, caso.columnas);
      EXPECT_EQ(raiz_->Fecha(), kHoy);
      EXPECT_EQ(tambo.MostrarAnimalesDescartados(), caso.mostrarDescartados);
    }
  }
}

// Each figure of the herd at a control is the one the farm gives with the
// tree at that date; the same tree moved between the dates and the switches
// in any order never gives the figures of another date or switch.
TEST_F(ResumenRodeo, FiguresAtAControlAreThoseOfTheTreeAtItsDate) {
  Granja();
  const vb::Date fechas[] = {Dia(2024, 5, 10), Dia(2024, 3, 10), Dia(2024, 1, 10)};
  struct Cifras {
    int lactancia, secas, vaquillonas, terneras, rodeo, diasLactancia, diasSeca;
    float carga;
    bool operator==(const Cifras&) const = default;
  };
  const auto delTambo = [](CDTambos& t) {
    return Cifras{t.CantidadVacasEnLactancia(), t.CantidadVacasSecas(), t.CantidadVaquillonas(), t.CantidadTerneras(),
                  t.CantidadAnimalesRodeo(), t.PromedioDíasLactancia(), t.PromedioDíasSeca(), t.CargaAnimal()};
  };
  const auto delControl = [](CDControles& k) {
    return Cifras{k.CantidadVacasEnLactancia(), k.CantidadVacasSecas(), k.CantidadVaquillonas(), k.CantidadTerneras(),
                  k.CantidadAnimalesRodeo(), k.PromedioDíasLactancia(), k.PromedioDíasSeca(), k.CargaAnimal()};
  };
  // By the switch for entry dates, then by date.
  std::array<std::vector<Cifras>, 2> esperadas;
  for (const bool ignorarAltas : {false, true}) {
    for (const vb::Date& f : fechas) {
      CDTambos& tambo = Abrir(f);
      tambo.setIgnorarFechasDeAltaDeAnimales(ignorarAltas);
      esperadas[ignorarAltas].push_back(delTambo(tambo));
    }
  }
  ASSERT_FALSE(esperadas[0][2] == esperadas[1][2]);
  CDTambos& tambo = Abrir(kHoy);
  CDControles& controles = tambo.Control();
  // The controls in an order that moves the date both ways, each read under
  // both switches with the farm's own figures at today read in between.
  for (const int k : {0, 2, 1, 0, 1, 2}) {
    for (controles.MoveFirst(); !controles.Eof() && controles.FechaControl() != fechas[k];) controles.MoveNext();
    ASSERT_FALSE(controles.Eof());
    for (const bool ignorarAltas : {false, true, false}) {
      tambo.setIgnorarFechasDeAltaDeAnimales(ignorarAltas);
      tambo.setMostrarAnimalesDescartados(k % 2 == 0);
      EXPECT_TRUE(delControl(controles) == esperadas[ignorarAltas][static_cast<std::size_t>(k)]) << k << ' ' << ignorarAltas;
      delTambo(tambo);
    }
  }
}

// The summary of a farm not loaded yet, which reads only what it needs,
// is cell for cell that of the farm loaded whole, the discarded animals
// shown or not: among the animals, some registered after they entered the
// herd and some before, and heifers with an event (a calving of a female,
// without the lactation's mark, as stored) whose code another program or
// an older version stored in another form: Null, and on a file a text, a
// fraction, numbers beyond the field, bytes and a sale's code with a
// fraction, without the lactation's mark or with it as a real calving has
// it. Such a code is damage, read as no event type's, its mark included:
// both sheets are those of the farm without these events (no calving, no
// calf, no sale).
TEST_F(ResumenRodeo, AFarmNotLoadedYetGivesTheSheetOfTheFarmLoadedWhole) {
  Granja();
  Animal(QStringLiteral("I1"), {{"Fecha_Nacimiento", F(2020, 1, 1)},
                                {"Fecha_Ingreso", F(2024, 2, 1)},
                                {"Fecha_Alta", F(2024, 4, 1)}});
  Animal(QStringLiteral("I2"), {{"Fecha_Nacimiento", F(2020, 1, 1)},
                                {"Fecha_Ingreso", F(2024, 4, 1)},
                                {"Fecha_Alta", F(2024, 2, 1)}});
  Evento(QStringLiteral("I2"), F(2023, 8, 1), Codigo_Evento::Parto, {{"IniciaNuevaLactancia", 1}});
  const bool servidor = testing_support::En_Servidor();
  const char* const kFormas[] = {"NULL", "'parto'", "0.4", "32768", "1e300", "x'00'", "8.6"};
  QStringList danados;
  for (int i = 0; i < static_cast<int>(std::size(kFormas)); ++i) {
    if (servidor && i > 0) continue;
    danados << QStringLiteral("D%1").arg(i);
    Animal(danados.back(), {{"Fecha_Nacimiento", F(2021, 6, 1)}});
  }
  // The sheets of the farm without the damaged events, by the switch.
  std::array<std::optional<Hoja_Celdas>, 2> sin;
  for (const bool mostrarDescartados : {false, true}) {
    CDTambos& tambo = Abrir(kHoy);
    tambo.setMostrarAnimalesDescartadosDeFila(tambo.Posición(), mostrarDescartados);
    tambo.Animal();
    sin[mostrarDescartados] = Resumen_Controles::Construir(tambo);
    ASSERT_TRUE(sin[mostrarDescartados]);
  }
  // Without the lactation's mark, and with it as a real calving has it.
  for (const int marca : {0, 1}) {
    SCOPED_TRACE(marca);
    for (int i = 0; i < danados.size(); ++i) {
      base_.Execute(QStringLiteral("DELETE FROM Eventos WHERE RP = ?"), {danados[i]});
      Evento(danados[i], F(2024, 2, 1 + i), Codigo_Evento::Parto, {{"Codigo1", 5}, {"IniciaNuevaLactancia", marca}});
      base_.Execute(
          QStringLiteral("UPDATE Eventos SET Cod_Evento = %1 WHERE RP = ?").arg(QLatin1String(kFormas[i])),
          {danados[i]});
    }
    for (const bool mostrarDescartados : {false, true}) {
      SCOPED_TRACE(mostrarDescartados);
      std::array<std::optional<Hoja_Celdas>, 2> hojas;
      for (const bool entero : {false, true}) {
        CDTambos& tambo = Abrir(kHoy);
        tambo.setMostrarAnimalesDescartadosDeFila(tambo.Posición(), mostrarDescartados);
        if (entero) tambo.Animal();
        ASSERT_EQ(tambo.DatosCargados(), entero);
        hojas[entero] = Resumen_Controles::Construir(tambo);
        ASSERT_TRUE(hojas[entero]);
      }
      for (const std::optional<Hoja_Celdas>& hoja : hojas) {
        const Hoja_Celdas& esperada = *sin[mostrarDescartados];
        ASSERT_EQ(hoja->filas, esperada.filas);
        for (int f = 0; f < esperada.filas; ++f) {
          for (int c = 0; c < esperada.cols; ++c)
            EXPECT_EQ(hoja->Texto(f, c), esperada.Texto(f, c)) << f << ", " << c;
        }
      }
    }
  }
}

// Another farm's animals with the farm's RPs and events that would change
// its herd (a calving, a dry-off, a sale, a death each), the other farm's
// numbers sorting before or after the farm's in each place, or on a file
// the farm's own numbers damaged by another program (read as no farm's):
// the summary of the farm not loaded yet leaves them out, cell for cell as
// the farm loaded whole and as the farm alone in the database.
TEST_F(ResumenRodeo, EventsOfOtherFarmsStayOutOfTheSummaryOfAFarmNotLoaded) {
  struct Caso {
    int entidad, productor, tambo;
    const char* danado;  // on a file, the farm number the other farm's rows get
  };
  const Caso casos[] = {{1, 1, 2, nullptr},   {1, 1, 0, nullptr}, {1, 0, 7, nullptr}, {2, 1, 1, nullptr},
                        {0, 3, 1, nullptr},   {1, 1, 9, "'uno'"}, {1, 1, 9, "1.5"},   {1, 1, 9, "x'01'"},
                        {1, 1, 9, "'1x'"}};
  Granja();
  const std::string sola = Celdas(Resumen_Controles::Construir(Abrir(kHoy)));
  ASSERT_FALSE(sola.empty());
  const char* const kRPs[] = {"V1", "V2", "V3", "Q1", "T1", "T2", "E1", "M1", "X1", "F1", "N1"};
  const int kCodigos[] = {Codigo_Evento::Parto, Codigo_Evento::Secado, Codigo_Evento::Venta, Codigo_Evento::Muerte};
  const bool servidor = testing_support::En_Servidor();
  for (const Caso& caso : casos) {
    if (caso.danado && servidor) continue;
    SCOPED_TRACE(testing::Message() << caso.entidad << "/" << caso.productor << "/" << caso.tambo << " "
                                    << (caso.danado ? caso.danado : ""));
    const QVariantList otro{caso.entidad, caso.productor, caso.tambo};
    base_.BeginTrans();
    if (caso.entidad != 1) Entidad(caso.entidad, QStringLiteral("Otra"));
    if (caso.entidad != 1 || caso.productor != 1) Productor(caso.entidad, caso.productor, QStringLiteral("Otro"));
    Tambo(caso.entidad, caso.productor, caso.tambo, QStringLiteral("Otro"));
    for (const char* rp : kRPs) {
      base_.Execute(QStringLiteral("INSERT INTO Animales (N_Entidad, N_Productor, N_Tambo, RP, Fecha_Nacimiento) "
                                   "VALUES (?, ?, ?, ?, ?)"),
                    otro + QVariantList{QString::fromLatin1(rp), F(2019, 1, 1)});
      for (int i = 0; i < static_cast<int>(std::size(kCodigos)); ++i) {
        base_.Execute(QStringLiteral("INSERT INTO Eventos (N_Entidad, N_Productor, N_Tambo, RP, Fecha_Evento, "
                                     "Cod_Evento, IniciaNuevaLactancia, N_Partos, Codigo1) VALUES (?, ?, ?, ?, ?, ?, ?, 3, 4)"),
                      otro + QVariantList{QString::fromLatin1(rp), F(2024, 1, 20 + 2 * i), kCodigos[i],
                                          kCodigos[i] == Codigo_Evento::Parto});
      }
    }
    base_.CommitTrans();
    if (caso.danado) {
      base_.Execute(QStringLiteral("PRAGMA foreign_keys = OFF"));
      base_.Execute(QStringLiteral("UPDATE Eventos SET N_Tambo = %1 WHERE N_Tambo = 9").arg(QLatin1String(caso.danado)));
      base_.Execute(QStringLiteral("PRAGMA foreign_keys = ON"));
    }
    CDTambos& parte = Abrir(kHoy);
    const std::string hoja = Celdas(Resumen_Controles::Construir(parte));
    EXPECT_FALSE(parte.DatosCargados());
    CDTambos& entera = Abrir(kHoy);
    entera.Control();
    EXPECT_EQ(hoja, Celdas(Resumen_Controles::Construir(entera)));
    EXPECT_EQ(hoja, sola);
    // The other farm goes, with whatever its numbers became.
    if (caso.danado) base_.Execute(QStringLiteral("PRAGMA foreign_keys = OFF"));
    for (const char* tabla : {"Eventos", "Animales", "Tambos"}) {
      base_.Execute(QStringLiteral("DELETE FROM %1 WHERE NOT (N_Entidad = 1 AND N_Productor = 1 AND N_Tambo = 1)")
                        .arg(QLatin1String(tabla)));
    }
    if (caso.danado) base_.Execute(QStringLiteral("PRAGMA foreign_keys = ON"));
    base_.Execute(QStringLiteral("DELETE FROM Productores WHERE NOT (N_Entidad = 1 AND N_Productor = 1)"));
    base_.Execute(QStringLiteral("DELETE FROM Entidades WHERE N_Entidad <> 1"));
  }
}

// A farm read again after its data changed gives the figures of the new
// data at the same dates.
TEST_F(ResumenRodeo, DataReadAgainGiveNewFigures) {
  Granja();
  CDTambos& tambo = Abrir(kHoy);
  std::optional<Hoja_Celdas> h = Resumen_Controles::Construir(tambo);
  ASSERT_TRUE(h);
  EXPECT_EQ(h->Texto(1, 1), QStringLiteral("5"));
  Evento(QStringLiteral("V1"), Fecha(2024, 4, 15), Codigo_Evento::Muerte);
  tambo.Invalidar(0);
  h = Resumen_Controles::Construir(tambo);
  ASSERT_TRUE(h);
  EXPECT_EQ(h->Texto(1, 1), QStringLiteral("4"));
  EXPECT_EQ(h->Texto(7, 1), QStringLiteral("7"));
  EXPECT_EQ(h->Texto(11, 1), QStringLiteral("1"));
  EXPECT_EQ(h->Texto(27, 1), QStringLiteral("78"));
  EXPECT_EQ(h->Texto(1, 3), QStringLiteral("4"));
  EXPECT_EQ(h->Texto(1, 5), QStringLiteral("4"));
}

// A summary on a tree whose farm is not loaded takes back what the one
// before read for it only while that stands: after a write to any of the
// tables it read, by another user (another connection: another PC on the
// server) or by this program, without the tree being told, and after the
// as-of date moved, it shows cell for cell what a new tree shows.
TEST_F(ResumenRodeo, ASummaryAfterAChangeShowsWhatANewTreeShows) {
  struct Caso {
    const char* nombre;
    const char* sql;  // the write, on farm 1/1/1; none for a move of the date
    QVariantList valores;
    bool propio;  // written by the program's own connection
    vb::Date fecha;
  };
  const char* const kMuerte =
      "INSERT INTO Eventos (N_Entidad, N_Productor, N_Tambo, RP, Fecha_Evento, Cod_Evento) "
      "VALUES (1, 1, 1, 'V1', ?, ?)";
  const Caso casos[] = {
      {"evento", kMuerte, {F(2024, 4, 15), Codigo_Evento::Muerte}, false, kHoy},
      {"evento propio", kMuerte, {F(2024, 4, 15), Codigo_Evento::Muerte}, true, kHoy},
      {"animal",
       "INSERT INTO Animales (N_Entidad, N_Productor, N_Tambo, RP, Fecha_Nacimiento) VALUES (1, 1, 1, 'T9', ?)",
       {F(2022, 10, 1)}, false, kHoy},
      {"control", "INSERT INTO Controles (N_Entidad, N_Productor, N_Tambo, Fecha_Control) VALUES (1, 1, 1, ?)",
       {F(2024, 5, 25)}, false, kHoy},
      {"produccion",
       "INSERT INTO Produccion (N_Entidad, N_Productor, N_Tambo, Fecha_Control, RP, Leche1) "
       "VALUES (1, 1, 1, ?, 'V1', 31)",
       {F(2024, 5, 10)}, false, kHoy},
      {"fecha", nullptr, {}, false, Dia(2024, 4, 1)},
  };
  Granja();
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nombre);
    // Each case from the farm as it was stored.
    base_.Execute(QStringLiteral("DELETE FROM Produccion"));
    base_.Execute(QStringLiteral("DELETE FROM Controles WHERE Fecha_Control = ?"), {F(2024, 5, 25)});
    base_.Execute(QStringLiteral("DELETE FROM Eventos WHERE RP = 'V1' AND Cod_Evento = ?"), {Codigo_Evento::Muerte});
    base_.Execute(QStringLiteral("DELETE FROM Animales WHERE RP = 'T9'"));
    CDTambos& tambo = Abrir(kHoy);
    const std::string antes = Celdas(Resumen_Controles::Construir(tambo));
    ASSERT_FALSE(antes.empty());
    ASSERT_FALSE(tambo.DatosCargados());
    // Unchanged, the same again.
    EXPECT_EQ(Celdas(Resumen_Controles::Construir(tambo)), antes);
    if (caso.sql) (caso.propio ? Base_Datos : base_).Execute(QString::fromLatin1(caso.sql), caso.valores);
    raiz_->setFecha(caso.fecha);
    const std::string despues = Celdas(Resumen_Controles::Construir(tambo));
    EXPECT_FALSE(tambo.DatosCargados());
    const std::string nuevo = Celdas(Resumen_Controles::Construir(Abrir(caso.fecha)));
    EXPECT_NE(nuevo, antes);
    EXPECT_EQ(despues, nuevo);
  }
}

TEST_F(CalculosSegundo, ControlsSummaryOfAFarmWithoutControlsIsNothing) {
  TamboUno();
  EXPECT_FALSE(Resumen_Controles::Construir(Abrir(kHoy)));
}

// --- Lot lists ---------------------------------------------------------------

TEST(Listado_Lotes, HeadingsBreakAtTheLastBlankWithinSeventy) {
  const QString ochenta = QStringLiteral("Lote A: ") + QString(72, u'x');
  EXPECT_EQ(Listado_Lotes::Partir_Encabezado(ochenta), QStringList{ochenta});
  const QString texto = QStringLiteral("Lote A: ") + QString(50, u'x') + QStringLiteral(" yy ") + QString(19, u'z');
  ASSERT_EQ(texto.size(), 81);
  EXPECT_EQ(Listado_Lotes::Partir_Encabezado(texto),
            (QStringList{QStringLiteral("Lote A: ") + QString(50, u'x') + QStringLiteral(" yy"), QString(19, u'z')}));
  // A remainder of more than 80 characters without a blank in its first 70
  // is cut at 70.
  const QString largo = QStringLiteral("Lote ") + QString(100, u'w');
  EXPECT_EQ(Listado_Lotes::Partir_Encabezado(largo), (QStringList{QStringLiteral("Lote"), QString(100, u'w').left(70),
                                                                  QString(30, u'w')}));
}

TEST_F(CalculosSegundo, ALotListsOnlyItsOwnAnimalsWhateverItsName) {
  TamboUno({{"Realiza_Loteo_SiNo", true}, {"Cod_loteo_Actual", 1}, {"Fecha_Ultimo_Loteo", Fecha(2024, 5, 1)}});
  Loteo({QStringLiteral("L*"), QStringLiteral("L1"), QStringLiteral("L#?"), QStringLiteral("[x]")});
  En_Lote(QStringLiteral("1"), QStringLiteral("L*"));
  En_Lote(QStringLiteral("2"), QStringLiteral("l*"));
  En_Lote(QStringLiteral("3"), QStringLiteral("L1"));
  En_Lote(QStringLiteral("4"), QStringLiteral("Lx"));
  En_Lote(QStringLiteral("5"), QStringLiteral("L#?"));
  En_Lote(QStringLiteral("6"), QStringLiteral("L12"));
  En_Lote(QStringLiteral("7"), QStringLiteral("[X]"));
  Abrir(kHoy);
  const auto rps = [&](const QString& lote) {
    auto consulta = Listado_Lotes::Consulta_Animales(Listado_Lotes::Tipo::Loteo, *raiz_, lote);
    consulta->setMostrarProgreso(false);
    consulta->Consultar();
    QStringList r;
    for (const auto& a : Listado_Lotes::Leer_Animales(Listado_Lotes::Tipo::Loteo, *consulta)) r << a.RP.toString();
    return r;
  };
  EXPECT_EQ(rps(QStringLiteral("L*")), (QStringList{"1", "2"}));
  EXPECT_EQ(rps(QStringLiteral("L1")), QStringList{"3"});
  EXPECT_EQ(rps(QStringLiteral("L#?")), QStringList{"5"});
  EXPECT_EQ(rps(QStringLiteral("[x]")), QStringList{"7"});
}

TEST_F(CalculosSegundo, LotChangesLeaveOutAnimalsThatStayedInTheirLot) {
  TamboUno({{"Realiza_Loteo_SiNo", true}, {"Cod_loteo_Actual", 1}, {"Fecha_Ultimo_Loteo", Fecha(2024, 5, 1)},
            {"Fecha_Ante_Ultimo_Loteo", Fecha(2024, 4, 1)}});
  Loteo({QStringLiteral("Altas"), QStringLiteral("Bajas")});
  En_Lote(QStringLiteral("1"), QStringLiteral("Altas"), QStringLiteral("ALTAS"));
  En_Lote(QStringLiteral("2"), QStringLiteral("Bajas"), QStringLiteral("bajas"));
  Abrir(kHoy);
  std::vector<Listado_Lotes::Lote> lotes;
  for (const QString& id : {QStringLiteral("Altas"), QStringLiteral("Bajas")}) {
    auto consulta = Listado_Lotes::Consulta_Animales(Listado_Lotes::Tipo::Cambios, *raiz_, id);
    consulta->setMostrarProgreso(false);
    consulta->Consultar();
    lotes.push_back({id, QStringLiteral("d"), Listado_Lotes::Leer_Animales(Listado_Lotes::Tipo::Cambios, *consulta)});
  }
  const auto r = Listado_Lotes::Construir(Listado_Lotes::Tipo::Cambios, lotes, Dia(2024, 5, 1), Dia(2024, 4, 1));
  EXPECT_EQ(r.listados, 0);
  EXPECT_EQ(r.hoja.Texto(4, 0), QStringLiteral("Total de animales que pasan al lote Altas: 0"));
}

TEST(Listado_Lotes, LotChangesShowWhereEachAnimalCameFrom) {
  Listado_Lotes::Animal nuevo, movido;
  nuevo.RP = QStringLiteral("7");
  nuevo.Lote = QStringLiteral("Altas");
  movido.RP = QStringLiteral("8");
  movido.Lote = QStringLiteral("Altas");
  movido.LoteAnterior = QStringLiteral("Secas");
  movido.EstaEnLactancia = true;
  movido.DíasLactancia = -3;
  movido.ÚltimoControlLecheGral = 12.5f;
  const std::vector<Listado_Lotes::Lote> lotes{{QStringLiteral("Altas"), QStringLiteral("d"), {nuevo, movido}}};
  const auto r = Listado_Lotes::Construir(Listado_Lotes::Tipo::Cambios, lotes, Dia(2024, 5, 1), {});
  EXPECT_EQ(r.listados, 2);
  EXPECT_EQ(r.hoja.cols, 11);
  EXPECT_EQ(r.hoja.Texto(3, 3), QStringLiteral("Lote origen"));
  EXPECT_EQ(r.hoja.Celda(3, 2)->color, Celda_Hoja::Color::Fondo_Fijo);
  EXPECT_EQ(r.hoja.Texto(4, 2), QString());
  EXPECT_EQ(r.hoja.Texto(5, 2), QStringLiteral("Pasa de"));
  EXPECT_EQ(r.hoja.Texto(5, 3), QStringLiteral("Secas"));
  EXPECT_EQ(r.hoja.Texto(5, 4), QStringLiteral(" a "));
  EXPECT_EQ(r.hoja.Texto(5, 6), QString());
  EXPECT_EQ(r.hoja.Texto(6, 0), QStringLiteral("Total de animales que pasan al lote Altas: 2"));
  EXPECT_EQ(r.hoja.filas, 7);
}

TEST(Listado_Lotes, LottingListLaysOutEachLotAndClosesWithTheDate) {
  QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Argentina));
  testing_support::FixedShortDatePattern patron(QStringLiteral("dd/MM/yyyy"));
  Listado_Lotes::Animal a;
  a.RP = QStringLiteral("12");
  a.EstaEnLactancia = false;
  a.DíasLactancia = 40;
  a.ÚltimoControlLecheGral = 20.5f;
  a.CantidadPartos = 2;
  a.EstadoReproductivo = QStringLiteral("P");
  const std::vector<Listado_Lotes::Lote> lotes{{QStringLiteral("A"), QStringLiteral("uno"), {a}},
                                               {QStringLiteral("B"), QStringLiteral("dos"), {}}};
  const auto r = Listado_Lotes::Construir(Listado_Lotes::Tipo::Loteo, lotes, Dia(2024, 5, 1), {});
  const Hoja_Celdas& h = r.hoja;
  EXPECT_EQ(h.Texto(1, 6), QStringLiteral("Lote A: uno"));
  EXPECT_TRUE(h.Celda(1, 6)->negrita);
  EXPECT_EQ(h.Texto(2, 3), QStringLiteral("A"));
  EXPECT_EQ(h.Celda(2, 3)->color, Celda_Hoja::Color::Texto_Oculto);
  EXPECT_EQ(h.Texto(3, 6), QStringLiteral("Próximo parto"));
  EXPECT_EQ(h.Texto(4, 0), QStringLiteral("12"));
  EXPECT_EQ(h.Texto(4, 2), QString());
  EXPECT_EQ(h.Texto(4, 3), QString());
  EXPECT_EQ(h.Texto(4, 4), QStringLiteral("2"));
  EXPECT_EQ(h.Texto(4, 6), QString());
  EXPECT_EQ(h.Texto(5, 0), QStringLiteral("Total de animales del lote A: 1"));
  EXPECT_EQ(h.Texto(8, 0), QStringLiteral("Lote B: dos"));
  EXPECT_EQ(h.Texto(10, 0), QString());
  EXPECT_EQ(h.Texto(11, 0), QStringLiteral("Total de animales del lote B: 0"));
  EXPECT_EQ(h.Texto(13, 0), QStringLiteral("Loteo realizado el 01/05/2024"));
  EXPECT_EQ(h.filas, 14);
  EXPECT_EQ(h.filasCombinadas, (std::vector<int>{1, 2, 5, 6, 7, 8, 9, 11, 12, 13}));
  QLocale::setDefault(QLocale::system());
}

// --- Visit sheet -------------------------------------------------------------

TEST(Hoja_Visitas, PremisesWordRunsIntoTwoHeadings) {
  const QString antes = MLenguaje::Lugar_Tambo();
  MLenguaje::setLugar_Tambo(QStringLiteral("Finca"));
  const Hoja_Celdas h = Hoja_Visitas::Construir();
  MLenguaje::setLugar_Tambo(antes);
  EXPECT_EQ(h.cols, 9);
  EXPECT_EQ(h.filas, 2);
  EXPECT_EQ(h.Texto(0, 3), QStringLiteral("DirecciónFinca"));
  EXPECT_EQ(h.Texto(0, 4), QStringLiteral("Te.Finca"));
  EXPECT_EQ(h.Texto(1, 2), QStringLiteral("160 - 21 - 01"));
  EXPECT_EQ(h.Texto(1, 1), h.Texto(1, 4));
}

// --- Lactation curve ---------------------------------------------------------

TEST(Curva_Lactancia, SeedIsTheNumberTheIdentificationBeginsWith) {
  const std::pair<const char*, double> casos[] = {{"12", 12},  {"12A", 12},    {"  12.5x", 12.5}, {"7.", 7},
                                                  {"A12", 0},  {"", 0},        {"1E3", 1},        {"&H10", 0},
                                                  {"-4", 0},   {"003", 3}};
  for (const auto& [rp, semilla] : casos) EXPECT_EQ(Curva_Lactancia::Semilla_RP(QString::fromUtf8(rp)), semilla) << rp;
}

TEST(Curva_Lactancia, SameNumberSameCurveAndEveryMonthWithinItsBand) {
  const auto valores = [](const QString& rp) {
    std::vector<float> v;
    for (const CPuntoGrafico& p : Curva_Lactancia::Puntos(rp)) v.push_back(p.Valor);
    return v;
  };
  EXPECT_EQ(valores(QStringLiteral("12")), valores(QStringLiteral("12A")));
  EXPECT_EQ(valores(QStringLiteral("12")), valores(QStringLiteral("12")));
  EXPECT_NE(valores(QStringLiteral("12")), valores(QStringLiteral("13")));
  const std::vector<CPuntoGrafico> puntos = Curva_Lactancia::Puntos(QStringLiteral("5"));
  ASSERT_EQ(puntos.size(), 12u);
  EXPECT_EQ(puntos[0].Etiqueta, QStringLiteral("1"));
  EXPECT_EQ(puntos[11].Etiqueta, QStringLiteral("12"));
  for (int n = 0; n < 300; ++n) {
    const std::vector<float> v = valores(QString::number(n));
    EXPECT_TRUE(v[1] >= 9.3f && v[1] <= 12.6f) << n << " " << v[1];
    EXPECT_TRUE(v[3] >= 13.1f && v[3] <= 17.8f) << n << " " << v[3];
    EXPECT_TRUE(v[11] >= 3.6f && v[11] <= 4.9f) << n << " " << v[11];
    for (float x : v) EXPECT_NEAR(x * 10, std::round(x * 10), 1e-3) << n;
  }
}

}  // namespace
