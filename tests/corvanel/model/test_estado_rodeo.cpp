// The herd as of a date in the data tree: each animal's state from its
// events, its lactation totals, the farm's herd indicators and rates, and a
// control's figures and consistency check, on farms stored in a real working
// database with the built-in code tables.

#include <gtest/gtest.h>

#include <QDate>
#include <functional>

#include "arbol_prueba.h"
#include "common/platform/vb_error.h"
#include "corvanel/base/bases.h"
#include "corvanel/codetables/tablas_predeterminadas.h"
#include "corvanel/codetables/tipos_evento.h"
#include "corvanel/model/CDTambos.h"
#include "corvanel/model/CEventos.h"
#include "corvanel/model/CTablas.h"
#include "corvanel/model/codigos_evento.h"
#include "tambo_prueba.h"

using arbol_prueba::Dia;
using arbol_prueba::EsperarError;

namespace {

namespace Codigo = Codigo_Evento;

// The as-of date of most cases and a day counted back from it.
const vb::Date kD = Dia(2024, 6, 1);
// Counts back from kD, so a negative number gives a later date: Antes(-1) is the day after the
// as-of date. Wrapped in a QVariant because the row helpers take column values.
QVariant Antes(int dias) { return QVariant::fromValue(vb::Date(kD.serial - dias)); }
// The same day as Antes gives, as a plain date to compare with results or to open the tree at.
vb::Date FechaAntes(int dias) { return vb::Date(kD.serial - dias); }

// Fixture for cases that first write a farm, its animals and their events, and then open the data
// tree and ask it questions. Days are counted back from kD, so the difference between two
// arguments is the interval a case expects. Rows written once a tree has been read need Invalidar
// or a newly opened tree before they are expected to show.
class EstadoRodeo : public bases_arbol::TamboConTiposEvento {
 protected:
  // Farm 1 with parameters that hold nobody on the veterinarian's list
  // unless a case sets them.
  void Tambo(QVariantMap ajustes = {}) {
    // Limits of 999 days or 99 services lie out of reach of the animals the cases create, so a
    // palpation condition holds in a case only through a limit which that case lowers.
    const QVariantMap base = {{"No_Retorno_Servicio", 999}, {"Librado_Servicio", 45}, {"Dias_Abiertos", 999},
                              {"DiasNoCeloVN", 999},        {"Vaca_Repetidora", 99},  {"Exa_Puerp_Vacas", 999}};
    for (auto a = base.constBegin(); a != base.constEnd(); ++a) {
      // A default goes in only where the case gave no value, so the limit under test is never
      // overwritten.
      if (!ajustes.contains(a.key())) ajustes[a.key()] = a.value();
    }
    TamboUno(ajustes);
  }
  // An animal born three years before the as-of date.
  void Vaca(const QString& rp) { Animal(rp, {{"Fecha_Nacimiento", Antes(3 * 365)}}); }
  // The lactation starts through the flag, not through the event code alone; a test further down
  // starts one with an event type the catalogue does not know.
  void Parto(const QString& rp, int diasAntes) { Evento(rp, Antes(diasAntes), Codigo::Parto, {{"IniciaNuevaLactancia", 1}}); }
  // The result is the code in the first slot. The cases here use 4, which reads back as status P,
  // and 3, which reads back as V.
  void Tacto(const QString& rp, int diasAntes, int resultado) {
    Evento(rp, Antes(diasAntes), Codigo::Tacto, {{"Codigo1", resultado}});
  }
  // Calved 100 days before the as-of date, served 60 and 30 days before it
  // and found pregnant 5 days before it.
  void VacaPreñada(const QString& rp) {
    Vaca(rp);
    Parto(rp, 100);
    Evento(rp, Antes(60), Codigo::Servicio);
    // Two services are needed to tell apart the intervals that run to the first one from those
    // that run to the last one.
    Evento(rp, Antes(30), Codigo::Servicio);
    Tacto(rp, 5, 4);
  }
  // A production row with every value not recorded but those given.
  void Fila(const QVariant& fecha, const QString& rp, QVariantMap valores) {
    for (const char* campo : {"Leche1", "Leche2", "Leche3", "Grasa1", "Grasa2", "Grasa3", "Proteina1", "Proteina2",
                              "Proteina3", "Lactosa1", "Lactosa2", "Lactosa3", "Cel_Som1", "Cel_Som2", "Cel_Som3"}) {
      // A value the case gives is kept even when it is 0, because the test is on the key and not
      // on the value; -1 stands for not recorded.
      if (!valores.contains(QString::fromLatin1(campo))) valores[QString::fromLatin1(campo)] = -1;
    }
    Produccion(fecha, rp, valores);
  }

  // The animal with that RP in the tree read at `fecha`.
  CDAnimales& Leer(const QString& rp, const vb::Date& fecha = kD) {
    CDAnimales& animales = Abrir(fecha).Animal();
    // EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used in a
    // function that returns a reference. A failed search is therefore reported and the case goes
    // on.
    EXPECT_TRUE(animales.Buscar(rp, false, true));
    return animales;
  }
};

// With the calving at day 100 and services at 60 and 30, the first service gives 100 - 60 = 40 and
// the last one 100 - 30 = 70. Adding 280 days of gestation to 70 gives the expected calving
// interval of 350. IPP is -2 because there is only one calving to measure from.
TEST_F(EstadoRodeo, PregnantCowReadsHerIntervalsAndGestation) {
  Tambo();
  VacaPreñada(QStringLiteral("V1"));
  CDAnimales& v = Leer(QStringLiteral("V1"));
  EXPECT_EQ(v.EstadoReproductivo(), QStringLiteral("P"));
  // The last service and not the first is taken as the one that made her pregnant: 280 days from
  // 30 days back falls 250 days after the as-of date.
  EXPECT_EQ(v.FechaProbablePróximoParto(), vb::Date(FechaAntes(30).serial + 280));
  EXPECT_EQ(v.IPPs(), 40);
  EXPECT_EQ(v.IPC(), 70);
  EXPECT_EQ(v.IPPF(), 350);
  // No heat was entered, yet the interval to the first heat is 40, because a service counts as a
  // heat too.
  EXPECT_EQ(v.IPPc(), 40);
  EXPECT_EQ(v.DíasGestación(), 30);
  EXPECT_EQ(v.DiasUltimoServicio(), 30);
  EXPECT_EQ(v.CantidadServicios(), 2);
  EXPECT_EQ(v.DíasLactancia(), 100);
  EXPECT_EQ(v.IPP(), -2);
  EXPECT_TRUE(v.EsVaca());
  EXPECT_TRUE(v.EstaEnLactancia());
  EXPECT_FALSE(v.EnCondiciónDeServicio());
  EXPECT_FALSE(v.LibradaAServicio());
}

TEST_F(EstadoRodeo, HeatAfterThePregnancyLeavesTheStatusAndMakesHerServiceable) {
  Tambo();
  VacaPreñada(QStringLiteral("V1"));
  Evento(QStringLiteral("V1"), Antes(2), Codigo::Celo);
  CDAnimales& v = Leer(QStringLiteral("V1"));
  // Two services and the heat entered here make three, since each service counts as a heat.
  EXPECT_EQ(v.CantidadCelos(), 3);
  EXPECT_EQ(v.FechaÚltimoCelo(), FechaAntes(2));
  EXPECT_EQ(v.ResultadoÚltimoDiagnósticoDePreñez(), QString());
  // The later heat blanks the result of the last diagnosis but not the status, so P no longer
  // implies that she cannot be served. Condition 6 is what brings this contradiction to the
  // veterinarian.
  EXPECT_EQ(v.EstadoReproductivo(), QStringLiteral("P"));
  EXPECT_TRUE(v.EnCondiciónDeServicio());
  EXPECT_TRUE(v.EnCondiciónTacto6());
  EXPECT_EQ(v.DescripciónCondiciónTacto6(), QStringLiteral("* Preñada ") + arbol::FechaCorta(FechaAntes(5)) +
                                                QStringLiteral(" y con Celo ") + arbol::FechaCorta(FechaAntes(2)));
}

// A female without calvings changes from calf to heifer at 450 days, with 449 still a calf.
// Calvings outrank age: the third case has the same 450 days but is a cow.
TEST_F(EstadoRodeo, CategoryFollowsAgeAndCalvings) {
  struct Caso {
    int edad;
    int partosAlInicio;
    bool ternera, vaquillona, vaca;
  };
  for (const Caso c : {Caso{449, 0, true, false, false}, Caso{450, 0, false, true, false},
                       Caso{450, 2, false, false, true}}) {
    // Builds a number that identifies the case in a failure message: age 450 with 2 calvings shows
    // as 4502.
    SCOPED_TRACE(c.edad * 10 + c.partosAlInicio);
    // Each pass sets up farm 1 again, so what the previous pass left is cleared first, the animals
    // before the farm they belong to.
    base_.Execute(QStringLiteral("DELETE FROM Animales"));
    base_.Execute(QStringLiteral("DELETE FROM Tambos"));
    Tambo();
    Animal(QStringLiteral("A1"), {{"Fecha_Nacimiento", Antes(c.edad)}});
    // The entry event carries the number of earlier calvings without any calving event. This gives
    // a cow in lactation whose calving dates are unknown, the state the expectations below depend
    // on.
    if (c.partosAlInicio > 0) Evento(QStringLiteral("A1"), Antes(400), Codigo::Alta, {{"N_Partos", c.partosAlInicio}});
    CDAnimales& a = Leer(QStringLiteral("A1"));
    EXPECT_EQ(a.EsTernera(), c.ternera);
    EXPECT_EQ(a.EsVaquillona(), c.vaquillona);
    EXPECT_EQ(a.EsVaca(), c.vaca);
    EXPECT_EQ(a.EstaEnLactancia(), c.vaca);
    EXPECT_EQ(a.CantidadPartos(), c.partosAlInicio);
    EXPECT_FALSE(a.TieneEventoParto());
    // Without a dated calving there is nothing to count from, even for the cow in lactation, and
    // the result is -1. A dry cow gives -2 instead, as the next test shows, so the two negative
    // values must not be merged.
    EXPECT_EQ(a.DíasLactancia(), -1);
    EXPECT_EQ(a.IPP(), -2);
    EXPECT_EQ(a.IPPs(), -2);
    EXPECT_EQ(a.IPPc(), -2);
    EXPECT_TRUE(a.FechaÚltimoParto().IsZero());
  }
}

// S1 is dry now, so her previous lactation is the one just closed, 340 - 40 = 300 days. S2 has
// calved again, so hers is the one before the last calving, 400 - 100 = 300, followed by 100 - 40
// = 60 dry days and a calving interval of 400 - 40 = 360.
TEST_F(EstadoRodeo, PreviousLactationAndDryPeriod) {
  Tambo();
  // Calved, dried off 300 days later, 40 days dry at the as-of date.
  Vaca(QStringLiteral("S1"));
  Parto(QStringLiteral("S1"), 340);
  Evento(QStringLiteral("S1"), Antes(40), Codigo::Secado);
  // Calving A, dry-off 300 days later, calving B 60 days after that.
  Vaca(QStringLiteral("S2"));
  Parto(QStringLiteral("S2"), 400);
  Evento(QStringLiteral("S2"), Antes(100), Codigo::Secado);
  Evento(QStringLiteral("S2"), Antes(40), Codigo::Parto, {{"IniciaNuevaLactancia", 1}, {"Codigo1", 5}});
  CDAnimales& a = Leer(QStringLiteral("S1"));
  EXPECT_EQ(a.DíasLactancia(), -2);
  EXPECT_FALSE(a.EstaEnLactancia());
  EXPECT_EQ(a.FechaÚltimoSecado(), FechaAntes(40));
  EXPECT_EQ(a.DíasSeca(), 40);
  EXPECT_EQ(a.DíasLactanciaAnterior(), 300);
  // Moves the same cursor to another animal, so nothing worked out for S1 may remain in the
  // answers for S2.
  ASSERT_TRUE(a.Buscar(QStringLiteral("S2"), false, true));
  EXPECT_EQ(a.DíasSecaAnterior(), 60);
  EXPECT_EQ(a.DíasLactanciaAnterior(), 300);
  // She is milking again, so the current dry period is -1 while the previous one keeps its 60
  // days.
  EXPECT_EQ(a.DíasSeca(), -1);
  EXPECT_EQ(a.IPP(), 360);
  EXPECT_EQ(a.DíasLactancia(), 40);
  EXPECT_EQ(a.SexoCríaÚltimoParto(), QStringLiteral("H"));
}

// With both a sale and a death, the date of leaving is that of the later event, 10 days back and
// not 20. The search still finds A1 although the walk leaves her out and counts A2 alone.
TEST_F(EstadoRodeo, SoldAndDeadAnimalLeavesTheWalk) {
  Tambo();
  Vaca(QStringLiteral("A1"));
  Vaca(QStringLiteral("A2"));
  Evento(QStringLiteral("A1"), Antes(20), Codigo::Venta);
  Evento(QStringLiteral("A1"), Antes(10), Codigo::Muerte);
  CDAnimales& a = Leer(QStringLiteral("A1"));
  EXPECT_TRUE(a.Vendida());
  EXPECT_TRUE(a.Muerta());
  EXPECT_TRUE(a.Descartada());
  EXPECT_EQ(a.FechaDescarte(), FechaAntes(10));
  EXPECT_EQ(a.Cantidad(), 1);
  // An event after the as-of date changes nothing.
  CDAnimales& antes = Leer(QStringLiteral("A1"), FechaAntes(15));
  EXPECT_TRUE(antes.Vendida());
  EXPECT_FALSE(antes.Muerta());
}

// Whether an animal left the herd is the same asked before her state is
// worked out as after, at each date of one tree, and so is who the walk
// of the herd leaves out.
TEST_F(EstadoRodeo, DiscardedIsTheSameBeforeAndAfterHerStateIsWorkedOut) {
  Tambo();
  for (const char* rp : {"A1", "A2", "A3", "A4"}) Vaca(QString::fromLatin1(rp));
  Parto(QStringLiteral("A1"), 200);
  Evento(QStringLiteral("A1"), Antes(20), Codigo::Venta);
  Evento(QStringLiteral("A2"), Antes(10), Codigo::Muerte);
  Evento(QStringLiteral("A3"), Antes(30), Codigo::Secado);
  Evento(QStringLiteral("A4"), Antes(-5), Codigo::Venta);  // after the as-of date
  struct Caso {
    int diasAntes;
    const char* descartadas;
  };
  // The dates sit on both sides of each event. The death of day 10 counts on day 10 itself but not
  // on day 11, the sale of day 20 on day 20 but not on day 21, and five days after the as-of date
  // A4 is gone as well.
  const Caso casos[] = {{0, "A1 A2"}, {10, "A1 A2"}, {11, "A1"}, {20, "A1"}, {21, ""}, {-5, "A1 A2 A4"}};
  CDTambos& tambo = Abrir(kD);
  CDAnimales& animales = tambo.Animal();
  for (const bool estadoPrimero : {false, true}) {
    for (const Caso& c : casos) {
      SCOPED_TRACE(testing::Message() << c.diasAntes << (estadoPrimero ? " state first" : ""));
      // Changes the date of the tree already open instead of opening another, so answers
      // remembered for the previous date would show up as failures.
      raiz_->setFecha(FechaAntes(c.diasAntes));
      tambo.setMostrarAnimalesDescartados(true);
      QStringList descartadas;
      for (animales.MoveFirst(); !animales.Eof(); animales.MoveNext()) {
        // In the first round the short circuit skips Vendida and Muerta, so Descartada is asked
        // with no help from them; in the second round they run first.
        const bool vendidaOMuerta = estadoPrimero && (animales.Vendida() || animales.Muerta());
        if (animales.Descartada()) descartadas << animales.RP();
        if (estadoPrimero) {
          EXPECT_EQ(animales.Descartada(), vendidaOMuerta) << animales.RP().toStdString();
        }
      }
      EXPECT_EQ(descartadas.join(u' '), QString::fromLatin1(c.descartadas));
      tambo.setMostrarAnimalesDescartados(false);
      // With the switch off the walk must leave out exactly the animals just collected: at the
      // as-of date 4 - 2 = 2 remain.
      EXPECT_EQ(animales.Cantidad(), 4 - descartadas.size());
    }
  }
}

TEST_F(EstadoRodeo, PalpationConditionsOfTheVeterinariansList) {
  struct Caso {
    const char* nombre;
    int noRetorno;
    bool condicion2;
  };
  // The service is 50 days old in both cases. A limit of 50 is already reached that day, while a
  // limit of 51 is one day short.
  for (const Caso c : {Caso{"en el dia", 50, true}, Caso{"un dia antes", 51, false}}) {
    SCOPED_TRACE(c.nombre);
    base_.Execute(QStringLiteral("DELETE FROM Animales"));
    base_.Execute(QStringLiteral("DELETE FROM Tambos"));
    Tambo({{"No_Retorno_Servicio", c.noRetorno}});
    Vaca(QStringLiteral("V1"));
    Parto(QStringLiteral("V1"), 200);
    Evento(QStringLiteral("V1"), Antes(50), Codigo::Servicio);
    CDAnimales& v = Leer(QStringLiteral("V1"));
    EXPECT_EQ(v.EnCondiciónTacto2(), c.condicion2);
    if (c.condicion2) {
      EXPECT_EQ(v.DescripciónCondiciónTacto2(),
                QStringLiteral("Servicio ") + arbol::FechaCorta(FechaAntes(50)) + QStringLiteral(" (50 días)"));
    }
  }
}

// A1 was never served, so her open days run from the calving to the as-of date, 151 against a
// limit of 150. R1 has exactly the 3 services of the limit, and her last one, 60 days back, is
// past the 50 days without return, so she meets two conditions at once.
TEST_F(EstadoRodeo, OpenDaysAndRepeatBreeding) {
  Tambo({{"Dias_Abiertos", 150}, {"Vaca_Repetidora", 3}, {"No_Retorno_Servicio", 50}});
  Vaca(QStringLiteral("A1"));
  Parto(QStringLiteral("A1"), 151);
  Vaca(QStringLiteral("R1"));
  Parto(QStringLiteral("R1"), 300);
  for (int dias : {120, 90, 60}) Evento(QStringLiteral("R1"), Antes(dias), Codigo::Servicio);
  CDAnimales& a = Leer(QStringLiteral("A1"));
  EXPECT_TRUE(a.EnCondiciónTacto3());
  EXPECT_EQ(a.DescripciónCondiciónTacto3(), QStringLiteral("Días abiertos: 151 días"));
  ASSERT_TRUE(a.Buscar(QStringLiteral("R1"), false, true));
  EXPECT_TRUE(a.EsRepetidora());
  EXPECT_TRUE(a.EnCondiciónTacto2());
  EXPECT_EQ(a.DescripciónCondiciónTacto4(), QStringLiteral("Repetidora de 3 servicios"));
}

// Counting heats has to look through the events of the animal, using the cursor the caller may be
// in the middle of. A walk over the events that asks for her state in its body would skip or
// repeat events if the cursor were not put back.
TEST_F(EstadoRodeo, StateComputationPutsTheEventCursorBack) {
  Tambo();
  Vaca(QStringLiteral("V1"));
  Parto(QStringLiteral("V1"), 100);
  Evento(QStringLiteral("V1"), Antes(60), Codigo::Servicio);
  Evento(QStringLiteral("V1"), Antes(5), Codigo::Celo);
  CDAnimales& v = Leer(QStringLiteral("V1"));
  CDEventos& eventos = v.Evento();
  eventos.MoveFirst();
  eventos.MoveNext();
  // The service and the heat make two, so the count went on past the second event, where the
  // cursor stands.
  EXPECT_EQ(v.CantidadCelos(), 2);
  // Positions count from 1: the calving is first and the service second.
  EXPECT_EQ(eventos.Posición(), 2);
  EXPECT_FALSE(eventos.Eof());
  EXPECT_EQ(eventos.CódigoEvento(), Codigo::Servicio);
}

TEST_F(EstadoRodeo, PuerperalExaminationNamesTheCalvingType) {
  struct Caso {
    int tipo;
    bool servida;
    QString cola;
  };
  // Calved 25 days back with the limit at 20, she is due for the examination until a service takes
  // her off the list. The text names calving type 2 but adds nothing for type 1. The last case has
  // no text to compare.
  for (const Caso& c : {Caso{1, false, QString()}, Caso{2, false, QStringLiteral(" Fetotomía")}, Caso{2, true, {}}}) {
    SCOPED_TRACE(c.tipo * 10 + c.servida);
    base_.Execute(QStringLiteral("DELETE FROM Animales"));
    base_.Execute(QStringLiteral("DELETE FROM Tambos"));
    Tambo({{"Exa_Puerp_SiNo", 1}, {"Exa_Puerp_Vacas", 20}});
    Vaca(QStringLiteral("V1"));
    Evento(QStringLiteral("V1"), Antes(25), Codigo::Parto, {{"IniciaNuevaLactancia", 1}, {"Codigo2", c.tipo}});
    if (c.servida) Evento(QStringLiteral("V1"), Antes(2), Codigo::Servicio);
    CDAnimales& v = Leer(QStringLiteral("V1"));
    EXPECT_EQ(v.EnCondiciónTacto1(), !c.servida);
    if (!c.servida) {
      EXPECT_EQ(v.DescripciónCondiciónTacto1(), QStringLiteral("Parto ") + arbol::FechaCorta(FechaAntes(25)) + c.cola);
    }
  }
}

TEST_F(EstadoRodeo, ReleasedToServiceReadsTheEmptyAbbreviation) {
  Tambo();
  Vaca(QStringLiteral("V1"));
  Parto(QStringLiteral("V1"), 100);
  Evento(QStringLiteral("V1"), Antes(40), Codigo::Servicio);
  // The empty result, 5 weeks or less after the service, undoes it: the service of day 40 no
  // longer gives a probable calving date, and she can be served again.
  Tacto(QStringLiteral("V1"), 10, 3);
  CDAnimales& v = Leer(QStringLiteral("V1"));
  EXPECT_TRUE(v.LibradaAServicio());
  EXPECT_EQ(v.EstadoReproductivo(), QStringLiteral("V"));
  EXPECT_EQ(v.ResultadoÚltimoDiagnósticoDePreñez(), QStringLiteral("V"));
  EXPECT_TRUE(v.FechaProbablePróximoParto().IsZero());
  EXPECT_TRUE(v.EnCondiciónDeServicio());
}

TEST_F(EstadoRodeo, LastControlValuesComeFromTheLastControlUpToTheDate) {
  Tambo();
  Vaca(QStringLiteral("V1"));
  Parto(QStringLiteral("V1"), 100);
  Vaca(QStringLiteral("V2"));
  Parto(QStringLiteral("V2"), 100);
  // The control of day 10 is the last one up to the as-of date, so it alone supplies the values,
  // even for a cow that has no row in it.
  for (int dias : {40, 10}) Control(Antes(dias));
  Fila(Antes(40), QStringLiteral("V2"), {{"Leche1", 20}});
  Fila(Antes(10), QStringLiteral("V1"),
       {{"Leche1", 10.5}, {"Leche3", 8}, {"Cel_Som1", 200}, {"Cel_Som3", 301}, {"Grasa1", 4}});
  Control(Antes(-1));  // after the as-of date
  Fila(Antes(-1), QStringLiteral("V1"), {{"Leche1", 99}});
  CDAnimales& v = Leer(QStringLiteral("V1"));
  EXPECT_FLOAT_EQ(v.ÚltimoControlLeche1Ord(), 10.5f);
  // A milking stored as -1 reads as 0 here, so the general total is 10.5 + 8 = 18.5 and not one
  // less.
  EXPECT_EQ(v.ÚltimoControlLeche2Ord(), 0);
  EXPECT_FLOAT_EQ(v.ÚltimoControlLeche3Ord(), 8);
  EXPECT_FLOAT_EQ(v.ÚltimoControlLecheGral(), 18.5f);
  // Fat is stored as a percentage and returned in kilos: 4% of 10.5 is 0.42.
  EXPECT_FLOAT_EQ(v.ÚltimoControlKilosGrasa1Ord(), 0.42f);
  EXPECT_EQ(v.ÚltimoControlRecuentoCelular(), 250);  // 250.5, half to even
  // Recorded in the control before the last only: nothing.
  ASSERT_TRUE(v.Buscar(QStringLiteral("V2"), false, true));
  EXPECT_EQ(v.ÚltimoControlLecheGral(), 0);
}

// --- Lactation totals ---------------------------------------------------------------

TEST_F(EstadoRodeo, LactationTotalsInterpolateBetweenTestDays) {
  // Each case gives the days since calving, the test days with their milk, and the total expected
  // for the lactation so far.
  struct Caso {
    const char* nombre;
    int diasParto;
    std::vector<std::pair<int, double>> controles;  // days before the as-of date, milk
    float leche;
  };
  // One test day on the calving day, 12 a day, ten days later: 12 × 10.
  // Two test days 30 days apart, 20 and 26, the last one on the as-of date:
  // 20 for the calving day and ((26 + 20) × 30 + 6) / 2 = 693 for the span.
  for (const Caso& c : {Caso{"un control", 10, {{10, 12}}, 120}, Caso{"dos controles", 30, {{30, 20}, {0, 26}}, 713}}) {
    SCOPED_TRACE(c.nombre);
    // Production rows and controls go as well as the animals, or the test days of the first case
    // would enter the total of the second. The farm goes last, after the rows that belong to it.
    for (const char* tabla : {"Produccion", "Controles", "Animales", "Tambos"}) {
      base_.Execute(QStringLiteral("DELETE FROM ") + QLatin1String(tabla));
    }
    Tambo();
    Vaca(QStringLiteral("V1"));
    Parto(QStringLiteral("V1"), c.diasParto);
    for (const auto& [dias, leche] : c.controles) {
      Control(Antes(dias));
      Fila(Antes(dias), QStringLiteral("V1"), {{"Leche1", leche}});
    }
    CDAnimales& v = Leer(QStringLiteral("V1"));
    EXPECT_FLOAT_EQ(v.LecheLactanciaCompleta(), c.leche);
    // The lactations are 10 and 30 days long, so neither has reached 305 or 365 days, and those
    // totals stay at 0 instead of giving the milk so far.
    EXPECT_EQ(v.LecheA305dias(), 0);
    EXPECT_EQ(v.LecheA365dias(), 0);
  }
}

// --- Herd indicators ------------------------------------------------------------------

TEST_F(EstadoRodeo, MeanLactationDaysRoundHalfToEven) {
  struct Caso {
    int a, b, media;
  };
  for (const Caso c : {Caso{10, 11, 10}, Caso{11, 12, 12}}) {
    SCOPED_TRACE(c.a);
    base_.Execute(QStringLiteral("DELETE FROM Animales"));
    base_.Execute(QStringLiteral("DELETE FROM Tambos"));
    Tambo();
    Vaca(QStringLiteral("A1"));
    Parto(QStringLiteral("A1"), c.a);
    Vaca(QStringLiteral("A2"));
    Parto(QStringLiteral("A2"), c.b);
    CDTambos& tambo = Abrir(kD);
    EXPECT_EQ(tambo.PromedioDíasLactancia(), c.media);
    EXPECT_EQ(tambo.CantAnimPromDíasLact(), 2);
    EXPECT_EQ(tambo.CantidadVacas(), 2);
    EXPECT_EQ(tambo.CantidadVacasEnLactancia(), 2);
  }
}

// The caller shows discarded animals, so the walk has two, yet the indicators count only A1.
// Afterwards the switch and the cursor must be as the caller left them.
TEST_F(EstadoRodeo, DiscardedAnimalsAreNeverCountedAndTheSwitchIsPutBack) {
  Tambo({{"Hectareas_Vac_Lech", 12}});
  Vaca(QStringLiteral("A1"));
  Parto(QStringLiteral("A1"), 50);
  Vaca(QStringLiteral("A2"));
  Evento(QStringLiteral("A2"), Antes(10), Codigo::Venta);
  CDTambos& tambo = Abrir(kD);
  tambo.setMostrarAnimalesDescartados(true);
  CDAnimales& animales = tambo.Animal();
  animales.MoveFirst();
  // Leaves the cursor on the second animal, so a count that walks the herd and forgets to return
  // would be noticed.
  animales.MoveNext();
  EXPECT_EQ(tambo.CantidadAnimalesRodeo(), 1);
  EXPECT_EQ(tambo.CantidadVacas(), 1);
  EXPECT_TRUE(tambo.MostrarAnimalesDescartados());
  EXPECT_EQ(animales.Posición(), 2);
  EXPECT_EQ(animales.Cantidad(), 2);
  // One animal on 12 hectares is 0.083, returned with two decimals.
  EXPECT_FLOAT_EQ(tambo.CargaAnimal(), 0.08f);
}

// Nothing may divide by zero on an empty herd. Counts, the mean and the percentage give 0,
// services per pregnancy and the heat detection rate give -1 for no value, and dates are zero.
TEST_F(EstadoRodeo, FarmWithoutAnimals) {
  Tambo();
  CDTambos& tambo = Abrir(kD);
  EXPECT_EQ(tambo.CantidadVacas(), 0);
  EXPECT_EQ(tambo.PromedioDíasLactancia(), 0);
  EXPECT_EQ(tambo.PromedioDeEdadAlPrimerParto(), QString());
  EXPECT_TRUE(tambo.FechaÚltimoDiagnósticoDePreñez().IsZero());
  EXPECT_EQ(tambo.ServiciosPorPreñezVacas(), -1);
  EXPECT_EQ(tambo.ServiciosPorPreñezVaquillonas(), -1);
  EXPECT_EQ(tambo.PorcentajeVacasPreñadas(), 0);
  EXPECT_EQ(tambo.IPPF(), 282);
  EXPECT_EQ(tambo.TasaDeDetecciónDeCelos(), -1);
  EXPECT_TRUE(tambo.FechaUltimoServicioParaCalculoDeTasasA21Dias_Fecha1_PorOrdenDeFecha().IsZero());
}

TEST_F(EstadoRodeo, InvalidationRecomputesTheReferenceDatesAtTheSameDate) {
  Tambo({{"No_Retorno_Servicio", 40}});
  // Three served cows, because with fewer the reference dates are not worked out, as the worked
  // case further down shows.
  const std::pair<int, int> vacas[] = {{60, 10}, {55, 8}, {50, 0}};  // served, palpated pregnant (0: not)
  for (const auto& [servida, tacto] : vacas) {
    const QString rp = QStringLiteral("V%1").arg(servida);
    Vaca(rp);
    Parto(rp, 200);
    Evento(rp, Antes(servida), Codigo::Servicio);
    if (tacto > 0) Tacto(rp, tacto, 4);
  }
  CDTambos& tambo = Abrir(kD);
  const vb::Date antes = tambo.FechaUltimoServicioParaCalculoDeTasasA21Dias_Fecha1_PorOrdenDeImportancia();
  // Without this check the comparison further down could pass merely because the first date was
  // missing.
  EXPECT_FALSE(antes.IsZero());
  // A cow served and found pregnant earlier moves the anchor of the dates.
  Vaca(QStringLiteral("V70"));
  Parto(QStringLiteral("V70"), 200);
  Evento(QStringLiteral("V70"), Antes(70), Codigo::Servicio);
  Tacto(QStringLiteral("V70"), 30, 4);
  // The date of the tree has not changed, so a new date alone cannot trigger the recalculation;
  // this call has to drop what was remembered.
  tambo.Invalidar(0);
  const vb::Date despues = tambo.FechaUltimoServicioParaCalculoDeTasasA21Dias_Fecha1_PorOrdenDeImportancia();
  EXPECT_NE(despues, antes);
  // A newly opened tree has nothing remembered and serves as the reference. The old tree is not
  // used after it.
  EXPECT_EQ(despues, Abrir(kD).FechaUltimoServicioParaCalculoDeTasasA21Dias_Fecha1_PorOrdenDeImportancia());
}

// The indicators and the reference dates of the rates at one date follow
// the farm's switch for entry dates: a cow entered after the date counts
// only while the switch disregards entry dates, whichever was read first.
TEST_F(EstadoRodeo, IndicatorsAndReferenceDatesFollowTheEntryDateSwitch) {
  Tambo({{"No_Retorno_Servicio", 40}});
  const std::pair<int, int> vacas[] = {{60, 10}, {55, 8}, {50, 0}, {70, 30}};  // served, palpated pregnant (0: not)
  for (const auto& [servida, tacto] : vacas) {
    const QString rp = QStringLiteral("V%1").arg(servida);
    // The last one entered ten days after the as-of date.
    QVariantMap animal{{"Fecha_Nacimiento", Antes(3 * 365)}};
    // Entered ten days after the as-of date although her events come before it, so she counts only
    // when entry dates are disregarded.
    if (servida == 70) animal.insert({{"Fecha_Alta", Antes(-10)}, {"Fecha_Ingreso", Antes(-10)}});
    Animal(rp, animal);
    Parto(rp, 200);
    Evento(rp, Antes(servida), Codigo::Servicio);
    if (tacto > 0) Tacto(rp, tacto, 4);
  }
  struct Cifras {
    int preñadas;
    float servicios;
    vb::Date referencia;
    // Compares all three figures at once. Exact equality of the floats is right here, since both
    // sides come from the same calculation.
    bool operator==(const Cifras&) const = default;
  };
  const auto leer = [](CDTambos& t) {
    return Cifras{t.CantidadVacasPreñadas(), t.ServiciosPorPreñezVacas(),
                  t.FechaUltimoServicioParaCalculoDeTasasA21Dias_Fecha1_PorOrdenDeImportancia()};
  };
  std::array<Cifras, 2> esperadas;
  for (const bool ignorar : {false, true}) {
    // The expected figures come from a tree opened for each setting, where nothing can be left
    // over from the other one.
    CDTambos& tambo = Abrir(kD);
    tambo.setIgnorarFechasDeAltaDeAnimales(ignorar);
    esperadas[ignorar] = leer(tambo);
  }
  // V60 and V55 were found pregnant; V70 is the third once entry dates are disregarded.
  EXPECT_EQ(esperadas[0].preñadas, 2);
  EXPECT_EQ(esperadas[1].preñadas, 3);
  // Makes sure the two settings really differ in the date, or the loop below could not notice a
  // stale one.
  EXPECT_NE(esperadas[0].referencia, esperadas[1].referencia);
  CDTambos& tambo = Abrir(kD);
  // Goes back and forth on one tree, so each setting is read both before and after the other and a
  // figure kept from the wrong one is caught.
  for (const bool ignorar : {false, true, false, true}) {
    tambo.setIgnorarFechasDeAltaDeAnimales(ignorar);
    EXPECT_TRUE(leer(tambo) == esperadas[ignorar]) << ignorar;
  }
}

// Rates are percentages with two decimals: 3 of 8 is 37.5 and 1 of 3 is 33.33. A count of zero
// gives -1, no value, also when it is the detected heats that are zero.
TEST(TasasVeintiunDias, RatesFromTheCounts) {
  EXPECT_FLOAT_EQ(arbol::TasaDeDetecciónDeCelos(8, 3), 37.5f);
  EXPECT_FLOAT_EQ(arbol::TasaDeDetecciónDeCelos(3, 1), 33.33f);
  EXPECT_EQ(arbol::TasaDeDetecciónDeCelos(0, 3), -1);
  EXPECT_EQ(arbol::TasaDeDetecciónDeCelos(8, 0), -1);
  EXPECT_FLOAT_EQ(arbol::TasaDeConcepción(4, 2, 5), 40);
  EXPECT_EQ(arbol::TasaDeConcepción(4, 0, 5), -1);
  // The pregnancy rate is the product of the two percentages, 40 × 37.5 / 100 = 15. A missing rate
  // makes the result missing too, instead of entering the product as a negative number.
  EXPECT_FLOAT_EQ(arbol::TasaDePreñez(40, 37.5f), 15);
  EXPECT_EQ(arbol::TasaDePreñez(-1, 37.5f), -1);
}

TEST(TasasVeintiunDias, ReferenceDatesOfTheWorkedCase) {
  auto d = [](int mes, int dia) { return Dia(2024, mes, dia).serial; };
  // (diagnosis, last service) of six cows, and two more served cows.
  const std::vector<double> diagnosticos = {d(3, 1), d(3, 5), d(3, 20), d(3, 25), d(4, 2), d(4, 10)};
  const std::vector<double> servidas = {d(1, 20), d(1, 25), d(2, 8), d(2, 12), d(2, 20), d(3, 1)};
  // Every last service of the diagnosed cows is also in the list of all served cows, which then
  // gets the two cows without a diagnosis.
  std::vector<double> todas = servidas;
  todas.push_back(d(3, 15));
  todas.push_back(d(3, 28));
  const arbol::FechasTasas21Dias r =
      arbol::CalcularFechasTasas21Dias(todas, diagnosticos, servidas, Dia(2024, 4, 10), 40);
  // Dates and counts go by position, so the order of the six is part of what is checked. The first
  // pair, February 29 and February 9, spans 21 days counting both ends.
  const std::array<QDate, 6> fechas = {QDate(2024, 2, 29), QDate(2024, 2, 9),  QDate(2024, 3, 10),
                                       QDate(2024, 3, 10), QDate(2024, 2, 29), QDate(2024, 2, 9)};
  const std::array<int, 6> cantidades = {3, 3, 2, 2, 3, 3};
  for (std::size_t i = 0; i < 6; ++i) {
    EXPECT_EQ(r.Fecha[i].toQDate(), fechas[i]) << i;
    EXPECT_EQ(r.Cantidad[i], cantidades[i]) << i;
  }
  // Fewer than three served cows: nothing.
  const arbol::FechasTasas21Dias nada =
      arbol::CalcularFechasTasas21Dias({d(1, 1), d(1, 2)}, diagnosticos, servidas, Dia(2024, 4, 10), 40);
  EXPECT_TRUE(nada.Fecha[0].IsZero());
  EXPECT_EQ(nada.Cantidad[0], 0);
}

// --- A control's figures and consistency check -----------------------------------------

class ControlRodeo : public EstadoRodeo {
 protected:
  // `enLactancia` cows in lactation with a row in the control of the as-of
  // date, the first `conDatos` of them with milk recorded.
  CDControles& Control_Con(int enLactancia, int conDatos) {
    // Sets up the farm itself, so a case that calls this must not call Tambo() before it.
    Tambo();
    Control(QVariant::fromValue(kD), {{"CantidadOrdenes", 1}});
    for (int i = 1; i <= enLactancia; ++i) {
      const QString rp = QString::number(i);
      Vaca(rp);
      Parto(rp, 30);
      // Cow i gives 10 + i, so the first seven give 11 to 17. The others still have a row, with
      // every value at -1, which the check must treat as missing data.
      Fila(QVariant::fromValue(kD), rp, i <= conDatos ? QVariantMap{{"Leche1", 10 + i}} : QVariantMap{});
    }
    CDControles& controles = Abrir(kD).Control();
    // The figures are those of the control under the cursor, so the cursor is placed before the
    // object is handed over.
    controles.MoveLast();
    return controles;
  }
};

// Six of ten cows with data is too few: the check gives one general message and -1 instead of a
// list of cows. The next test shows that seven of ten is enough.
TEST_F(ControlRodeo, TooFewCowsWithDataStopTheCheck) {
  CDControles& seis = Control_Con(10, 6);
  EXPECT_EQ(seis.InconsistenciasEnCarga(), QStringLiteral("Faltan cargar datos de muchas vacas todavía"));
  EXPECT_EQ(seis.CantidadInconsistenciasEnCarga(), -1);
}

TEST_F(ControlRodeo, SevenOfTenCowsWithDataBuildTheLists) {
  CDControles& siete = Control_Con(10, 7);
  // Counts the three cows named and not the single line that names them. The list runs 8, 9, 10,
  // whereas sorting the RPs as text would put 10 first.
  EXPECT_EQ(siete.CantidadInconsistenciasEnCarga(), 3);
  EXPECT_EQ(siete.InconsistenciasEnCarga(),
            QStringLiteral("Falta ingresar datos de las siguientes vacas. Los RP son: 8, 9, 10.\r\n"));
  EXPECT_EQ(siete.CantidadAnimalesRegistrados1Ord(), 7);
  EXPECT_FLOAT_EQ(siete.TotalProducciónLeche1Ord(), 11 + 12 + 13 + 14 + 15 + 16 + 17);
  // The total of 98 is divided by the 7 cows with data and not by the 10 in lactation.
  EXPECT_FLOAT_EQ(siete.PromedioLechePorVaca1Ord(), 14);
  EXPECT_EQ(siete.CantidadVaquillonasParidas(), 10);
}

TEST_F(ControlRodeo, FiguresAndReportsOfACheckedControl) {
  Tambo();
  // The earlier control opens the period of the later one. The calvings of days 30 and 20 and the
  // sale of day 10 fall inside it, while the dry-off of day 100 falls before it and gives 0 cows
  // dried off.
  Control(Antes(60), {{"CantidadOrdenes", 2}});
  Control(QVariant::fromValue(kD), {{"CantidadOrdenes", 2}});
  const QVariant d = QVariant::fromValue(kD);
  // A first calving with two female calves, one dead.
  Vaca(QStringLiteral("V1"));
  // The first code stands for two female calves and the third for one dead, which is where the
  // counts of 2 and 1 below come from.
  Evento(QStringLiteral("V1"), Antes(30), Codigo::Parto, {{"IniciaNuevaLactancia", 1}, {"Codigo1", 2}, {"Codigo3", 1}});
  Fila(d, QStringLiteral("V1"), {{"Leche1", 10}, {"Leche2", 10}});
  // A second calving.
  Vaca(QStringLiteral("V2"));
  Parto(QStringLiteral("V2"), 400);
  Parto(QStringLiteral("V2"), 20);
  Fila(d, QStringLiteral("V2"), {{"Leche1", 12}});
  // Dry, but entered.
  Vaca(QStringLiteral("S1"));
  Parto(QStringLiteral("S1"), 400);
  Evento(QStringLiteral("S1"), Antes(100), Codigo::Secado);
  Fila(d, QStringLiteral("S1"), {{"Leche1", 8}});
  // Sold before the control, with data.
  Vaca(QStringLiteral("X1"));
  Evento(QStringLiteral("X1"), Antes(10), Codigo::Venta);
  Fila(d, QStringLiteral("X1"), {{"Leche1", 9}});
  CDControles& control = Abrir(kD).Control();
  control.MoveLast();
  EXPECT_EQ(control.CantidadVaquillonasParidas(), 1);
  EXPECT_EQ(control.CantidadVacasParidas(), 1);
  EXPECT_EQ(control.CantidadCríasHembras(), 2);
  EXPECT_EQ(control.CantidadCríasMuertas(), 1);
  EXPECT_EQ(control.CantidadVacasSecadas(), 0);
  EXPECT_EQ(control.CantidadVendidas(), 1);
  // V1, V2 and the dry S1 count; X1 has milk entered but had already left the herd. Her 9 is
  // missing from the general total too: 10 + 10 + 12 + 8 = 40.
  EXPECT_EQ(control.CantidadAnimalesRegistrados1Ord(), 3);
  EXPECT_EQ(control.CantidadAnimalesRegistrados2Ord(), 1);
  EXPECT_FLOAT_EQ(control.TotalProducciónLecheGral(), 40);
  EXPECT_FLOAT_EQ(control.PromedioLechePorVacaDía(), 20);
  EXPECT_EQ(control.PromedioCelulasSomaticasPorVacaDía(), -1);  // milkings but no cell value
  EXPECT_EQ(control.InconsistenciasEnCarga(),
            QStringLiteral("La vaca RP: S1 NO está en lactancia (a la fecha del control) pero SÍ está ingresada.\r\n"
                           "La vaca RP: X1 está descartada a la fecha del control, sin embargo tiene datos cargados.\r\n"
                           "\r\nA las siguientes vacas les falta cargar la cantidad de leche del segundo ordeñe. "
                           "Los RP son: S1, V2.\r\n"));
  // One for S1 being dry, one for X1 being discarded, and one for each of the two cows without the
  // second milking. S1 counts twice, and X1 is not listed again for her missing milking.
  EXPECT_EQ(control.CantidadInconsistenciasEnCarga(), 4);
}

TEST_F(ControlRodeo, NothingEntered) {
  CDControles& nada = Control_Con(3, 0);
  EXPECT_EQ(nada.InconsistenciasEnCarga(), QStringLiteral("No hay nada cargado"));
  // Distinct from the -1 of too few cows, so a caller can tell an untouched control from one
  // partly entered.
  EXPECT_EQ(nada.CantidadInconsistenciasEnCarga(), -2);
}

// The counts belong to the date of the control, so the tree is moved there and back while they are
// made. At that date A2, sold 50 days later, is still a cow of the herd.
TEST_F(ControlRodeo, HerdCountsAtTheControlsDateLeaveDateAndSwitchAsTheyWere) {
  Tambo();
  Control(Antes(100));
  Vaca(QStringLiteral("A1"));
  Parto(QStringLiteral("A1"), 200);
  Vaca(QStringLiteral("A2"));
  Evento(QStringLiteral("A2"), Antes(50), Codigo::Venta);
  Parto(QStringLiteral("A2"), 300);
  CDTambos& tambo = Abrir(kD);
  tambo.setMostrarAnimalesDescartados(false);
  CDControles& controles = tambo.Control();
  controles.MoveLast();
  EXPECT_EQ(controles.CantidadVacas(), 2);  // the sale came after the control
  EXPECT_EQ(raiz_->Fecha(), kD);
  EXPECT_FALSE(tambo.MostrarAnimalesDescartados());
  // Asked again at the as-of date, the count leaves A2 out, so the figure for the control was not
  // kept as the current one.
  EXPECT_EQ(tambo.CantidadVacas(), 1);
}

TEST_F(ControlRodeo, HerdCountsPutDateAndSwitchBackWhenTheyFail) {
  // The farm was invalidated and its records read again for the counts
  // fail: a table the load reads is gone.
  Tambo();
  Control(Antes(10));
  Vaca(QStringLiteral("A1"));
  CDTambos& tambo = Abrir(kD);
  tambo.setMostrarAnimalesDescartados(false);
  CDControles& controles = tambo.Control();
  controles.MoveLast();
  tambo.Invalidar(0);
  // The table goes only after the tree is open and the control found, so the failure falls inside
  // the count, when date and switch may already have been changed.
  base_.Execute(QStringLiteral("DROP TABLE Inseminadores"));
  EXPECT_ANY_THROW(controles.CantidadVacas());
  EXPECT_EQ(raiz_->Fecha(), kD);
  EXPECT_FALSE(tambo.MostrarAnimalesDescartados());
}

// The herd's counts at a control need no code names: a lactation start of a
// type the catalogue does not know, whose calving type fails to be named in
// the cow's whole state, still counts her.
TEST_F(ControlRodeo, HerdCountsNeedNoCodeNames) {
  // A limit of 0 days puts the cow in the puerperal examination at once, and the text for that is
  // where a calving type gets its name.
  Tambo({{"Exa_Puerp_SiNo", 1}, {"Exa_Puerp_Vacas", 0}});
  Control(Antes(10));
  Vaca(QStringLiteral("A1"));
  // Type 99 is not in the catalogue, so the flag alone starts the lactation, and calving type 2
  // has no table to be named from.
  Evento(QStringLiteral("A1"), Antes(20), 99, {{"IniciaNuevaLactancia", 1}, {"Codigo2", 2}});
  CDTambos& tambo = Abrir(kD);
  CDControles& controles = tambo.Control();
  controles.MoveLast();
  EXPECT_EQ(controles.CantidadVacas(), 1);
  EXPECT_EQ(controles.CantidadVacasEnLactancia(), 1);
  EXPECT_EQ(raiz_->Fecha(), kD);
  ASSERT_TRUE(tambo.Animal().Buscar(QStringLiteral("A1"), false, true));
  // The same cow does fail when a question needs her whole state. Asked last, so the counts above
  // are shown to work without it.
  EsperarError([&] { tambo.Animal().CódigoTipoÚltimoParto(); }, 6578);
}

TEST_F(ControlRodeo, ConsistencyReportOfAControlDate) {
  Control_Con(10, 7);
  CDTambos& tambo = raiz_->Entidad().Productor().Establecimiento().Tambo();
  // Looks the control up by its date, whatever the cursor is on, and gives the text together with
  // the count, or no value when there is no control on exactly that date.
  const auto informe = arbol::InconsistenciasDelControl(tambo.Control(), kD);
  ASSERT_TRUE(informe.has_value());
  EXPECT_EQ(informe->second, 3);
  EXPECT_FALSE(arbol::InconsistenciasDelControl(tambo.Control(), FechaAntes(1)).has_value());
}

}  // namespace

// The names behind an event's codes: each is that of its code in the code
// table its event type gives for the slot, and the farm's responsible
// person by number, whichever of them is asked for first.
class NombresEvento : public bases_arbol::TamboConTiposEvento {};

TEST_F(NombresEvento, EachNameIsThatOfItsCodeWhicheverIsAskedFirst) {
  TamboUno();
  Insertar(QStringLiteral("Responsables"), DelTambo({{"N_Responsable", 2}, {"Nombre_Responsable", "Juana"}}));
  Animal(QStringLiteral("A1"));
  // Three different codes, so a name taken from the code of another slot does not match.
  const int codigos[] = {5, 1, 2};
  Evento(QStringLiteral("A1"), Antes(30), Codigo::Parto,
         {{"IniciaNuevaLactancia", 1}, {"Codigo1", codigos[0]}, {"Codigo2", codigos[1]}, {"Codigo3", codigos[2]},
          {"N_Responsable", 2}});
  // What the code tables hold for each slot of a calving.
  CEventos& tipos = Tipos_Evento();
  // The catalogue has to stand on the calving type before its tables are asked for, because the
  // table of a slot depends on the event type.
  tipos.BuscarCodigo(Codigo::Parto);
  QStringList descripciones, abreviaturas;
  for (int n = 1; n <= 3; ++n) {
    const std::shared_ptr<CTabla> tabla = tipos.Tabla(n);
    ASSERT_TRUE(tabla) << n;
    // The expected names are read straight from the table rows, so the test follows the built-in
    // code tables instead of repeating their texts.
    dao::Recordset fila = base_.OpenRecordset(
        QStringLiteral("SELECT Descripcion, Descrip_Abreviada FROM Tablas WHERE Tabla = ? AND Codigo = ?"),
        {tabla->Numero, codigos[n - 1]});
    ASSERT_FALSE(fila.Eof()) << n;
    descripciones << fila.TextValue(0);
    abreviaturas << fila.TextValue(1);
  }
  // The event under the cursor of a new root.
  const auto evento = [&]() -> CDEventos& {
    // Every call opens the tree again, so no name asked for earlier is remembered. A reference
    // from a previous call must not be used after it.
    CDAnimales& animales = Abrir(kD).Animal();
    EXPECT_TRUE(animales.Buscar(QStringLiteral("A1"), false, true));
    CDEventos& e = animales.Evento();
    e.MoveFirst();
    return e;
  };
  // Held as a string of its own, since the tree it came from is replaced by the next call.
  const QString descripcion = evento().DescripciónEvento();
  // The text uses the full names of the first and third slots but the abbreviation of the second.
  for (const QString& parte : {descripciones[0], abreviaturas[1], descripciones[2]})
    EXPECT_TRUE(descripcion.contains(parte)) << descripcion.toStdString();
  using Pregunta = std::function<QString(CDEventos&)>;
  // Pairs each answer with its question. The fourth slot and the comment were not filled in, so
  // they must come back empty whatever was read before them.
  const std::vector<std::pair<QString, Pregunta>> preguntas = {
      {descripciones[0], [](CDEventos& e) { return e.Tipificacion1(); }},
      {abreviaturas[0], [](CDEventos& e) { return e.AbreviaturaTipificacion1(); }},
      {descripciones[1], [](CDEventos& e) { return e.Tipificacion2(); }},
      {abreviaturas[1], [](CDEventos& e) { return e.AbreviaturaTipificacion2(); }},
      {descripciones[2], [](CDEventos& e) { return e.Tipificacion3(); }},
      {abreviaturas[2], [](CDEventos& e) { return e.AbreviaturaTipificacion3(); }},
      {QString(), [](CDEventos& e) { return e.Tipificacion4(); }},
      {QStringLiteral("Juana"), [](CDEventos& e) { return e.NombreResponsable(); }},
      {QString(), [](CDEventos& e) { return e.Comentario(); }},
      {descripcion, [](CDEventos& e) { return e.DescripciónEvento(); }},
  };
  // Each question first on a new root, then all the others, twice.
  for (std::size_t primera = 0; primera < preguntas.size(); ++primera) {
    CDEventos& e = evento();
    // The second round asks everything again when all the names have been read once, so a
    // remembered answer must equal the first one.
    for (int vuelta = 0; vuelta < 2; ++vuelta) {
      for (std::size_t k = 0; k < preguntas.size(); ++k) {
        // Starts at a different question each time and wraps around: with 10 questions and primera
        // at 8 the order is 8, 9, 0, 1 and so on up to 7.
        const auto& [esperada, pregunta] = preguntas[(primera + k) % preguntas.size()];
        EXPECT_EQ(pregunta(e), esperada) << primera << ", " << k;
      }
    }
  }
}

