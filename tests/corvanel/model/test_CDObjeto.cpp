// The root of the data tree: as-of date, current table, selection,
// invalidation, reloads and release.

#include <gtest/gtest.h>

#include "arbol_prueba.h"
#include "corvanel/model/objeto_datos.h"
#include "bases_arbol.h"
#include "corvanel/model/CDObjeto.h"
#include "test_support.h"

using namespace arbol_prueba;

namespace {

// The loads read the working database and the bull register.
using CDObjetoConBases = bases_arbol::BasesDePrueba;

// A root whose rows are put there by ArmarOrganizacion and not by a load. The member is
// constructed with the fixture object, before SetUp has run, so it takes the SinCargar form; it
// still receives the sources, because the reloads need them later. The base SetUp comes first for
// the same reason.
class RaizArmada : public CDObjetoConBases {
 protected:
  void SetUp() override {
    CDObjetoConBases::SetUp();
    ArmarOrganizacion(raiz);
  }
  CDObjeto raiz{CDObjeto::SinCargar{}, Fuentes()};
};

}  // namespace

TEST(CDObjeto, AsOfDateNumbersEachDistinctDateFromTwo) {
  CDObjeto raiz{CDObjeto::SinCargar{}};
  EXPECT_EQ(raiz.Fecha(), vb::Date::Zero());
  EXPECT_EQ(raiz.NFecha(), 0);

  // The third step returns to a date that already has a number: 15 March 2004 gets 2 again, and
  // the next new date takes 4. The number 1 is not given out; 0 belongs to the root with no date
  // yet.
  const struct {
    vb::Date fecha;
    int numero;
  } pasos[] = {{Dia(2004, 3, 15), 2}, {Dia(2004, 4, 1), 3}, {Dia(2004, 3, 15), 2}, {Dia(2005, 1, 1), 4}};
  for (const auto& paso : pasos) {
    raiz.setFecha(paso.fecha);
    EXPECT_EQ(raiz.Fecha(), paso.fecha);
    EXPECT_EQ(raiz.NFecha(), paso.numero);
  }

  // A variant with a date, or with a text that reads as one, is converted before the lookup, so it
  // finds the number the date already has.
  raiz.setFecha(QVariant(QDate(2004, 4, 1)));
  EXPECT_EQ(raiz.NFecha(), 3);
  raiz.setFecha(QVariant(QStringLiteral("2004-03-15")));
  EXPECT_EQ(raiz.NFecha(), 2);
  // The conversion fails before anything is stored: after both errors the date and its number are
  // still those of the last good write.
  EsperarError([&] { raiz.setFecha(QVariant(QStringLiteral("ayer"))); }, vb::err::TypeMismatch);
  EsperarError([&] { raiz.setFecha(vb::Null()); }, vb::err::InvalidUseOfNull);
  EXPECT_EQ(raiz.Fecha(), Dia(2004, 3, 15));
  EXPECT_EQ(raiz.NFecha(), 2);
}

TEST(CDObjeto, ChangingTheDateRecountsEveryCachedCountBelow) {
  CDObjeto raiz{CDObjeto::SinCargar{}};
  ArmarOrganizacion(raiz);
  CDEstablecimientos& establecimientos = raiz.Entidad().Productor().Establecimiento();
  raiz.setFecha(Dia(2004, 5, 31));
  // Reading the counts here makes the lists work them out for 31 May. The same list object must
  // then answer 1 instead of 0 once the date is 1 June, which a count kept from before would not
  // do.
  EXPECT_EQ(raiz.Entidad().Cantidad(), 2);
  EXPECT_EQ(establecimientos.Tambo().Cantidad(), 0);  // "Sur" under the cursor, its farm not yet registered
  raiz.setFecha(Dia(2004, 6, 1));
  EXPECT_EQ(establecimientos.Tambo().Cantidad(), 1);
  EXPECT_EQ(establecimientos.NombreEst(), QStringLiteral("Sur"));  // cursors stay
}

TEST(CDObjeto, CurrentTableAcceptsTheNamedTablesInAnyCase) {
  CDObjeto raiz{CDObjeto::SinCargar{}};
  ArmarOrganizacion(raiz);
  EXPECT_TRUE(raiz.TablaActual().isEmpty());
  // No list has been chosen yet, so the read fails for want of an object. Further down, with the
  // entities chosen, it fails with 438, which comes from the list itself.
  EsperarError([&] { raiz.Valor(QStringLiteral("numero")); }, vb::err::ObjectVariableNotSet);

  raiz.setTablaActual(QStringLiteral("tambos"));
  EXPECT_EQ(raiz.TablaActual(), QStringLiteral("tambos"));
  EsperarError([&] { raiz.setTablaActual(QStringLiteral("Vacas")); }, 321, QStringLiteral("No es una tabla valida"));
  EXPECT_EQ(raiz.TablaActual(), QStringLiteral("tambos"));
  // The refused name changed neither the stored text nor the list. The list is the one that
  // belongs to the establishment row under the cursor.
  EXPECT_EQ(raiz.NodoTablaActual(), &raiz.Entidad().Productor().Establecimiento().Tambo());

  // "Eventos" is kept as the name; the list chosen before stays current.
  raiz.setTablaActual(QStringLiteral("EVENTOS"));
  EXPECT_EQ(raiz.TablaActual(), QStringLiteral("EVENTOS"));
  EXPECT_EQ(raiz.NodoTablaActual(), &raiz.Entidad().Productor().Establecimiento().Tambo());

  // Entities have no fields by name.
  raiz.setTablaActual(QStringLiteral("Entidades"));
  EXPECT_EQ(raiz.NodoTablaActual(), &raiz.Entidad());
  EsperarError([&] { raiz.Valor(QStringLiteral("numero")); }, 438);
}

TEST_F(RaizArmada, CurrentTableStaysOnTheListChosenWhenTheCursorsMove) {
  CDEstablecimientos& establecimientos = raiz.Entidad().Productor().Establecimiento();
  establecimientos.MoveFirst();
  raiz.setTablaActual(QStringLiteral("Tambos"));
  // Each establishment row has its own list of farms, so Tambo() gives another object once the
  // cursor moves. This keeps the address of the one under "Norte".
  CDTambos* deNorte = &establecimientos.Tambo();
  establecimientos.MoveNext();
  // The root holds on to the list found when the name was written, not to the path that led there.
  // Writing the name again follows the path from the present cursors.
  EXPECT_EQ(raiz.NodoTablaActual(), deNorte);
  raiz.setTablaActual(QStringLiteral("Tambos"));
  EXPECT_EQ(raiz.NodoTablaActual(), &establecimientos.Tambo());
  EXPECT_NE(raiz.NodoTablaActual(), deNorte);
}

TEST_F(RaizArmada, SelectingAFarmPutsEveryCursorOnIt) {
  raiz.setFecha(Dia(2004, 6, 1));
  // The arguments are entity, producer and farm. The establishment is not given, so the search has
  // to look through the producer's establishments; farm 3 turns up under "Sur" and farm 2 under
  // "Norte".
  ASSERT_TRUE(raiz.SeleccionarTambo(1, 10, 3));
  CDEstablecimientos& establecimientos = raiz.Entidad().Productor().Establecimiento();
  EXPECT_EQ(raiz.Entidad().Número(), QStringLiteral("1"));
  EXPECT_EQ(raiz.Entidad().Productor().Número(), QStringLiteral("10"));
  EXPECT_EQ(establecimientos.NombreEst(), QStringLiteral("Sur"));
  EXPECT_EQ(establecimientos.Tambo().Número(), 3);

  ASSERT_TRUE(raiz.SeleccionarTambo(1, 10, 2));
  EXPECT_EQ(establecimientos.NombreEst(), QStringLiteral("Norte"));
  EXPECT_EQ(establecimientos.Tambo().Número(), 2);

  // A failed search leaves the establishment cursor past the end, so the result must be checked
  // before reading a row.
  EXPECT_FALSE(raiz.SeleccionarTambo(1, 10, 9));
  EXPECT_TRUE(establecimientos.Eof());

  raiz.setFecha(Dia(2004, 5, 31));  // farm 3 not registered yet
  EXPECT_FALSE(raiz.SeleccionarTambo(1, 10, 3));
}

TEST_F(RaizArmada, SelectingUnderAnAbsentEntityOrProducerIsFalse) {
  EXPECT_FALSE(raiz.SeleccionarTambo(7, 10, 1));
  EXPECT_FALSE(raiz.SeleccionarTambo(1, 77, 1));
  EXPECT_FALSE(raiz.SeleccionarTambo(2, 20, 1));  // a producer without establishments
  EXPECT_FALSE(raiz.SeleccionarTermo(7, 10, 40));
  EXPECT_FALSE(raiz.SeleccionarTermo(1, 77, 40));
  // Invalidating something that is not found has to return quietly; an exception here would fail
  // the test.
  raiz.InvalidarTambo(7, 10, 1);
  raiz.InvalidarTermo(1, 77, 40);
}

TEST_F(RaizArmada, SelectingATankWalksTheTankLists) {
  ASSERT_TRUE(raiz.SeleccionarTermo(1, 10, 50));
  CDEstablecimientos& establecimientos = raiz.Entidad().Productor().Establecimiento();
  EXPECT_EQ(establecimientos.NombreEst(), QStringLiteral("Sur"));
  // The third argument is compared with the tank number, and the cursors stop on the establishment
  // that holds it.
  EXPECT_EQ(establecimientos.Termo().NTermo(), 50);
  EXPECT_FALSE(raiz.SeleccionarTermo(1, 10, 41));
}

TEST_F(RaizArmada, InvalidatingAFarmSetsTheDateToTodayAndATankLeavesIt) {
  const vb::Date hoy = Dia(2011, 7, 9);
  // The clock is fixed while this object lives, so "today" is a known date and the comparison does
  // not depend on the day of the run.
  const testing_support::FixedClock reloj(hoy);
  raiz.InvalidarTambo(1, 10, 99);
  EXPECT_EQ(raiz.Fecha(), hoy);
  // Invalidating a farm also leaves the cursors on it.
  raiz.InvalidarTambo(1, 10, 2);
  EXPECT_EQ(raiz.Entidad().Productor().Establecimiento().Tambo().Número(), 2);

  // An old date is put back first; otherwise the root would already stand on today and a tank that
  // changed the date would go unnoticed.
  raiz.setFecha(Dia(2004, 3, 15));
  raiz.InvalidarTermo(1, 10, 40);
  EXPECT_EQ(raiz.Fecha(), Dia(2004, 3, 15));
}

TEST_F(RaizArmada, ReleaseClearsEveryBackReference) {
  raiz.Inspector().AddNew();
  // Two rows, because each table row has its own list of codes with a link back to clear; one row
  // would not show whether the release goes past the first.
  raiz.Tabla().AddNew();
  raiz.Tabla().AddNew();
  raiz.TablaComentarios().AddNew();
  CDProductores& productores = raiz.Entidad().Productor();
  CDEstablecimientos& establecimientos = productores.Establecimiento();
  // The links are checked before the release too, so that the nulls found afterwards show a
  // change.
  ASSERT_EQ(establecimientos.Raiz(), &raiz);
  productores.InvalidarOrigenesAnimales(0);
  CDOrigenesAnimales& origenes = *productores.OrigenAnimales();
  ASSERT_EQ(origenes.Raiz(), &raiz);

  raiz.LiberarReferencias();

  EXPECT_EQ(raiz.Entidad().Posición(), 2);  // left on the last row
  EXPECT_EQ(raiz.Entidad().Raiz(), nullptr);
  for (CDTabla* lista : std::initializer_list<CDTabla*>{&raiz.Inspector(), &raiz.Laboratorista(), &raiz.Circuito(),
                                                        &raiz.Tabla(), &raiz.TablaComentarios()}) {
    EXPECT_EQ(lista->Raiz(), nullptr);
  }
  raiz.Entidad().setPosición(1);
  EXPECT_EQ(productores.Parent(), nullptr);
  EXPECT_EQ(productores.Raiz(), nullptr);
  EXPECT_EQ(establecimientos.Parent(), nullptr);
  EXPECT_EQ(establecimientos.Raiz(), nullptr);
  EXPECT_EQ(origenes.Parent(), nullptr);
  // The farm and tank lists belong to the row, so both rows are visited; looking at the current
  // one alone would miss a row the release had skipped.
  for (int fila : {1, 2}) {
    establecimientos.setPosición(fila);
    EXPECT_EQ(establecimientos.Tambo().Parent(), nullptr);
    EXPECT_EQ(establecimientos.Tambo().Raiz(), nullptr);
    EXPECT_EQ(establecimientos.Termo().Parent(), nullptr);
  }
  for (int fila : {1, 2}) {
    raiz.Tabla().setPosición(fila);
    EXPECT_EQ(raiz.Tabla().Tipificacion().Parent(), nullptr);
  }
}

TEST_F(RaizArmada, ReloadingTheOrganisationKeepsDateAndStaffAndForgetsTheCurrentTable) {
  raiz.Inspector().AddNew();
  raiz.Inspector().setNúmero(QStringLiteral("4"));
  raiz.setFecha(Dia(2004, 3, 15));
  // Two dates are set so that the current one has number 3. A root that had lost its numbering
  // would give it 2 after the reload.
  raiz.setFecha(Dia(2004, 6, 1));
  // Both values are moved away from their starting ones, false and 0, so that the reset can be
  // seen.
  raiz.setHay_Tambos_Cargados(true);
  raiz.setRespuestaProduccion(2);
  ASSERT_TRUE(raiz.SeleccionarTambo(1, 10, 1));
  raiz.setTablaActual(QStringLiteral("Establecimientos"));
  // The reload replaces this list, so the pointer serves for comparing addresses and must not be
  // followed afterwards.
  CDEntidades* anterior = &raiz.Entidad();

  raiz.RecargarDatosGenerales();

  EXPECT_EQ(raiz.Fecha(), Dia(2004, 6, 1));
  EXPECT_EQ(raiz.NFecha(), 3);
  EXPECT_FALSE(raiz.Hay_Tambos_Cargados());
  EXPECT_EQ(raiz.RespuestaProduccion(), 0);
  EXPECT_EQ(raiz.TablaActual(), QStringLiteral("Establecimientos"));
  // The chosen list was part of the tree that was replaced. The name survives but leads to
  // nothing, so reading a field fails as if no table had been chosen, until TablaActual is written
  // again.
  EXPECT_EQ(raiz.NodoTablaActual(), nullptr);
  EsperarError([&] { raiz.Valor(QStringLiteral("nombre")); }, vb::err::ObjectVariableNotSet);

  // The new organisation is empty (nothing is loaded here) and linked.
  EXPECT_NE(&raiz.Entidad(), anterior);
  EXPECT_EQ(raiz.Entidad().Cantidad(), 0);
  EXPECT_EQ(raiz.Entidad().Raiz(), &raiz);
  EXPECT_EQ(raiz.Inspector().Raiz(), &raiz);
  EXPECT_EQ(raiz.Inspector().Nombre(4), QString());
  // The staff list is the same one, with its cursor still on the row added above.
  EXPECT_EQ(raiz.Inspector().Número(), QStringLiteral("4"));
  EXPECT_EQ(raiz.Tabla().Raiz(), &raiz);

  // Writing TablaActual again chooses from the new tree.
  raiz.setTablaActual(QStringLiteral("Entidades"));
  EXPECT_EQ(raiz.NodoTablaActual(), &raiz.Entidad());
}

TEST_F(CDObjetoConBases, ReloadingStaffCircuitsOrTablesPutsNewLinkedLists) {
  CDObjeto raiz{CDObjeto::SinCargar{}, CL_Rutinas::Fuentes_Carpeta_Datos()};
  // A row in these three lists puts their cursors on 1, so the position 0 found after the reloads
  // shows that new lists took their place.
  raiz.Tabla().AddNew();
  raiz.Inspector().AddNew();
  raiz.Circuito().AddNew();
  raiz.RecargarTablas();
  raiz.RecargarPersonal();
  raiz.RecargarCircuitos();
  for (CDTabla* lista : std::initializer_list<CDTabla*>{&raiz.Tabla(), &raiz.TablaComentarios(), &raiz.Inspector(),
                                                        &raiz.Laboratorista(), &raiz.Circuito()}) {
    EXPECT_EQ(lista->Raiz(), &raiz);
    EXPECT_EQ(lista->Posición(), 0);
  }
}

TEST_F(CDObjetoConBases, ConstructionLinksEveryListAndStartsWithFlagsOff) {
  CDObjeto raiz{CL_Rutinas::Fuentes_Carpeta_Datos()};
  for (CDTabla* lista : std::initializer_list<CDTabla*>{&raiz.Entidad(), &raiz.Inspector(), &raiz.Laboratorista(),
                                                        &raiz.Tabla(), &raiz.TablaComentarios(), &raiz.Circuito()}) {
    EXPECT_EQ(lista->Raiz(), &raiz);
  }
  EXPECT_FALSE(raiz.Hay_Tambos_Cargados());
  EXPECT_FALSE(raiz.CargandoTambo());
  EXPECT_EQ(raiz.RespuestaProduccion(), 0);
  // The root does not count as being at the end even when the databases gave it no rows.
  EXPECT_FALSE(raiz.Eof());
}
