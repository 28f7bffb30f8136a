// The lot rule for one animal, on animals described by their values.

#include <gtest/gtest.h>

#include "common/platform/vb_error.h"
#include "corvanel/lots/CLoteo.h"
#include "corvanel/lots/lote_animal.h"
#include "test_support.h"

namespace {

// A fixed serial day, so the date windows below do not depend on when the tests run.
const vb::Date kHoy(45000);

// Lote_De is given this struct in place of a herd animal, so the method names have to match those
// the rule calls. The defaults describe a milking cow, 50 days in lactation with two calvings,
// whose expected calving on serial day 0 is far outside any pre-calving window.
struct AnimalDePrueba {
  double parto = 0;  // expected calving, as a serial day
  bool ternera = false, vaquillona = false, lactancia = true;
  int dias = 50, partos = 2;
  float leche = 20.0f;
  QString estado;
  vb::Date FechaProbablePróximoParto() const { return vb::Date(parto); }
  bool EsTernera() const { return ternera; }
  bool EsVaquillona() const { return vaquillona; }
  bool EstaEnLactancia() const { return lactancia; }
  int DíasLactancia() const { return dias; }
  float ÚltimoControlLecheGral() const { return leche; }
  int CantidadPartos() const { return partos; }
  QString EstadoReproductivo() const { return estado; }
};

// A definition with the pre-calving lot of 30 days and one lot "A" whose
// criteria the case sets.
CLoteo Definicion(bool preparto = true) {
  // Both lots get operator O but no criterion, so neither can match until a test switches one on.
  CLoteo l;
  l.Lote_Preparto_SiNo = preparto;
  l.Id_Lote_Preparto = QStringLiteral("Preparto");
  l.Dias_Preparto = 30;
  l.Id_Lote_Restante = QStringLiteral("Resto");
  l.Lote.setCantidad(2);
  l.Lote.setId_Lote(1, QStringLiteral("A"));
  l.Lote.setOperador(1, QStringLiteral("O"));
  l.Lote.setId_Lote(2, QStringLiteral("B"));
  l.Lote.setOperador(2, QStringLiteral("O"));
  return l;
}

// Taking the animal by value lets a test pass {} for the default cow.
QString Lote(const CLoteo& l, AnimalDePrueba a) { return loteo::Lote_De(l, a, kHoy); }

TEST(Calcular_Lote_Animal, PreCalvingWindowRunsFromThirtyDaysBeforeToFourteenAfter) {
  struct Caso {
    int dias;
    bool preparto;
  } casos[] = {{30, true}, {31, false}, {0, true}, {-14, true}, {-15, false}};
  const CLoteo l = Definicion();
  for (const Caso& c : casos) {
    AnimalDePrueba a;
    // Positive days are still to come. 45030 is the last day inside the window and 45031 is out;
    // on the other side 44986, two weeks overdue, is in and 44985 is out.
    a.parto = kHoy.serial + c.dias;
    EXPECT_EQ(Lote(l, a) == QLatin1String("Preparto"), c.preparto) << c.dias;
  }
}

TEST(Calcular_Lote_Animal, FixedLotsComeBeforeTheDefinitionsLots) {
  const CLoteo l = Definicion();
  AnimalDePrueba vaquillona;
  vaquillona.vaquillona = true;
  vaquillona.lactancia = false;
  // Ten days before calving, the pre-calving lot wins over the heifer lot. At 100 days the window
  // no longer applies and she falls back to the heifers.
  vaquillona.parto = kHoy.serial + 10;
  EXPECT_EQ(Lote(l, vaquillona), QStringLiteral("Preparto"));
  vaquillona.parto = kHoy.serial + 100;
  EXPECT_EQ(Lote(l, vaquillona), loteo::kVaquillonas);
  AnimalDePrueba ternera;
  // The calf keeps the default lactation values, so this also shows that being a calf is decided
  // before lactation is considered.
  ternera.ternera = true;
  EXPECT_EQ(Lote(l, ternera), loteo::kTerneras);
  AnimalDePrueba seca;
  seca.lactancia = false;
  seca.parto = kHoy.serial + 1;
  // The same dry cow, due tomorrow, goes to the dry lot when the definition has no pre-calving lot
  // and to pre-calving when it has one.
  EXPECT_EQ(Lote(Definicion(false), seca), loteo::kSecas);
  EXPECT_EQ(Lote(l, seca), QStringLiteral("Preparto"));
}

TEST(Calcular_Lote_Animal, ReproductiveStateMapsDToPAndAnythingElseToV) {
  struct Caso {
    const char* estado;
    // The comparison respects case. A state "d" or "p" counts as V, and a lot asking for "p" gets
    // nobody because the animal's side yields a capital P.
    const char* pedido;
    bool cumple;
  } casos[] = {{"P", "P", true}, {"D", "P", true}, {"", "P", false}, {"", "V", true},
               {"V", "V", true}, {"d", "P", false}, {"p", "V", true}, {"P", "p", false}};
  for (const Caso& c : casos) {
    CLoteo l = Definicion(false);
    l.Lote.setEstado_Reproductivo_SiNo(1, true);
    l.Lote.setEstado_Reproductivo(1, QString::fromLatin1(c.pedido));
    AnimalDePrueba a;
    a.estado = QString::fromLatin1(c.estado);
    EXPECT_EQ(Lote(l, a) == QLatin1String("A"), c.cumple) << c.estado << " / " << c.pedido;
  }
}

TEST(Calcular_Lote_Animal, ProductionBoundsAreComparedAsSingles) {
  struct Caso {
    float leche;
    // Both bounds are included: 20.0 and 25.5 match, while 25.6 and 19.9 just miss.
    bool cumple;
  } casos[] = {{25.5f, true}, {25.6f, false}, {20.0f, true}, {19.9f, false}};
  for (const Caso& c : casos) {
    CLoteo l = Definicion(false);
    l.Lote.setProduccion_SiNo(1, true);
    l.Lote.setProduccion_Desde(1, 20.0f);
    l.Lote.setProduccion_Hasta(1, 25.5f);
    AnimalDePrueba a;
    a.leche = c.leche;
    EXPECT_EQ(Lote(l, a) == QLatin1String("A"), c.cumple) << c.leche;
  }
}

TEST(Calcular_Lote_Animal, OperatorYNeedsEveryCriterionAndOAnyOne) {
  struct Caso {
    const char* op;
    int dias, partos;
    float leche;
    // With Y, 101 days or a second calving is enough to lose lot A. With O, 150 days fails but 30
    // litres still qualifies, and 29.9 fails both. An empty operator behaves like O.
    const char* lote;
  } casos[] = {{"Y", 100, 1, 0, "A"},   {"Y", 101, 1, 0, "B"},    {"Y", 50, 2, 0, "B"},
               {"O", 150, 1, 30, "A"},  {"O", 150, 1, 29.9f, "B"}, {"", 150, 1, 30, "A"}};
  for (const Caso& c : casos) {
    CLoteo l = Definicion(false);
    l.Lote.setOperador(1, QString::fromLatin1(c.op));
    l.Lote.setDias_Lactancia_SiNo(1, true);
    l.Lote.setDias_Lactancia_Hasta(1, 100);
    if (QByteArray(c.op) == "Y") {
      l.Lote.setCantidad_Partos_SiNo(1, true);
      l.Lote.setCantidad_Partos_Desde(1, 1);
      l.Lote.setCantidad_Partos_Hasta(1, 1);
    } else {
      l.Lote.setProduccion_SiNo(1, true);
      l.Lote.setProduccion_Desde(1, 30);
      l.Lote.setProduccion_Hasta(1, 60);
    }
    // Lot B accepts up to 1000 days, so it catches every cow that A turns away and a result of "B"
    // means exactly that.
    l.Lote.setDias_Lactancia_SiNo(2, true);
    l.Lote.setDias_Lactancia_Hasta(2, 1000);
    AnimalDePrueba a;
    a.dias = c.dias;
    a.partos = c.partos;
    a.leche = c.leche;
    EXPECT_EQ(Lote(l, a), QString::fromLatin1(c.lote)) << c.op << c.dias;
  }
}

TEST(Calcular_Lote_Animal, ALotWithNoCriterionOnNeverMatchesAndTheRestTakesTheCow) {
  CLoteo l = Definicion(false);
  EXPECT_EQ(Lote(l, {}), QStringLiteral("Resto"));
  // With no criterion on, "every criterion holds" would be true of any cow under Y. The rule must
  // still not match, so the cow goes to the remaining lot.
  l.Lote.setOperador(1, QStringLiteral("Y"));
  EXPECT_EQ(Lote(l, {}), QStringLiteral("Resto"));
  l.Lote.setCantidad(0);
  EXPECT_EQ(Lote(l, {}), QStringLiteral("Resto"));
}

TEST(CLotes, WritingCantidadEmptiesEveryPositionAndOutsideRaises9) {
  CLotes lotes;
  lotes.setCantidad(2);
  lotes.setId_Lote(2, QStringLiteral("X"));
  lotes.setProduccion_Hasta(2, 25.5f);
  // Even enlarging from 2 to 3 discards what position 2 held, so the count has to be set before
  // the positions are filled.
  lotes.setCantidad(3);
  EXPECT_EQ(lotes.Id_Lote(2), QString());
  EXPECT_EQ(lotes.Produccion_Hasta(2), 0.0f);
  // Positions run from 1 to Cantidad. Both 0 and 4 raise error 9, the subscript out of range error
  // of Visual Basic.
  EXPECT_EQ(testing_support::ErrorOf([&] { lotes.Id_Lote(0); }), 9);
  EXPECT_EQ(testing_support::ErrorOf([&] { lotes.setOperador(4, QStringLiteral("Y")); }), 9);
}

}  // namespace
