// Entities, producers with their animal origins, and establishments: the
// full form of the node tables.

#include <gtest/gtest.h>

#include "arbol_prueba.h"
#include "corvanel/model/CDObjeto.h"
#include "corvanel/model/Expresion.h"
#include "test_support.h"

using namespace arbol_prueba;
using platform::DialogKind;
using testing_support::ScriptedDialogs;

namespace {

// Exercises the entity, producer and establishment tables as one tree hanging from a single root
// that loads nothing. Tests add rows, set the as-of date on the root, then walk, count or search.
// Entities and producers compare their entry date with that root date, while establishments do
// not. Adding a row leaves the cursor on it, so field calls and child lists that follow refer to
// that newest row until the cursor moves. Several cases therefore depend on the exact order of
// adding and moving.
class Organizacion : public ::testing::Test {
 protected:
  // The reader is set on the class, not on an object, so it outlives each test. The lambdas
  // installed below capture locals by reference, and one left in place could be called after those
  // locals are gone.
  void TearDown() override { CDProductores::setLectorOrigenes({}); }
  // Message texts contain dates in the short format. Fixing the pattern keeps expectations such as
  // 15/03/2004 independent of the machine's regional settings.
  testing_support::FixedShortDatePattern patron{QStringLiteral("dd/MM/yyyy")};
  CDObjeto raiz{CDObjeto::SinCargar{}};
  // Bound to a table reached through raiz, so raiz has to be declared first: members are
  // initialised in declaration order.
  CDEntidades& entidades = raiz.Entidad();
};

}  // namespace

TEST_F(Organizacion, AsOfFilterHidesRowsRegisteredLater) {
  AgregarEntidad(entidades, 1, Dia(2004, 3, 1));
  AgregarEntidad(entidades, 2, Dia(2004, 6, 1));
  AgregarEntidad(entidades, 3, Dia(2004, 9, 1));
  raiz.setFecha(Dia(2004, 6, 1));
  // The entry day itself counts as visible: the rows of 1 March and 1 June pass at 1 June, the one
  // of 1 September does not.
  EXPECT_EQ(entidades.Cantidad(), 2);
  entidades.MoveFirst();
  EXPECT_EQ(entidades.Número(), QStringLiteral("1"));
  entidades.MoveNext();
  EXPECT_EQ(entidades.Número(), QStringLiteral("2"));
  EXPECT_FALSE(entidades.Eof());
  entidades.MoveNext();
  EXPECT_TRUE(entidades.Eof());
  // One day before row 2's entry only row 1 is left. The count follows the new date without the
  // cursor having to be moved first.
  raiz.setFecha(Dia(2004, 5, 31));
  EXPECT_EQ(entidades.Cantidad(), 1);
  EXPECT_FALSE(entidades.Buscar(2));
  raiz.setFecha(Dia(2004, 2, 1));
  // No row is visible at this date, so moving to the first one runs straight to the end instead of
  // stopping on a hidden row.
  entidades.MoveFirst();
  EXPECT_TRUE(entidades.Eof());
  EXPECT_EQ(entidades.Cantidad(), 0);
  EXPECT_FALSE(entidades.Buscar(1));
}

TEST_F(Organizacion, FirstVisibleRowAndRowsWithoutEntryDate) {
  AgregarEntidad(entidades, 1, Dia(2010, 1, 1));
  AgregarEntidad(entidades, 2, Dia(2001, 1, 1));
  AgregarEntidad(entidades, 3);  // entry date never written: visible at any date
  raiz.setFecha(Dia(2004, 1, 1));
  entidades.MoveFirst();
  // Row 1 enters in 2010 and is skipped. The position is the index among stored rows, not among
  // visible ones, hence 2 and not 1.
  EXPECT_EQ(entidades.Posición(), 2);
  EXPECT_EQ(entidades.Cantidad(), 2);
  // Against the zero date the 2001 and 2010 entries both lie in the future. Only row 3 passes,
  // because its unwritten date is itself zero.
  raiz.setFecha(vb::Date::Zero());
  EXPECT_EQ(entidades.Cantidad(), 1);
  entidades.MoveFirst();
  EXPECT_EQ(entidades.Número(), QStringLiteral("3"));
}

TEST_F(Organizacion, AddNewPutsTheCursorOnTheNewRowAndRecounts) {
  AgregarEntidad(entidades, 1);
  entidades.MoveFirst();
  entidades.MoveNext();
  ASSERT_TRUE(entidades.Eof());
  // Taking the count before the second row is added makes sure a total computed earlier is not
  // returned again: 1 here, 2 at the end.
  EXPECT_EQ(entidades.Cantidad(), 1);
  AgregarEntidad(entidades, 2);
  EXPECT_EQ(entidades.Posición(), 2);
  EXPECT_TRUE(entidades.Eof());  // AddNew leaves the end flag alone
  EXPECT_EQ(entidades.Cantidad(), 2);
}

TEST_F(Organizacion, EmptyTableWalksToTheEndAndAddsRowOne) {
  entidades.MoveFirst();
  EXPECT_TRUE(entidades.Eof());
  EXPECT_EQ(entidades.Cantidad(), 0);
  // Moving on from the end of an empty table must be harmless and keep the end flag up, and must
  // not shift where the next row goes.
  entidades.MoveNext();
  EXPECT_TRUE(entidades.Eof());
  AgregarEntidad(entidades, 5);
  // Position 1 is the row's index; 5 is only the number stored in it.
  EXPECT_EQ(entidades.Posición(), 1);
  EXPECT_EQ(entidades.Cantidad(), 1);
  entidades.MoveFirst();
  EXPECT_FALSE(entidades.Eof());
  EXPECT_EQ(entidades.Número(), QStringLiteral("5"));
}

TEST_F(Organizacion, FieldsOffTheRowsRaiseInsteadOfTouchingMemory) {
  EsperarError([&] { entidades.Nombre(); }, vb::err::SubscriptOutOfRange);
  EsperarError([&] { entidades.setNombre(QStringLiteral("x")); }, vb::err::SubscriptOutOfRange);
  EsperarError([&] { entidades.Productor(); }, vb::err::SubscriptOutOfRange);
  AgregarEntidad(entidades, 1);
  entidades.setNombre(QStringLiteral("Cuenca"));
  // With one row, these two moves put the cursor past the last row, where reading, writing and
  // reaching the child list must all raise.
  entidades.MoveFirst();
  entidades.MoveNext();
  EsperarError([&] { entidades.Número(); }, vb::err::SubscriptOutOfRange);
  EsperarError([&] { entidades.setFechaAlta(Dia(2004, 1, 1)); }, vb::err::SubscriptOutOfRange);
  EsperarError([&] { entidades.Productor().Cantidad(); }, vb::err::SubscriptOutOfRange);
  // Zero is accepted as a cursor value although no row is there, so the error comes from the field
  // access and not from setting the position.
  entidades.setPosición(0);
  EsperarError([&] { entidades.setControlOficial(true); }, vb::err::SubscriptOutOfRange);
  entidades.setPosición(1);
  // The refused writes must not have landed on the only row: its name is intact and the flag is
  // still false.
  EXPECT_EQ(entidades.Nombre(), QStringLiteral("Cuenca"));
  EXPECT_FALSE(entidades.ControlOficial());
}

TEST_F(Organizacion, PositionAcceptsZeroToRowsPlusOne) {
  AgregarEntidad(entidades, 1);
  AgregarEntidad(entidades, 2);
  // With two rows the limit is 3, the place just past the last row. Both 4 and -1 are refused, and
  // a refused value leaves the cursor at 3.
  entidades.setPosición(3);
  EXPECT_EQ(entidades.Posición(), 3);
  EsperarError([&] { entidades.setPosición(4); }, 352, QStringLiteral("El valor es demasiado alto"));
  EsperarError([&] { entidades.setPosición(-1); }, 352, QStringLiteral("El valor debe ser mayor que -1"));
  EXPECT_EQ(entidades.Posición(), 3);
  entidades.setPosición(0);
  EXPECT_EQ(entidades.Cantidad(), 2);

  // Saving the cursor and the end flag, walking, and writing both back.
  entidades.MoveFirst();
  const int posicion = entidades.Posición();
  const bool fin = entidades.Eof();
  // Two moves over two rows pass the end and raise the flag, so both saved values, 1 and false,
  // really differ from the current state when they are written back.
  entidades.MoveNext();
  entidades.MoveNext();
  entidades.setPosición(posicion);
  entidades.setEof(fin);
  EXPECT_EQ(entidades.Posición(), 1);
  EXPECT_FALSE(entidades.Eof());
}

TEST_F(Organizacion, EntitySearchWalksFromTheCursorThenFromTheFirst) {
  AgregarEntidad(entidades, 3);
  AgregarEntidad(entidades, 8);
  entidades.MoveFirst();
  entidades.MoveNext();
  // The cursor is on row 2 and entity 3 sits in row 1, so the search has to start over from the
  // first row to find it.
  EXPECT_TRUE(entidades.Buscar(3));
  EXPECT_EQ(entidades.Posición(), 1);
  entidades.MoveNext();
  entidades.MoveNext();
  ASSERT_TRUE(entidades.Eof());
  EXPECT_TRUE(entidades.Buscar(8));  // from past the end too
  EXPECT_EQ(entidades.Posición(), 2);

  raiz.setFecha(Dia(2004, 3, 15));
  ScriptedDialogs dialogos;
  dialogos.Expect(DialogKind::MessageBox, QStringLiteral("La entidad 5"), vb::vbOK);
  EXPECT_FALSE(entidades.Buscar(5, true));
  EXPECT_EQ(dialogos.Texts().first(), QStringLiteral("La entidad 5 no existía a la fecha 15/03/2004"));
  EXPECT_EQ(dialogos.Seen().front().flags, vb::vbOKOnly);
  // A failed entity search leaves the table at the end, so a caller that needs its old row must
  // save the position beforehand.
  EXPECT_TRUE(entidades.Eof());
  EXPECT_FALSE(entidades.Buscar(5));  // no message without the flag
}

TEST_F(Organizacion, EntityRegisteredLaterIsFoundOnceTheDateReachesIt) {
  AgregarEntidad(entidades, 4, Dia(2004, 6, 1));
  raiz.setFecha(Dia(2004, 5, 31));
  // The search obeys the same date filter as the walk: a stored row whose entry is one day ahead
  // counts as not found.
  EXPECT_FALSE(entidades.Buscar(4));
  raiz.setFecha(Dia(2004, 6, 1));
  EXPECT_TRUE(entidades.Buscar(4));
}

TEST_F(Organizacion, EntityRowDefaultsAndConversions) {
  entidades.AddNew();
  EXPECT_EQ(entidades.Número(), QStringLiteral("0"));
  EXPECT_EQ(entidades.Nombre(), QString());
  EXPECT_EQ(entidades.Teléfono(), QString());
  EXPECT_FALSE(entidades.ControlOficial());
  EXPECT_EQ(entidades.MesPartoConsulta(), 0);
  EXPECT_EQ(entidades.MesCicloConsulta(), 0);
  EXPECT_EQ(entidades.FechaAlta(), vb::Date::Zero());

  entidades.setNúmero(QStringLiteral("12"));
  EXPECT_EQ(entidades.Número(), QStringLiteral("12"));
  // The number is kept as a number and turned back into text on reading, which is why the
  // surrounding blanks disappear.
  entidades.setNúmero(QStringLiteral(" -7 "));
  EXPECT_EQ(entidades.Número(), QStringLiteral("-7"));
  EsperarError([&] { entidades.setNúmero(QStringLiteral("x")); }, vb::err::TypeMismatch);
  // 3000000000 is above 2147483647, the largest signed 32-bit value. It is numeric, so it
  // overflows instead of being a type mismatch.
  EsperarError([&] { entidades.setNúmero(QStringLiteral("3000000000")); }, vb::err::Overflow);
  EXPECT_EQ(entidades.Número(), QStringLiteral("-7"));
}

TEST_F(Organizacion, MonthsAcceptOneToTwelveInEveryOrganisationTable) {
  AgregarEntidad(entidades, 1);
  AgregarProductor(entidades.Productor(), 1);
  CDEstablecimientos& establecimientos = entidades.Productor().Establecimiento();
  establecimientos.UbicarOAgregar(QStringLiteral("Norte"));
  // The three tables share a base with the month fields, so one loop covers them. Each needs a
  // current row, which the additions above have left under its cursor.
  for (CDTablaConMeses* tabla : std::initializer_list<CDTablaConMeses*>{&entidades, &entidades.Productor(),
                                                                        &establecimientos}) {
    for (int mes : {0, 13}) {
      EsperarError([&] { tabla->setMesPartoConsulta(mes); }, 340, QStringLiteral("El valor tiene que estar entre 1 y 12"));
      EsperarError([&] { tabla->setMesCicloConsulta(mes); }, 340);
    }
    // Zero is what a row holds before any month is written, yet the setter refuses it. Once a
    // month is set, this setter cannot bring the row back to zero.
    EXPECT_EQ(tabla->MesPartoConsulta(), 0);
    tabla->setMesPartoConsulta(12);
    tabla->setMesCicloConsulta(1);
    EXPECT_EQ(tabla->MesPartoConsulta(), 12);
    EXPECT_EQ(tabla->MesCicloConsulta(), 1);
  }
}

TEST_F(Organizacion, EachRowOwnsItsProducerListWithItsOwnCursor) {
  AgregarEntidad(entidades, 1);
  AgregarProductor(entidades.Productor(), 10);
  AgregarProductor(entidades.Productor(), 11);
  // This pointer is used again after a second entity is added, so a producer list must keep its
  // address while the entity table grows.
  CDProductores* primera = &entidades.Productor();
  AgregarEntidad(entidades, 2);
  CDProductores* segunda = &entidades.Productor();
  EXPECT_NE(primera, segunda);
  EXPECT_EQ(segunda->Parent(), &entidades);
  EXPECT_EQ(segunda->Raiz(), &raiz);
  primera->MoveFirst();
  entidades.MoveFirst();
  entidades.MoveNext();
  // Moving through the entities does not disturb a list's own cursor, and the producers of entity
  // 1 do not appear under entity 2.
  EXPECT_EQ(primera->Posición(), 1);
  EXPECT_EQ(segunda->Cantidad(), 0);
}

TEST_F(Organizacion, ConditionsOnOwnRowsOrOnEmptyChildrenAreNotMet) {
  AgregarEntidad(entidades, 1);
  // Evaluated first with no producers and then with one that has no animals. Neither case may
  // count as met.
  const Expresion animales = arbol_prueba::Sobre_Tabla(QStringLiteral("Animales"));
  EXPECT_FALSE(entidades.CumpleExpresión(animales));
  EXPECT_FALSE(entidades.CumpleExpresión(arbol_prueba::Sobre_Tabla(QStringLiteral("entidad"))));
  AgregarProductor(entidades.Productor(), 1);
  CDProductores& productores = entidades.Productor();
  EXPECT_FALSE(entidades.CumpleExpresión(animales));
  EXPECT_TRUE(productores.Eof());  // walked
  // Evaluating the entity's condition left this list at its end, so the cursor must return to a
  // row before the producer's own checks.
  productores.MoveFirst();
  EXPECT_FALSE(productores.CumpleExpresión(animales));
  EXPECT_FALSE(productores.CumpleExpresión(arbol_prueba::Sobre_Tabla(QStringLiteral("PRODUCTOR"))));
  productores.Establecimiento().UbicarOAgregar(QStringLiteral("Norte"));
  EXPECT_FALSE(productores.Establecimiento().CumpleExpresión(animales));
  EXPECT_FALSE(
      productores.Establecimiento().CumpleExpresión(arbol_prueba::Sobre_Tabla(QStringLiteral("Establecimiento"))));
}

TEST_F(Organizacion, ProducersFollowTheAsOfDate) {
  AgregarEntidad(entidades, 1);
  CDProductores& productores = entidades.Productor();
  AgregarProductor(productores, 10, Dia(2001, 1, 1));
  AgregarProductor(productores, 20, Dia(2005, 6, 1));
  AgregarProductor(productores, 30, Dia(2003, 1, 1));
  raiz.setFecha(Dia(2004, 1, 1));
  // At 2004 the walk goes from producer 10 (2001) over producer 20 (2005) to producer 30 (2003):
  // rows keep the order in which they were added, not date order.
  productores.MoveFirst();
  EXPECT_EQ(productores.Número(), QStringLiteral("10"));
  productores.MoveNext();
  EXPECT_EQ(productores.Número(), QStringLiteral("30"));
  productores.MoveNext();
  EXPECT_TRUE(productores.Eof());
  EXPECT_EQ(productores.Cantidad(), 2);

  ScriptedDialogs dialogos;
  dialogos.Answer(vb::vbOK);
  EXPECT_FALSE(productores.Buscar(20, true));
  EXPECT_EQ(dialogos.Texts().first(), QStringLiteral("El productor 20 no existía a la fecha 01/01/2004"));

  // Only bare producers were added, with nothing below them, so totals and averages come out as
  // zero instead of raising.
  EXPECT_EQ(productores.CantidadVacas(), 0);
  EXPECT_EQ(productores.IPP(), 0.0f);
  EXPECT_EQ(productores.ProducciónCicloProteina(), 0.0f);
}

TEST_F(Organizacion, OriginsAreReadOnceAndAgainAfterInvalidation) {
  std::vector<std::pair<int, int>> consultas;
  CDProductores::setLectorOrigenes([&](int nEntidad, int nProductor) {
    consultas.emplace_back(nEntidad, nProductor);
    // The rows mix a numeric code with one given as text, and a description with a null. Below,
    // both codes can be searched as numbers and the null reads as an empty string.
    return std::vector<FilaOrigenAnimal>{{4, QStringLiteral("Compra")}, {QStringLiteral("7"), vb::Null()}};
  });
  AgregarEntidad(entidades, 3);
  AgregarEntidad(entidades, 5);
  CDProductores& productores = entidades.Productor();
  AgregarProductor(productores, 12);
  entidades.MoveFirst();  // another entity under the cursor: the row's own owner is asked for

  const auto origenes = productores.OrigenAnimales();
  ASSERT_EQ(consultas.size(), 1u);
  // The query names entity 5, which owns the list, although the entity cursor now stands on entity
  // 3.
  EXPECT_EQ(consultas[0], std::make_pair(5, 12));
  EXPECT_EQ(origenes->Parent(), nullptr);  // not linked until renewed
  EXPECT_EQ(origenes->Cantidad(), 2);
  ASSERT_TRUE(origenes->Buscar(7));
  EXPECT_EQ(origenes->Descripción(), QString());
  ASSERT_TRUE(origenes->Buscar(4));
  EXPECT_EQ(origenes->Descripción(), QStringLiteral("Compra"));
  // Same address and still one query: a second request hands out the list already read.
  EXPECT_EQ(&*productores.OrigenAnimales(), &*origenes);
  EXPECT_EQ(consultas.size(), 1u);

  // Invalidating makes the next request call the reader again, and the list built then is linked
  // to its producer table.
  productores.InvalidarOrigenesAnimales(0);
  const auto nuevas = productores.OrigenAnimales();
  EXPECT_EQ(consultas.size(), 2u);
  EXPECT_EQ(nuevas->Parent(), &productores);
  EXPECT_EQ(nuevas->Raiz(), &raiz);
  EXPECT_EQ(nuevas->Cantidad(), 2);
  // What was handed out before the renewal no longer reaches the old list.
  EXPECT_FALSE(origenes.Vigente());
  // The old handle still exists, but using it raises an error instead of reaching the replaced
  // list.
  EsperarError([&] { origenes->Cantidad(); }, vb::err::ObjectVariableNotSet);
}

TEST_F(Organizacion, AFailedOriginReadingAddsNothingAndIsTriedAgain) {
  int lecturas = 0;
  CDProductores::setLectorOrigenes([&](int, int) {
    ++lecturas;
    if (lecturas == 1) vb::Raise(vb::err::RecordLocked);
    // The second reading delivers a good row before one whose code cannot be converted, so the
    // failure comes after a row has already been accepted.
    if (lecturas == 2) return std::vector<FilaOrigenAnimal>{{1, QStringLiteral("Propia")}, {QStringLiteral("x"), {}}};
    return std::vector<FilaOrigenAnimal>{{1, QStringLiteral("Propia")}};
  });
  AgregarEntidad(entidades, 1);
  CDProductores& productores = entidades.Productor();
  AgregarProductor(productores, 1);
  EsperarError([&] { productores.OrigenAnimales(); }, vb::err::RecordLocked);
  EsperarError([&] { productores.OrigenAnimales(); }, vb::err::TypeMismatch);
  // A count of 1 shows that the good row of the failed reading was dropped; had it stayed, there
  // would be 2. Only this success is kept, so the request after it does not read again.
  EXPECT_EQ(productores.OrigenAnimales()->Cantidad(), 1);
  EXPECT_EQ(lecturas, 3);
  productores.OrigenAnimales();
  EXPECT_EQ(lecturas, 3);
}

TEST_F(Organizacion, OriginSearchByIndex) {
  CDOrigenesAnimales origenes;
  {
    ScriptedDialogs sinMensajes;
    EXPECT_FALSE(origenes.Buscar(1, true));  // no rows: no message either
  }
  for (int codigo : {4, 7, 2, 9}) {
    origenes.AddNew();
    origenes.setCod_Origen(QString::number(codigo));
  }
  EXPECT_EQ(origenes.Descripción(), QString());
  // Row 3 holds code 2, and code 7 is in row 2, behind the cursor, so the search must wrap round.
  // A miss, as below, puts the cursor back where it was.
  origenes.setPosición(3);
  EXPECT_TRUE(origenes.Buscar(7));
  EXPECT_EQ(origenes.Posición(), 2);
  origenes.setPosición(3);
  ScriptedDialogs dialogos;
  dialogos.Answer(vb::vbOK);
  EXPECT_FALSE(origenes.Buscar(5, true));
  EXPECT_EQ(origenes.Posición(), 3);
  EXPECT_EQ(dialogos.Texts().first(), QStringLiteral("El origen5 no existe"));
}

TEST_F(Organizacion, EstablishmentsIgnoreTheDateAndLetterCase) {
  AgregarEntidad(entidades, 1);
  AgregarProductor(entidades.Productor(), 1);
  CDEstablecimientos& establecimientos = entidades.Productor().Establecimiento();
  {
    ScriptedDialogs dialogos;
    dialogos.Answer(vb::vbOK);
    EXPECT_EQ(establecimientos.Cantidad(), 0);
    EXPECT_FALSE(establecimientos.Buscar(QStringLiteral("La Paz"), true));
    EXPECT_EQ(establecimientos.Posición(), 0);
  }

  // True means a row was added and false that one was found. Either way the cursor ends on that
  // row, so fields can be set right after.
  EXPECT_TRUE(establecimientos.UbicarOAgregar(QStringLiteral("La Paz")));
  establecimientos.setFechaAlta(Dia(2010, 1, 1));
  EXPECT_TRUE(establecimientos.UbicarOAgregar(QStringLiteral("El Ñandú")));
  establecimientos.setFechaAlta(Dia(2011, 1, 1));
  // A match that differs only in case reuses row 1 and leaves the stored spelling as first
  // written.
  EXPECT_FALSE(establecimientos.UbicarOAgregar(QStringLiteral("LA PAZ")));
  EXPECT_EQ(establecimientos.Posición(), 1);
  EXPECT_EQ(establecimientos.NombreEst(), QStringLiteral("La Paz"));
  // Case is also ignored for letters outside ASCII, here Ñ and Ú.
  EXPECT_FALSE(establecimientos.UbicarOAgregar(QStringLiteral("el ñandú")));
  EXPECT_EQ(establecimientos.Posición(), 2);

  // Both entries, 2010 and 2011, are later than this date, yet both rows are still counted, walked
  // and found.
  raiz.setFecha(Dia(2004, 1, 1));
  EXPECT_EQ(establecimientos.Cantidad(), 2);
  establecimientos.MoveFirst();
  establecimientos.MoveNext();
  EXPECT_FALSE(establecimientos.Eof());
  EXPECT_TRUE(establecimientos.Buscar(QStringLiteral("la paz")));
  EXPECT_EQ(establecimientos.Posición(), 1);

  ScriptedDialogs dialogos;
  dialogos.Answer(vb::vbOK);
  EXPECT_FALSE(establecimientos.Buscar(QStringLiteral("San José"), true));
  EXPECT_TRUE(establecimientos.Eof());
  EXPECT_EQ(dialogos.Texts().first(), QStringLiteral("El establecimiento San José no existía a la fecha 01/01/2004"));
  EXPECT_EQ(establecimientos.RecuentoCelularUltMes(), 0);
}
