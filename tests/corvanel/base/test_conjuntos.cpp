// The shared result sets of the current context: the organisation levels and
// the working mode, the plain openers, the animal origins, and when the
// animals and events openers rebuild the event cache.

#include <QApplication>

#include "common/platform/dialogs.h"
#include "conjuntos_prueba.h"
#include "corvanel/herd/conjuntos_rodeo.h"
#include "corvanel/model/codigos_evento.h"

namespace {

using platform::DialogKind;
using prueba_conjuntos::Conjuntos;
using prueba_conjuntos::Dia;
using testing_support::ScriptedDialogs;

// Collects one column from the first row to the last and leaves the set at Eof. A test that then
// needs a current row has to move or open the set again.
QStringList Columna(dao::Recordset& rs, const char* campo) {
  QStringList valores;
  for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) valores << rs.Value(QString::fromLatin1(campo)).toString();
  return valores;
}

class Organizacion : public Conjuntos {
 protected:
  // Two entities, each with a producer numbered 1, each with a farm numbered 1;
  // entity 2's names sort first.
  void SetUp() override {
    // The base set-up runs first, because the helpers below write their rows into what it
    // prepares.
    Conjuntos::SetUp();
    Entidad(1, QStringLiteral("Zona Norte"));
    Entidad(2, QStringLiteral("Área Sur"));
    Productor(1, 1, QStringLiteral("Zapata"));
    Productor(1, 2, QStringLiteral("Méndez"));
    Productor(2, 1, QStringLiteral("Acosta"));
    Tambo(1, 1, 1, QStringLiteral("Zorzal"));
    Tambo(1, 1, 2, QStringLiteral("La Loma"));
    Tambo(2, 1, 1, QStringLiteral("Aromo"));
  }
};

TEST_F(Organizacion, ModoUnoListaTodasLasEntidadesYCorrigeLaQueFalta) {
  Usar_Programa_Para = 1;
  // Entity 7 does not exist, so the opener falls back to the first by name. "Área Sur" sorts
  // before "Zona Norte", which makes the current entity 2.
  Contexto(7, 1, 1);
  CL_Rutinas::Abrir_Entidades();
  EXPECT_TRUE(Hay_Entidades);
  EXPECT_EQ(Columna(Rs_Entidades, "Nombre_Ent"), (QStringList{"Área Sur", "Zona Norte"}));
  EXPECT_EQ(N_Entidad_Corriente, 2);

  // Entity 1 exists, so it is kept and the set stands on its row, although that row is the second
  // by name.
  Contexto(1, 1, 1);
  CL_Rutinas::Abrir_Entidades();
  EXPECT_EQ(Rs_Entidades.Value(QStringLiteral("N_Entidad")).toInt(), 1);
}

TEST_F(Organizacion, ModoDosTomaPrimeraEntidadSolaYConTablaVaciaNoCambiaNada) {
  Usar_Programa_Para = 2;
  Contexto(7, 1, 1);
  CL_Rutinas::Abrir_Entidades();
  // The missing entity 7 is corrected as in mode 1, but here the set holds just the chosen row,
  // not the whole list.
  EXPECT_EQ(N_Entidad_Corriente, 2);
  EXPECT_EQ(Rs_Entidades.RecordCount(), 1);

  // With no entity left there is nothing to correct to, so the current number stays at 7 and only
  // Hay_Entidades tells the caller that the set is empty.
  Ejecutar(QStringLiteral("DELETE FROM Entidades"));
  Contexto(7, 1, 1);
  CL_Rutinas::Abrir_Entidades();
  EXPECT_FALSE(Hay_Entidades);
  EXPECT_EQ(N_Entidad_Corriente, 7);
}

// The first producer by name belongs to entity 2: its entity comes with it,
// so the farms opened next are that producer's and not those of producer 1
// of entity 1.
TEST_F(Organizacion, ModoTresTomaEntidadYProductorDeLaFilaElegida) {
  Usar_Programa_Para = 3;
  // Producer 9 exists in neither entity, which forces the choice by name: Acosta, with keys 2 and
  // 1. The farms are opened last because they are read for the entity and producer chosen before.
  Contexto(1, 9, 1);
  CL_Rutinas::Abrir_Entidades();
  CL_Rutinas::Abrir_Productores();
  EXPECT_EQ(N_Entidad_Corriente, 2);
  EXPECT_EQ(N_Productor_Corriente, 1);
  EXPECT_EQ(Columna(Rs_Productores, "Nombre_Prod"), QStringList{"Acosta"});
  CL_Rutinas::Abrir_Tambos();
  EXPECT_EQ(Nombre_Tambo_Corriente, "Aromo");
  EXPECT_EQ(Rs_Tambos.Value(QStringLiteral("N_Entidad")).toInt(), 2);
}

TEST_F(Organizacion, ModoCuatroTomaLasTresClavesDelPrimerTamboPorNombre) {
  Usar_Programa_Para = 4;
  // Farm 9 does not exist. Among Aromo, La Loma and Zorzal the first by name is Aromo, so the
  // entity moves from 1 to 2 and the farm from 9 to 1.
  Contexto(1, 1, 9);
  CL_Rutinas::Abrir_Tambos();
  EXPECT_TRUE(Hay_Tambos);
  EXPECT_EQ(Rs_Tambos.RecordCount(), 1);
  EXPECT_EQ(N_Entidad_Corriente, 2);
  EXPECT_EQ(N_Productor_Corriente, 1);
  EXPECT_EQ(N_Tambo_Corriente, 1);
  EXPECT_EQ(Nombre_Tambo_Corriente, "Aromo");
}

TEST_F(Organizacion, ModosUnoATresCorrigenElTamboDentroDelProductor) {
  for (qint16 modo : {1, 2, 3}) {
    Usar_Programa_Para = modo;
    // Producer 1 of entity 1 exists, so even mode 3 keeps it instead of going to Acosta. Farm 5 is
    // missing from that producer, and the first of its two farms by name is La Loma, number 2.
    Contexto(1, 1, 5);
    // A planted name, so that "La Loma" below can only come from the opener and not from the
    // previous turn of the loop.
    Nombre_Tambo_Corriente = QStringLiteral("anterior");
    CL_Rutinas::Abrir_Productores();
    EXPECT_EQ(N_Productor_Corriente, 1) << modo;
    CL_Rutinas::Abrir_Tambos();
    EXPECT_EQ(Columna(Rs_Tambos, "Nombre_Est"), (QStringList{"La Loma", "Zorzal"})) << modo;
    EXPECT_EQ(N_Tambo_Corriente, 2) << modo;
    EXPECT_EQ(Nombre_Tambo_Corriente, "La Loma") << modo;
  }
  // A producer without farms keeps the farm's name and number.
  Usar_Programa_Para = 1;
  // Producer 2 of entity 1 has no farm. Number 5 stays as set here, and the name is the one the
  // last turn of the loop left.
  Contexto(1, 2, 5);
  CL_Rutinas::Abrir_Tambos();
  EXPECT_FALSE(Hay_Tambos);
  EXPECT_EQ(N_Tambo_Corriente, 5);
  EXPECT_EQ(Nombre_Tambo_Corriente, "La Loma");
}

TEST_F(Organizacion, ModosUnoYDosListanLosProductoresDeLaEntidadPorNombre) {
  Usar_Programa_Para = 2;
  Contexto(1, 2, 1);
  CL_Rutinas::Abrir_Productores();
  EXPECT_EQ(Columna(Rs_Productores, "Nombre_Prod"), (QStringList{"Méndez", "Zapata"}));
  // Opened again because Columna left the set at Eof. The opener places it on the current
  // producer, 2, which is Méndez.
  CL_Rutinas::Abrir_Productores();
  EXPECT_EQ(Rs_Productores.Value(QStringLiteral("N_Productor")).toInt(), 2);
}

TEST_F(Conjuntos, AbridoresSimples) {
  Tambo_Corriente();
  // Number 3 is stored before number 1, so finding "Primero" on the opening row shows that the
  // opener sorts and does not follow the order of insertion.
  Ejecutar(QStringLiteral("INSERT INTO Responsables VALUES (1, 1, 1, 3, 'Tercero'), (1, 1, 1, 1, 'Primero')"));
  CL_Rutinas::Abrir_Responsables();
  EXPECT_TRUE(Hay_Responsables);
  EXPECT_EQ(Rs_Responsables.Value(QStringLiteral("Nombre_Responsable")).toString(), "Primero");

  Ejecutar(QStringLiteral("INSERT INTO Toros_Servicio_Natural (N_Entidad, N_Productor, N_Tambo, N_Toro, Nombre, "
                          "Muerto_O_Vendido) VALUES (1, 1, 1, 1, 'Vivo', 0), (1, 1, 1, 2, 'Muerto', 1)"));
  // False leaves out the bulls marked Muerto_O_Vendido, and true lists them too. In both cases the
  // rows come by name.
  CL_Rutinas::Abrir_Toros_Servicio_Natural(false);
  EXPECT_EQ(Columna(Rs_Toros_Servicio_Natural, "Nombre"), QStringList{"Vivo"});
  CL_Rutinas::Abrir_Toros_Servicio_Natural(true);
  EXPECT_EQ(Columna(Rs_Toros_Servicio_Natural, "Nombre"), (QStringList{"Muerto", "Vivo"}));

  Ejecutar(QStringLiteral("INSERT INTO Tablas (Tabla, Codigo, Descripcion) VALUES (3, 2, 'árbol'), (3, 1, 'Zeta'), "
                          "(5, 2, 'árbol'), (5, 1, 'Zeta')"));
  // Table 3 comes in order of Codigo, so Zeta (1) precedes árbol (2). Table 5 holds the same pairs
  // but comes by description, with the accented á sorted before Z.
  CL_Rutinas::Abrir_Tabla(3);
  EXPECT_EQ(Columna(Rs_Tablas, "Descripcion"), (QStringList{"Zeta", "árbol"}));
  // Abrir_Tabla also opens the set of hidden entries, which has to be there even when it has no
  // rows.
  EXPECT_FALSE(Rs_Tipificaciones_Ocultas.IsNothing());
  CL_Rutinas::Abrir_Tabla(5);
  EXPECT_EQ(Columna(Rs_Tablas, "Descripcion"), (QStringList{"árbol", "Zeta"}));

  CL_Rutinas::Abrir_Inspectores();
  EXPECT_FALSE(Hay_Inspectores);
  CL_Rutinas::Abrir_Circuitos();
  EXPECT_FALSE(Hay_Circuitos);
}

// Values are bound, never written into the statement: an apostrophe is only
// a character of the name, and names match without regard to case.
TEST_F(Conjuntos, LosValoresVanComoParametros) {
  Tambo_Corriente();
  Ejecutar(QStringLiteral("INSERT INTO Localidades VALUES ('O''Higgins', 'Rancagua'), ('Otra', 'X')"));
  CL_Rutinas::Abrir_Localidades(QStringLiteral("o'higgins"));
  EXPECT_EQ(Columna(Rs_Localidades, "Nombre_Localidad"), QStringList{"Rancagua"});

  Animal(QStringLiteral("A1"));
  // The event of May is stored before the one of January, so the expected 2, 5 cannot be the order
  // of insertion.
  Agregar_Evento({QStringLiteral("A1"), Dia(2023, 5, 1), 5});
  Agregar_Evento({QStringLiteral("A1"), Dia(2023, 1, 1), 2});
  // Pasted into the statement, this text would close the quote and match every animal. As a bound
  // value it is just an RP that no animal has.
  CL_Rutinas::Abrir_Eventos_Animal(QStringLiteral("A1' OR '1'='1"));
  EXPECT_FALSE(Hay_Eventos_Animal);
  CL_Rutinas::Abrir_Eventos_Animal(QStringLiteral("a1"));
  EXPECT_TRUE(Hay_Eventos_Animal);
  EXPECT_EQ(Columna(Rs_Eventos_Animal, "Cod_Evento"), (QStringList{"2", "5"}));
}

TEST_F(Conjuntos, ToroRegistro) {
  CL_Rutinas::Abrir_Toros();
  // An empty register leaves the set without an index. Callers therefore look at Hay_Toros before
  // they use Seek.
  EXPECT_FALSE(Hay_Toros);
  EXPECT_TRUE(Rs_Toros.Index().isEmpty());

  Base_Toros.Execute(QStringLiteral("INSERT INTO TOROS (HBA_Toro, Nombre_Toro) VALUES (20, 'B'), (10, 'A')"));
  CL_Rutinas::Abrir_Toros();
  EXPECT_TRUE(Hay_Toros);
  // Seek needs a current index, and the test sets none: the opener chose it once the register had
  // rows. The key 10 was stored second, so the hit does not depend on position.
  Rs_Toros.Seek(QStringLiteral("="), {10});
  ASSERT_FALSE(Rs_Toros.NoMatch());
  EXPECT_EQ(Rs_Toros.Value(QStringLiteral("Nombre_Toro")).toString(), "A");
}

TEST_F(Conjuntos, ProduccionDelControlCorriente) {
  Tambo_Corriente();
  Animal(QStringLiteral("1"));
  Ejecutar(QStringLiteral("INSERT INTO Controles (N_Entidad, N_Productor, N_Tambo, Fecha_Control) VALUES "
                          "(1, 1, 1, '2023-03-01'), (1, 1, 1, '2023-04-01')"));
  Ejecutar(QStringLiteral("INSERT INTO Produccion (N_Entidad, N_Productor, N_Tambo, Fecha_Control, RP, Fila) VALUES "
                          "(1, 1, 1, '2023-04-01', '1', 2)"));
  // The set opens on the test day of March, which has no production row. Only April has one, so
  // the first call finds nothing and the call after MoveLast finds it.
  CL_Rutinas::Abrir_Controles();
  EXPECT_TRUE(Hay_Controles);
  CL_Rutinas::Abrir_Produccion_Control();
  EXPECT_FALSE(Hay_Produccion_Control);
  Rs_Controles.MoveLast();
  CL_Rutinas::Abrir_Produccion_Control();
  EXPECT_TRUE(Hay_Produccion_Control);

  // One step past the last test day there is no current row to take the date from, and the opener
  // raises an error instead of giving an empty set.
  Rs_Controles.MoveNext();
  EXPECT_EQ(testing_support::ErrorOf([] { CL_Rutinas::Abrir_Produccion_Control(); }), vb::err::NoCurrentRecord);
}

TEST_F(Conjuntos, OrigenesDelProductor) {
  Tambo_Corriente();
  CL_Rutinas::Abrir_Origenes_Animales();
  // The vector starts with a blank entry at position 0, so its size is the number of origins plus
  // one: 1 with no rows, 4 with the three rows added below.
  EXPECT_EQ(Vector_Origenes.size(), 1u);

  Ejecutar(QStringLiteral("INSERT INTO Origenes_Animales (N_Entidad, N_Productor, Descripcion) VALUES "
                          "(1, 1, 'Remate'), (1, 1, 'Compra'), (1, 1, NULL)"));
  CL_Rutinas::Abrir_Origenes_Animales();
  ASSERT_EQ(Vector_Origenes.size(), 4u);
  EXPECT_TRUE(Vector_Origenes[0].Descripcion.isEmpty());
  EXPECT_EQ(Vector_Origenes[1].Descripcion, "");  // a Null description reads as empty
  EXPECT_EQ(Vector_Origenes[2].Descripcion, "Compra");
  EXPECT_EQ(Vector_Origenes[3].Descripcion, "Remate");
  // Filling the vector walks the whole set and leaves it at Eof, so a reader of the set has to
  // move first.
  EXPECT_TRUE(Rs_Origenes_Animales.Eof());

  EXPECT_EQ(CL_Funciones::Descripcion_Origen(0), "");
  // The lookup goes by Cod_Origen and not by the position in the vector. Code 0 is the blank
  // origin and gives an empty text without a message.
  EXPECT_EQ(CL_Funciones::Descripcion_Origen(Vector_Origenes[3].Cod_Origen), "Remate");
  ScriptedDialogs dialogos;
  // An unknown code tells the user and still returns an empty text, so the caller gets a usable
  // value after the message is closed.
  dialogos.Expect(DialogKind::MessageBox, QStringLiteral("No se encontró el origen del animal"), vb::vbOK);
  EXPECT_EQ(CL_Funciones::Descripcion_Origen(999), "");
}

// ----- The animals and events openers and the event cache ------------------

class Cache : public Conjuntos {
 protected:
  void SetUp() override {
    Conjuntos::SetUp();
    Tambo_Corriente();
    // The second farm has no animals. It is the one to switch to when a test needs the context to
    // change.
    Tambo(1, 1, 2, QStringLiteral("Otro"));
  }
};

TEST_F(Cache, AnimalesRecreaLosRegistros) {
  Ejecutar(QStringLiteral("INSERT INTO Origenes_Animales (N_Entidad, N_Productor, Descripcion) VALUES (1, 1, 'Remate')"));
  CL_Rutinas::Abrir_Origenes_Animales();
  // Position 1 and not 0, because the first entry of the vector is the blank one.
  const int remate = Vector_Origenes[1].Cod_Origen;
  // The animals are stored as 2, 1, 3 to show that the cache sorts them. The last argument is 17,
  // Null and -1 in turn, and only 17 gives Alta_Por_Parto as true.
  Animal(QStringLiteral("2"), Dia(2021, 2, 3), remate, 17);
  Animal(QStringLiteral("1"), vb::Null(), vb::Null(), vb::Null());
  Animal(QStringLiteral("3"), Dia(2019, 1, 1), 0, -1);

  CL_Rutinas::Abrir_Animales(true, false);
  EXPECT_TRUE(Hay_Animales);
  EXPECT_EQ(Cantidad_Animales_En_Memoria, 3);
  // The array has one element more than there are animals, 4 for 3. Loops have to run to
  // Cantidad_Animales_En_Memoria and not to size().
  EXPECT_EQ(Animales_En_Memoria.size(), 4u);
  EXPECT_EQ(RPs_En_Memoria(), (QStringList{"1", "2", "3"}));
  const Animal_En_Memoria& primero = Animales_En_Memoria[0];
  // Null columns become neutral values in the record: a zero date, false and an empty origin.
  EXPECT_TRUE(primero.Fecha_Nacimiento.IsZero());
  EXPECT_FALSE(primero.Alta_Por_Parto);
  EXPECT_EQ(primero.Origen, "");
  EXPECT_EQ(Animales_En_Memoria[1].Origen, "Remate");
  EXPECT_TRUE(Animales_En_Memoria[1].Alta_Por_Parto);
  EXPECT_EQ(Animales_En_Memoria[1].Fecha_Nacimiento, vb::Date::FromQDate(QDate(2021, 2, 3)));
  EXPECT_FALSE(Animales_En_Memoria[2].Alta_Por_Parto);
  // The cache index and the recordset both end on the first animal, so they point at the same RP
  // after a load.
  EXPECT_EQ(Indice_Animal_En_Memoria, 0);
  EXPECT_EQ(Rs_Animales.AbsolutePosition(), 0);
  // The key of the farm is stored with the cache. Later calls compare it to decide whether the
  // animals in memory belong to the current farm.
  EXPECT_EQ(CL_Rutinas::Tambo_Animales_En_Memoria, CL_Funciones::Codigo_Tambo_Actual(false));
}

// Without a rebuild asked, or with the same farm and the same animals, the
// cache stays; animals added or removed (by another user too) rebuild it.
TEST_F(Cache, SinReconstruirOConLosMismosAnimalesSoloReabre) {
  Animales({"1", "2"});
  // Without a rebuild the recordset opens and Hay_Animales is set, but the cache stays empty.
  CL_Rutinas::Abrir_Animales(false, false);
  EXPECT_TRUE(Hay_Animales);
  EXPECT_EQ(Cantidad_Animales_En_Memoria, 0);

  CL_Rutinas::Abrir_Animales(true, false);
  EXPECT_EQ(Cantidad_Animales_En_Memoria, 2);
  Animales_En_Memoria[0].Cantidad_Eventos = 99;  // a mark a rebuild would lose
  CL_Rutinas::Abrir_Animales(true, false);
  EXPECT_EQ(Animales_En_Memoria[0].Cantidad_Eventos, 99);
  Animal(QStringLiteral("3"));
  // The set now has 3 animals and the cache still 2. Code that walks both together needs a call
  // that asks for the rebuild first.
  CL_Rutinas::Abrir_Animales(false, false);
  EXPECT_EQ(Rs_Animales.RecordCount(), 3);
  EXPECT_EQ(Cantidad_Animales_En_Memoria, 2);
  CL_Rutinas::Abrir_Animales(true, false);
  EXPECT_EQ(Cantidad_Animales_En_Memoria, 3);
  // One animal leaves and another enters, so the count stays at 3. A comparison of counts alone
  // would keep the old cache, while the expected first RP, 2, proves that it was made again.
  Ejecutar(QStringLiteral("DELETE FROM Animales WHERE RP = '1'"));
  Animal(QStringLiteral("4"));
  CL_Rutinas::Abrir_Animales(true, false);
  ASSERT_EQ(Cantidad_Animales_En_Memoria, 3);
  EXPECT_EQ(Animales_En_Memoria[0].RP, QStringLiteral("2"));
  // Forced: made again once the farm's animals were written since they
  // were read; with nothing written it would read what the cache holds.
  Animales_En_Memoria[0].Cantidad_Eventos = 99;
  CL_Rutinas::Abrir_Animales(true, true);
  EXPECT_EQ(Animales_En_Memoria[0].Cantidad_Eventos, 99);
  // The RPs do not change here, so only the fact that the table was written can cause the rebuild.
  // The mark of 99 then goes back to 0.
  Ejecutar(QStringLiteral("UPDATE Animales SET Nombre_Animal = 'Otra' WHERE RP = '2'"));
  CL_Rutinas::Abrir_Animales(true, true);
  EXPECT_EQ(Animales_En_Memoria[0].Cantidad_Eventos, 0);
}

// The cache of the farm before is not left for readers of a farm without animals.
TEST_F(Cache, TamboSinAnimalesVaciaLaCache) {
  Animales({"1", "2"});
  CL_Rutinas::Abrir_Animales(true, false);
  CL_Rutinas::Abrir_Eventos(true, false);
  // The list has one column for each animal, here 2.
  EXPECT_EQ(Listado_Animales.Columnas(), 2);

  Contexto(1, 1, 2);
  CL_Rutinas::Abrir_Animales(true, false);
  EXPECT_FALSE(Hay_Animales);
  EXPECT_EQ(Cantidad_Animales_En_Memoria, 0);
  // A farm without animals is recorded as loaded too, so the empty cache counts as that of farm 2
  // and not as left over from farm 1.
  EXPECT_EQ(CL_Rutinas::Tambo_Animales_En_Memoria, CL_Funciones::Codigo_Tambo_Actual(false));
  CL_Rutinas::Abrir_Eventos(true, false);
  EXPECT_FALSE(Hay_Eventos);
  EXPECT_EQ(Listado_Animales.Columnas(), 0);
}

TEST_F(Cache, TamboSinEventosArmaElListadoAunqueNoSePidaReconstruir) {
  Animales({"10", "9"});
  CL_Rutinas::Abrir_Animales(true, false);
  EXPECT_EQ(Listado_Animales.Columnas(), 0);
  // The animals opener leaves the list empty and the events opener fills it. With no events it
  // does so even when the first argument is false, or the farm's animals would not be listed.
  CL_Rutinas::Abrir_Eventos(false, false);
  EXPECT_FALSE(Hay_Eventos);
  // RP 9 comes before 10, although as plain text "10" would sort first.
  EXPECT_EQ(Listado(2), (QStringList{"9", "10"}));
  EXPECT_EQ(CL_Rutinas::Tambo_Eventos_En_Memoria, CL_Funciones::Codigo_Tambo_Actual(false));
}

// 399 events load directly; from 400 on behind the load window, which
// leaves no flag raised and no hourglass behind.
TEST_F(Cache, LaVentanaDeCargaDesdeCuatrocientosEventos) {
  const QStringList rps{"1", "2", "3"};
  Animales(rps);
  // Spread over three animals, 399 events give 133 each. The single event added later goes to the
  // first animal, which makes 134 and a total of 400.
  Eventos_Repartidos(rps, 399);
  prueba_conjuntos::Ventanas_Mostradas ventanas(QStringLiteral("frmAviso_Carga"));

  CL_Rutinas::Abrir_Animales(true, true);
  CL_Rutinas::Abrir_Eventos(true, true);
  EXPECT_EQ(ventanas.veces, 0);
  EXPECT_EQ(En_Memoria(QStringLiteral("1")).Cantidad_Eventos, 133);

  Eventos_Repartidos(rps, 1);
  CL_Rutinas::Abrir_Animales(true, true);
  CL_Rutinas::Abrir_Eventos(true, true);
  // The counter runs over the whole test, so 1 means that only the second load showed the window.
  EXPECT_EQ(ventanas.veces, 1);
  EXPECT_EQ(En_Memoria(QStringLiteral("1")).Cantidad_Eventos, 134);
  EXPECT_EQ(En_Memoria(QStringLiteral("3")).Cantidad_Eventos, 133);
  EXPECT_FALSE(Carga_Con_Aviso);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  EXPECT_EQ(Rs_Eventos.AbsolutePosition(), 0);
}

TEST_F(Cache, EventosSoloSeRecarganAlCambiarElTamboOForzando) {
  Animales({"1", "2"});
  Agregar_Evento({QStringLiteral("1")});
  CL_Rutinas::Abrir_Animales(true, false);
  CL_Rutinas::Abrir_Eventos(true, false);
  EXPECT_EQ(En_Memoria(QStringLiteral("1")).Cantidad_Eventos, 1);

  Agregar_Evento({QStringLiteral("1")});
  // Forcing without asking for a rebuild does nothing, and asking without forcing keeps the events
  // of the same farm. Only both flags together bring in the second event.
  CL_Rutinas::Abrir_Eventos(false, true);
  CL_Rutinas::Abrir_Eventos(true, false);
  EXPECT_EQ(En_Memoria(QStringLiteral("1")).Cantidad_Eventos, 1);
  CL_Rutinas::Abrir_Eventos(true, true);
  EXPECT_EQ(En_Memoria(QStringLiteral("1")).Cantidad_Eventos, 2);

  // New animal records (the animals were written since they were read)
  // have no events: the next events call loads them again, even without
  // forcing.
  Ejecutar(QStringLiteral("UPDATE Animales SET Nombre_Animal = 'Otra' WHERE RP = '2'"));
  CL_Rutinas::Abrir_Animales(true, true);
  EXPECT_EQ(En_Memoria(QStringLiteral("1")).Cantidad_Eventos, 0);
  CL_Rutinas::Abrir_Eventos(true, false);
  EXPECT_EQ(En_Memoria(QStringLiteral("1")).Cantidad_Eventos, 2);
}

// A load that fails is not recorded as done: the next call loads again.
TEST_F(Cache, UnaCargaFallidaSeRepite) {
  if (testing_support::En_Servidor()) GTEST_SKIP() << "un servidor no guarda 70000 en una columna de 16 bits";
  Animales({"1", "2"});
  Agregar_Evento({QStringLiteral("1")});
  Agregar_Evento({QStringLiteral("2"), QVariant(), 70000});  // no 16-bit event code: a damaged value
  CL_Rutinas::Abrir_Animales(true, false);
  // The read of the damaged value fails (a handler that raises), half-way
  // through the load.
  const dao::DamagedValueHandler antes =
      dao::SetDamagedValueHandler([](const dao::DamagedValue&) { vb::Raise(vb::err::Overflow); });
  // The error leaves the opener and reaches its caller, so a failed load is not taken for a farm
  // without events.
  EXPECT_EQ(testing_support::ErrorOf([] { CL_Rutinas::Abrir_Eventos(true, false); }), vb::err::Overflow);
  // The earlier handler goes back before the next load, which has to read the damaged code as Null
  // instead of raising again.
  dao::SetDamagedValueHandler(antes);
  // The event of animal 1 was already in memory when the read failed. The cache is half filled at
  // this point, and the empty farm key is what keeps it from being taken as complete.
  EXPECT_EQ(En_Memoria(QStringLiteral("1")).Cantidad_Eventos, 1);
  EXPECT_TRUE(CL_Rutinas::Tambo_Eventos_En_Memoria.isEmpty());
  // Read as Null, the damaged code loads as no event type's (never as 0, a
  // calving).
  CL_Rutinas::Abrir_Eventos(true, false);
  EXPECT_EQ(En_Memoria(QStringLiteral("2")).Eventos[0].Cod_Evento, Codigo_Evento::Danado);

  Ejecutar(QStringLiteral("UPDATE Eventos SET Cod_Evento = 3 WHERE Cod_Evento = 70000"));
  // The previous load succeeded and recorded the farm, so the corrected code is read only by
  // forcing. A count of 1 shows that the reload replaces the events and does not add to them.
  CL_Rutinas::Abrir_Eventos(true, true);
  EXPECT_EQ(En_Memoria(QStringLiteral("2")).Cantidad_Eventos, 1);
  EXPECT_EQ(En_Memoria(QStringLiteral("2")).Eventos[0].Cod_Evento, 3);
}

}  // namespace
