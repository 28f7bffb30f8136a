// The loading of the data tree from the working database and the bull
// register: the organisation and its orders, the farm settings, the code
// tables, the staff, the circuits, the bull table, the reloads and failures.

#include <gtest/gtest.h>

#include <QFile>

#include "arbol_prueba.h"
#include "common/dao/recordset.h"
#include "corvanel/model/objeto_datos.h"
#include "bases_arbol.h"
#include "common/platform/vb_variant.h"
#include "corvanel/model/CDObjeto.h"
#include "corvanel/model/CTablas.h"

using arbol_prueba::EsperarError;

namespace {

class Carga : public bases_arbol::BasesDePrueba {
 protected:
  // The names of a list's rows in the order of its cursor.
  template <class Lista, class Leer>
  static QStringList Recorrer(Lista& lista, Leer leer) {
    QStringList nombres;
    // Walks by position and not with MoveNext. The loop ends on Cantidad() + 1, the one place past
    // the rows that setPosición accepts, so an empty list gives no names and no error. The cursor
    // stays past the last row: a caller must search or move before reading a field.
    for (lista.setPosición(1); lista.Posición() <= lista.Cantidad(); lista.setPosición(lista.Posición() + 1)) {
      nombres << leer(lista);
    }
    return nombres;
  }
  static QStringList NombresEst(CDEstablecimientos& lista) {
    return Recorrer(lista, [](CDEstablecimientos& l) { return l.NombreEst(); });
  }
};

TEST_F(Carga, EmptyDatabaseGivesEmptyListsAndAnOpenBullTable) {
  {
    // The bull is stored through a connection of its own, which ends with the block, before the
    // root opens the register.
    dao::Database toros = dao::DefaultWorkspace().OpenDatabase(Funciones::Ruta_Base_Toros());
    toros.Execute(QStringLiteral("INSERT INTO TOROS (HBA_Toro, Nombre_Toro) VALUES (1234, 'Lucero')"));
  }
  CDObjeto raiz{CL_Rutinas::Fuentes_Carpeta_Datos()};
  EXPECT_EQ(raiz.Entidad().Posición(), 0);
  EXPECT_EQ(raiz.Inspector().Cantidad(), 0);
  EXPECT_EQ(raiz.Laboratorista().Cantidad(), 0);
  EXPECT_EQ(raiz.Circuito().Cantidad(), 0);
  // Loading does not choose an as-of date. The tests that count or select farms therefore set one
  // first.
  EXPECT_TRUE(raiz.Fecha().IsZero());

  ASSERT_FALSE(raiz.T_Aux_Toros.IsNothing());
  EXPECT_EQ(raiz.T_Aux_Toros.Index(), QStringLiteral("ÍndHBA"));
  // Seek looks in the current index, so the key 1234 is taken as an HBA number because the load
  // left ÍndHBA selected.
  raiz.T_Aux_Toros.Seek(QStringLiteral("="), {1234});
  ASSERT_FALSE(raiz.T_Aux_Toros.NoMatch());
  EXPECT_EQ(raiz.T_Aux_Toros.Value(QStringLiteral("Nombre_Toro")).toString(), QStringLiteral("Lucero"));

  // Between loads the root holds no connection to the working database: it
  // can be opened exclusively.
  dao::Database exclusiva;
  base_.Close();
  // The fixture's own connection was closed just before; left open, it would block the exclusive
  // opening by itself and say nothing about the root.
  EXPECT_NO_THROW(exclusiva = dao::DefaultWorkspace().OpenDatabase(Ruta_Base_Datos, true));
}

TEST_F(Carga, OrganisationInNameOrderWithEveryLevel) {
  // The rows are stored in an order that is neither that of the numbers nor that of the names. By
  // name they must come out as 4, 2, 1, 3, with Ñ after N. Among the producers, "gómez" goes
  // before "Pérez", which shows that capitals do not count in the order.
  Entidad(3, QStringLiteral("zona Sur"), {{"Telefono_Ent", "4455"}, {"Control_Oficial_SiNo", true}});
  Entidad(1, QStringLiteral("Ñandubay"), {{"Fecha_Alta", Fecha(2001, 5, 2)}});
  Entidad(2, QStringLiteral("Norte"));
  Entidad(4, QStringLiteral("Alto"));  // no producers
  Productor(3, 20, QStringLiteral("Pérez"), {{"Telefono_Prod", "99"}});
  Productor(3, 10, QStringLiteral("gómez"));
  Productor(3, 30, QStringLiteral("Sin tambos"));
  // Number 10 is also a producer of entity 3, and farm 1 is repeated below as well. These numbers
  // identify a row only together with those of its owners, which the two selections at the end of
  // the test rely on.
  Productor(1, 10, QStringLiteral("Único"));
  Tambo(3, 20, 2, QStringLiteral("Sur"));
  Tambo(3, 20, 1, QStringLiteral("Norte"));
  Tambo(3, 20, 3, QStringLiteral("Centro"));
  Tambo(3, 10, 7, QStringLiteral("El Ombú"));
  Tambo(1, 10, 1, QStringLiteral("Ñandubay"));

  CDObjeto raiz{CL_Rutinas::Fuentes_Carpeta_Datos()};
  // A date later than the registration dates stored here, so that none of the rows is left out for
  // being too new.
  raiz.setFecha(vb::Date::FromQDate(QDate(2030, 1, 1)));
  CDEntidades& entidades = raiz.Entidad();
  EXPECT_EQ(Recorrer(entidades, [](CDEntidades& l) { return l.Nombre(); }),
            (QStringList{"Alto", "Norte", "Ñandubay", "zona Sur"}));

  ASSERT_TRUE(entidades.Buscar(4));
  // An entity without producers still has a list, an empty one, so callers need no check for a
  // missing object. The same holds below for a producer without farms.
  EXPECT_EQ(entidades.Productor().Cantidad(), 0);

  ASSERT_TRUE(entidades.Buscar(3));
  EXPECT_EQ(entidades.Teléfono(), QStringLiteral("4455"));
  EXPECT_TRUE(entidades.ControlOficial());
  CDProductores& productores = entidades.Productor();
  EXPECT_EQ(Recorrer(productores, [](CDProductores& l) { return l.Nombre(); }),
            (QStringList{"gómez", "Pérez", "Sin tambos"}));
  ASSERT_TRUE(productores.Buscar(30));
  EXPECT_EQ(productores.Establecimiento().Posición(), 0);

  ASSERT_TRUE(productores.Buscar(20));
  EXPECT_EQ(productores.Teléfono(), QStringLiteral("99"));
  CDEstablecimientos& establecimientos = productores.Establecimiento();
  EXPECT_EQ(NombresEst(establecimientos), (QStringList{"Centro", "Norte", "Sur"}));
  // In name order the farm numbers run 3, 1, 2, so a farm hung under the wrong establishment would
  // be noticed.
  for (const auto& [nombre, tambo] : {std::pair{"Centro", 3}, std::pair{"Norte", 1}, std::pair{"Sur", 2}}) {
    ASSERT_TRUE(establecimientos.Buscar(QString::fromUtf8(nombre)));
    CDTambos& tambos = establecimientos.Tambo();
    EXPECT_EQ(tambos.Cantidad(), 1);
    tambos.MoveFirst();
    EXPECT_EQ(tambos.Número(), tambo);
    EXPECT_EQ(tambos.Ajustes().NombreEst, QString::fromUtf8(nombre));
    EXPECT_EQ(tambos.Ajustes().NEntidad, 3);
    EXPECT_EQ(tambos.Ajustes().NProductor, 20);
  }

  ASSERT_TRUE(entidades.Buscar(1));
  EXPECT_EQ(entidades.FechaAlta(), Fecha(2001, 5, 2).value<vb::Date>());
  EXPECT_EQ(entidades.Teléfono(), QString());  // Null: the new row's value
  // The same search reaches farms under different owners, moving the cursors of the upper levels
  // by itself.
  EXPECT_TRUE(raiz.SeleccionarTambo(1, 10, 1));
  EXPECT_TRUE(raiz.SeleccionarTambo(3, 10, 7));
}

TEST_F(Carga, RowsWithoutTheirOwnerAreNotLoaded) {
  // With the foreign keys in force the database would refuse the rows without an owner that this
  // test needs.
  testing_support::Sin_Claves_Foraneas(base_);
  Entidad(1, QStringLiteral("Una"));
  Productor(1, 5, QStringLiteral("Con entidad"));
  Productor(9, 5, QStringLiteral("Sin entidad"));
  Tambo(1, 6, 1, QStringLiteral("Sin productor"));
  // Its producer row exists, but that producer has no entity and is not loaded, so the farm is
  // lost with it. Farm 1 fails one step earlier: there is no producer 6.
  Tambo(9, 5, 2, QStringLiteral("Tampoco"));
  Tambo(1, 5, 3, QStringLiteral("Bien"));

  CDObjeto raiz{CL_Rutinas::Fuentes_Carpeta_Datos()};
  raiz.setFecha(vb::Date::FromQDate(QDate(2030, 1, 1)));
  ASSERT_EQ(raiz.Entidad().Cantidad(), 1);
  raiz.Entidad().MoveFirst();
  CDProductores& productores = raiz.Entidad().Productor();
  ASSERT_EQ(productores.Cantidad(), 1);
  productores.MoveFirst();
  EXPECT_EQ(productores.Nombre(), QStringLiteral("Con entidad"));
  EXPECT_EQ(NombresEst(productores.Establecimiento()), QStringList{"Bien"});
}

TEST_F(Carga, EstablishmentTakesItsDataFromItsFirstFarm) {
  Entidad(1, QStringLiteral("E"));
  Productor(1, 1, QStringLiteral("P"));
  // The two names differ in capitals alone, so they make one establishment. Farm 4 is stored
  // first, yet farm 2 has the lower number and gives the establishment its spelling, its prefix
  // "LP" and its date of 2003.
  Tambo(1, 1, 4, QStringLiteral("LA PAZ"), {{"Prefijo_Est", "LP2"}, {"Fecha_Alta", Fecha(2005, 1, 1)}});
  Tambo(1, 1, 2, QStringLiteral("La Paz"), {{"Prefijo_Est", "LP"}, {"Fecha_Alta", Fecha(2003, 1, 1)}});
  Tambo(1, 1, 9, QStringLiteral("Sin prefijo"));

  CDObjeto raiz{CL_Rutinas::Fuentes_Carpeta_Datos()};
  raiz.setFecha(vb::Date::FromQDate(QDate(2030, 1, 1)));
  // Selecting the farm also puts the entity and producer cursors in place, which the next line
  // needs to reach the right establishments.
  ASSERT_TRUE(raiz.SeleccionarTambo(1, 1, 2));
  CDEstablecimientos& establecimientos = raiz.Entidad().Productor().Establecimiento();
  EXPECT_EQ(NombresEst(establecimientos), (QStringList{"La Paz", "Sin prefijo"}));
  ASSERT_TRUE(establecimientos.Buscar(QStringLiteral("la paz")));
  EXPECT_EQ(establecimientos.Prefijo(), QStringLiteral("LP"));
  EXPECT_EQ(establecimientos.FechaAlta(), Fecha(2003, 1, 1).value<vb::Date>());
  CDTambos& tambos = establecimientos.Tambo();
  ASSERT_EQ(tambos.Cantidad(), 2);
  ASSERT_TRUE(tambos.Buscar(4));
  // The farm keeps its own spelling and prefix in its settings; just the establishment takes those
  // of farm 2.
  EXPECT_EQ(tambos.Ajustes().NombreEst, QStringLiteral("LA PAZ"));
  EXPECT_EQ(tambos.Ajustes().PrefijoEst, QStringLiteral("LP2"));

  ASSERT_TRUE(establecimientos.Buscar(QStringLiteral("Sin prefijo")));
  // No prefix was stored for this farm, and the Null reads as an empty text.
  EXPECT_EQ(establecimientos.Prefijo(), QString());
  establecimientos.Tambo().MoveFirst();
  EXPECT_EQ(establecimientos.Tambo().Ajustes().PrefijoEst, QString());
}

TEST_F(Carga, FarmSettingsWithTheirNullRules) {
  Entidad(1, QStringLiteral("E"));
  Productor(1, 1, QStringLiteral("P"));
  // Semen stock follows the field only without natural service.
  Tambo(1, 1, 1, QStringLiteral("A"), {{"Stock_Semen_SiNo", true}, {"Servicio_Natural", true}});
  Tambo(1, 1, 2, QStringLiteral("B"), {{"Stock_Semen_SiNo", true}, {"Servicio_Natural", false}});
  Tambo(1, 1, 3, QStringLiteral("C"), {{"Stock_Semen_SiNo", false}, {"Servicio_Natural", false}});
  Tambo(1, 1, 4, QStringLiteral("D"),
        {{"Telefono_Tambo", "555"},
         {"Hectareas_Total", 120.5},
         {"N_Termo", 3},
         {"Cod_Circuito", 2},
         {"Llevar_Prod_Reprod", 2},
         {"Secado_Vacias_Prod", 7},
         {"Hora1_Ordene", QVariant::fromValue(vb::Date::FromQTime(QTime(5, 30)))},
         {"Fecha_Suspension", Fecha(2010, 3, 4)},
         {"Lote_animales_Actual", 2},
         {"Cod_loteo_Actual", 17},
         {"Dias_Abiertos", 85},
         {"Cargar_Responsable_SiNo", false},
         {"Realiza_Loteo_SiNo", true}});

  CDObjeto raiz{CL_Rutinas::Fuentes_Carpeta_Datos()};
  raiz.setFecha(vb::Date::FromQDate(QDate(2030, 1, 1)));
  // Selects the farm and returns a copy of its settings, since the lambda's return type is deduced
  // as a value. The results below thus stay good when a later call moves the cursor to another
  // farm.
  const auto ajustes = [&](int tambo) {
    EXPECT_TRUE(raiz.SeleccionarTambo(1, 1, tambo));
    return raiz.Entidad().Productor().Establecimiento().Tambo().Ajustes();
  };
  EXPECT_FALSE(ajustes(1).LLevaStockSemen);
  EXPECT_TRUE(ajustes(1).HaceServicioNatural);
  EXPECT_TRUE(ajustes(2).LLevaStockSemen);
  EXPECT_FALSE(ajustes(3).LLevaStockSemen);

  // Farm 3 was stored with hardly any fields, so this shows what a Null becomes: empty text, zero
  // time, 0 for the numbers, but 1 for the current lot of animals, which keeps the value of new
  // settings.
  const AjustesTambo nulos = ajustes(3);
  EXPECT_EQ(nulos.Teléfono, QString());
  EXPECT_EQ(nulos.LoteAnimalesActual, 1);
  EXPECT_EQ(nulos.CodLoteoActual, 0);
  EXPECT_TRUE(nulos.Hora1Ordeñe.IsZero());
  EXPECT_EQ(nulos.DíasAbiertos, 0);

  const AjustesTambo d = ajustes(4);
  EXPECT_EQ(d.Teléfono, QStringLiteral("555"));
  EXPECT_FLOAT_EQ(d.HectareasTotal, 120.5f);
  EXPECT_EQ(d.NTermo, 3);
  EXPECT_EQ(d.CodCircuito, 2);
  EXPECT_EQ(d.LlevaProdReprod, 2);
  EXPECT_EQ(d.SecadoVaciasProducción, 7);
  EXPECT_EQ(d.Hora1Ordeñe.toQDateTime().time(), QTime(5, 30));
  EXPECT_EQ(d.FechaSuspensión, Fecha(2010, 3, 4).value<vb::Date>());
  // Farm 4 stores 2, different from the 1 that a Null leaves, so this shows that the field is
  // read.
  EXPECT_EQ(d.LoteAnimalesActual, 2);
  EXPECT_EQ(d.CodLoteoActual, 17);
  EXPECT_EQ(d.DíasAbiertos, 85);
  EXPECT_FALSE(d.CargarResponsableDeAcción);
  EXPECT_TRUE(d.RealizaLoteo);
}

// A farm setting stored as its field cannot hold it reads as the empty
// value of its kind (a setting a Null leaves alone keeps its own), and is
// told once; a fraction in a whole-number field is rounded half to even.
TEST_F(Carga, DamagedFarmSettingsReadAsEmptyAndAreToldOnce) {
  if (testing_support::En_Servidor()) GTEST_SKIP() << "las columnas de un servidor no guardan esos valores";
  Entidad(1, QStringLiteral("E"));
  Productor(1, 1, QStringLiteral("P"));
  // The values fail in different ways: texts in number fields, 40000 beyond a 16-bit number, 1e39
  // beyond a single-precision one, 5 and 7 in yes/no fields, and a date with month 13. The last
  // two are sound numbers with a fraction.
  Tambo(1, 1, 1, QStringLiteral("A"),
        {{"N_Termo", "x"},
         {"Cod_Circuito", 40000},
         {"Hectareas_Total", "abc"},
         {"Secado_Produccion_Prenada", 1e39},
         {"Servicio_Natural", 5},
         {"Fecha_Suspension", "2021-13-45"},
         {"Dias_Abiertos", "x"},
         {"Lote_animales_Actual", "x"},
         {"Cargar_Responsable_SiNo", 7},
         {"Minimo_Ciclo_Estral", 2.5},
         {"Librado_Servicio", 3.5}});
  QStringList told;
  // The load reports while the root is being constructed, so the handler has to be in place
  // before. It writes into a local list, and the earlier handler is put back as soon as the load
  // is over.
  const dao::DamagedValueHandler antes =
      dao::SetDamagedValueHandler([&](const dao::DamagedValue& v) { told << v.field.toLower(); });
  CDObjeto raiz{CL_Rutinas::Fuentes_Carpeta_Datos()};
  dao::SetDamagedValueHandler(antes);
  raiz.setFecha(vb::Date::FromQDate(QDate(2030, 1, 1)));
  ASSERT_TRUE(raiz.SeleccionarTambo(1, 1, 1));
  const AjustesTambo a = raiz.Entidad().Productor().Establecimiento().Tambo().Ajustes();
  EXPECT_EQ(a.NTermo, 0);
  EXPECT_EQ(a.CodCircuito, 0);
  EXPECT_EQ(a.HectareasTotal, 0.0f);
  EXPECT_EQ(a.SecadoProducciónPreñada, 0.0f);
  EXPECT_FALSE(a.HaceServicioNatural);
  EXPECT_TRUE(a.FechaSuspensión.IsZero());
  EXPECT_EQ(a.DíasAbiertos, AjustesTambo().DíasAbiertos);
  // These two do not fall to zero or false: the current lot keeps 1 and the other keeps true, as
  // they would with a Null.
  EXPECT_EQ(a.LoteAnimalesActual, 1);
  EXPECT_TRUE(a.CargarResponsableDeAcción);
  // 2.5 goes to 2 and 3.5 to 4, the even neighbour in both cases; rounding halves up would give 3
  // for the first. Neither field is among those told, since a fraction is not damage.
  EXPECT_EQ(a.DíasMínimoCicloEstral, 2);
  EXPECT_EQ(a.DíasLibradoServicio, 4);
  // Sorted because the order of the reports does not matter here. A field told twice would still
  // make the lists differ.
  told.sort();
  EXPECT_EQ(told, (QStringList{"cargar_responsable_sino", "cod_circuito", "dias_abiertos", "fecha_suspension",
                               "hectareas_total", "lote_animales_actual", "n_termo", "secado_produccion_prenada",
                               "servicio_natural"}));
}

TEST_F(Carga, CodeTablesFollowTheCataloguesStaffAndCircuitsTheirNumbers) {
  // The root takes its tables from these two global catalogues, so they are filled before it is
  // built. The order 13, 5, 100 is kept in the tree and is not sorted by number. Number 100 is in
  // both, and its codes must reach both lists.
  for (const auto& [catalogo, numero, nombre] :
       {std::tuple{&Tablas_Codigos(), 13, "Sexo de la Cría"}, std::tuple{&Tablas_Codigos(), 5, "Sin códigos"},
        std::tuple{&Tablas_Codigos(), 100, "Comentarios"},
        std::tuple{&Tablas_Comentarios(), 100, "Comentarios evento Parto"}}) {
    // A new table object for each entry, since the catalogue holds it by shared pointer; one
    // object reused would leave the entries all alike.
    auto tabla = std::make_shared<CTabla>();
    tabla->Numero = numero;
    tabla->Nombre = QString::fromUtf8(nombre);
    catalogo->AddNew();
    catalogo->setTabla(tabla);
  }
  // Code 5 is stored before code 1, but within a table the codes are read by their number, so 1
  // comes first.
  Codigo(13, 5, QStringLiteral("* Hembra"), QStringLiteral("H"));
  Codigo(13, 1, QStringLiteral("* Macho"), QVariant::fromValue(nullptr));
  Codigo(100, 2, QStringLiteral("Revisar"));
  // Table 12 is in neither catalogue, so this code has no list to go to and must not disturb the
  // others.
  Codigo(12, 1, QStringLiteral("De ninguna tabla"));
  // Number 7 is stored first and marked as hidden. The list still includes it, after number 3.
  Insertar(QStringLiteral("Inspectores"),
           {{"N_Inspector", 7}, {"Nombre_Insp", "Oculto"}, {"Oculto", true}, {"Tipo_Doc", 2}, {"N_Doc", 30111222}});
  Insertar(QStringLiteral("Inspectores"), {{"N_Inspector", 3}, {"Nombre_Insp", "Primero"}, {"Telefono_Insp", "12"}});
  Insertar(QStringLiteral("Laboratoristas"), {{"N_Laboratorista", 1}, {"Nombre_Lab", "Lab"}});
  Insertar(QStringLiteral("Circuitos"), {{"Cod_Circuito", 9}, {"Nombre_Circuito", "Oeste"}});
  Insertar(QStringLiteral("Circuitos"), {{"Cod_Circuito", 4}, {"Nombre_Circuito", "Este"}});

  CDObjeto raiz{CL_Rutinas::Fuentes_Carpeta_Datos()};
  CDTablas& tablas = raiz.Tabla();
  EXPECT_EQ(Recorrer(tablas, [](CDTablas& l) { return QString::number(l.nTabla()) + u' ' + l.Nombre(); }),
            (QStringList{"13 Sexo de la Cría", "5 Sin códigos", "100 Comentarios"}));
  ASSERT_TRUE(tablas.Buscar(13));
  CDTipificaciones& codigos = tablas.Tipificacion();
  ASSERT_EQ(codigos.Cantidad(), 2);
  codigos.MoveFirst();
  EXPECT_EQ(codigos.Código(), QStringLiteral("1"));
  EXPECT_EQ(codigos.Abreviatura(), QString());
  codigos.MoveNext();
  EXPECT_EQ(codigos.Descripción(), QStringLiteral("* Hembra"));
  ASSERT_TRUE(tablas.Buscar(5));
  EXPECT_EQ(tablas.Tipificacion().Cantidad(), 0);
  ASSERT_TRUE(tablas.Buscar(100));
  EXPECT_EQ(tablas.Tipificacion().Cantidad(), 1);
  ASSERT_EQ(raiz.TablaComentarios().Cantidad(), 1);
  raiz.TablaComentarios().MoveFirst();
  EXPECT_EQ(raiz.TablaComentarios().Tipificacion().Cantidad(), 1);
  EXPECT_TRUE(Tablas_Codigos().Eof());
  // The load walks the catalogue with the catalogue's own cursor and leaves it past its three
  // entries, at 4. Code that reads it afterwards must move the cursor first.
  EXPECT_EQ(Tablas_Codigos().Posición(), 4);

  CDInspectores& inspectores = raiz.Inspector();
  EXPECT_EQ(Recorrer(inspectores, [](CDInspectores& l) { return l.Nombre(); }), (QStringList{"Primero", "Oculto"}));
  ASSERT_TRUE(inspectores.Buscar(7));
  EXPECT_EQ(inspectores.Teléfono(), QString());
  EXPECT_EQ(inspectores.TipoDoc(), 2);
  EXPECT_EQ(inspectores.NDoc(), 30111222);
  EXPECT_EQ(raiz.Laboratorista().Nombre(1), QStringLiteral("Lab"));
  EXPECT_EQ(Recorrer(raiz.Circuito(), [](CDCircuitos& l) { return l.NombreCircuito(); }),
            (QStringList{"Este", "Oeste"}));
}

TEST_F(Carga, ProducerOriginsAreReadAtTheirFirstUse) {
  Entidad(1, QStringLiteral("E"));
  Productor(1, 1, QStringLiteral("P"));
  Tambo(1, 1, 1, QStringLiteral("T"));
  CDObjeto raiz{CL_Rutinas::Fuentes_Carpeta_Datos()};
  raiz.setFecha(vb::Date::FromQDate(QDate(2030, 1, 1)));
  // Stored after the root was built. The row can be found because the origins are fetched when
  // first asked for; a load that read them at the start would give 0.
  Insertar(QStringLiteral("Origenes_Animales"), {{"N_Entidad", 1}, {"N_Productor", 1}, {"Descripcion", "Compra"}});
  ASSERT_TRUE(raiz.SeleccionarTambo(1, 1, 1));
  const auto origenes = raiz.Entidad().Productor().OrigenAnimales();
  ASSERT_EQ(origenes->Cantidad(), 1);
  origenes->MoveFirst();
  EXPECT_EQ(origenes->Descripción(), QStringLiteral("Compra"));
}

TEST_F(Carga, ReloadsRebuildOnlyTheirOwnLists) {
  Entidad(1, QStringLiteral("E"));
  Insertar(QStringLiteral("Circuitos"), {{"Cod_Circuito", 1}, {"Nombre_Circuito", "Uno"}});
  Insertar(QStringLiteral("Inspectores"), {{"N_Inspector", 1}, {"Nombre_Insp", "I"}});
  CDObjeto raiz{CL_Rutinas::Fuentes_Carpeta_Datos()};
  // The addresses are kept to tell a list that was left alone from one that was rebuilt with the
  // same contents.
  CDCircuitos* circuitos = &raiz.Circuito();
  CDInspectores* inspectores = &raiz.Inspector();
  CDTablas* tablas = &raiz.Tabla();
  const dao::Recordset toros = raiz.T_Aux_Toros;

  // Stored behind the root's back: the tree still has one entity until the organisation is loaded
  // again, and then has two.
  Entidad(2, QStringLiteral("Nueva"));
  raiz.RecargarDatosGenerales();
  raiz.setFecha(vb::Date::FromQDate(QDate(2030, 1, 1)));
  EXPECT_EQ(raiz.Entidad().Cantidad(), 2);
  EXPECT_EQ(&raiz.Circuito(), circuitos);
  EXPECT_EQ(&raiz.Inspector(), inspectores);
  EXPECT_EQ(&raiz.Tabla(), tablas);
  EXPECT_EQ(raiz.Circuito().Cantidad(), 1);
  EXPECT_EQ(raiz.T_Aux_Toros.Index(), toros.Index());

  raiz.RecargarToros();
  EXPECT_EQ(raiz.T_Aux_Toros.Index(), QStringLiteral("ÍndHBA"));

  // Without a working database the reloads fail: the bull table stays, the
  // circuits are the new empty list.
  base_.Close();
  if (testing_support::En_Servidor()) GTEST_SKIP() << "quitar la base de trabajo es cosa de un archivo";
  // With the file renamed, opening it gives 3024, file not found. The rename comes after the
  // fixture has closed its connection.
  ASSERT_TRUE(QFile::rename(Ruta_Base_Datos, Ruta_Base_Datos + QStringLiteral(".aparte")));
  const dao::Recordset antes = raiz.T_Aux_Toros;
  EsperarError([&] { raiz.RecargarToros(); }, 3024);
  // This read would fail on a closed table. The failed reload gave up before letting go of the
  // table in use, so the root can go on with it.
  EXPECT_NO_THROW(raiz.T_Aux_Toros.Eof());  // still open
  EsperarError([&] { raiz.RecargarCircuitos(); }, 3024);
  // The circuits behave differently: the new list takes its place before the database is opened,
  // so after a failure the circuit loaded earlier is gone. A caller that catches the error has no
  // circuits until a reload succeeds.
  EXPECT_EQ(raiz.Circuito().Cantidad(), 0);
  EsperarError([] { CDObjeto sinBase{CL_Rutinas::Fuentes_Carpeta_Datos()}; }, 3024);
}

TEST_F(Carga, OutdatedDatabaseFailsWithTheEnginesError) {
  Entidad(1, QStringLiteral("E"));
  // The column is removed before the root is built. The load asks for it by name, and the engine's
  // 3265, item not found, leaves the constructor, so no root with a part of its data comes to
  // exist.
  base_.Execute(QStringLiteral("ALTER TABLE Entidades DROP COLUMN Telefono_Ent"));
  EsperarError([] { CDObjeto raiz{CL_Rutinas::Fuentes_Carpeta_Datos()}; }, 3265);
}

}  // namespace
