// A farm's records in the data tree, loaded from the working database on
// their first use: the one-year window of controls and production, the
// progress of the fill, what a control's production holds, the lots, the
// events of an animal and their attachment, production matched to its
// animal, Null values and failures.

#include <gtest/gtest.h>

#include <QDate>
#include <QTest>
#include <optional>
#include <vector>

#include "arbol_prueba.h"
#include "tambo_prueba.h"
#include "common/controls/carga_con_progreso.h"
#include "corvanel/base/mlenguaje.h"
#include "corvanel/model/CDEstablecimientos.h"
#include "corvanel/model/CDObjeto.h"
#include "corvanel/model/CDTambos.h"
#include "common/platform/vb_variant.h"
#include "corvanel/model/codigos_evento.h"
#include "test_support.h"

using arbol_prueba::Dia;
using arbol_prueba::EsperarError;
using testing_support::ScriptedDialogs;

namespace {

class TamboRegistros : public bases_arbol::TamboDePrueba {
 protected:
  // The dates of the loaded controls, in their order.
  static std::vector<QDate> Fechas(CDControles& controles) {
    std::vector<QDate> fechas;
    for (controles.MoveFirst(); !controles.Eof(); controles.MoveNext()) fechas.push_back(controles.FechaControl().toQDate());
    return fechas;
  }
};

// The window of the last year holds five controls and some production;
// with three controls in it, or five but no production after its start
// (only a control before it has some), every control is loaded.
TEST_F(TamboRegistros, ControlsAndProductionOfTheLastYearWhenItHoldsFiveControls) {
  struct Caso {
    int posteriores;
    bool produccionEnElAnio;
    std::size_t cargados;  // controls loaded
    QDate primero;         // the first of them
    int produccion;        // the animal's production rows loaded
  };
  for (const Caso caso : {Caso{4, true, 5, QDate(2023, 6, 20), 5}, Caso{3, true, 4, QDate(2023, 6, 15), 4},
                          Caso{4, false, 6, QDate(2023, 6, 15), 1}}) {
    SCOPED_TRACE(testing::Message() << caso.posteriores << " " << caso.produccionEnElAnio);
    base_.Execute(QStringLiteral("DELETE FROM Tambos"));
    TamboUno();
    Animal(QStringLiteral("A1"));
    std::vector<QVariant> fechas = {Fecha(2023, 6, 15), Fecha(2023, 6, 20)};
    for (int i = 0; i < caso.posteriores; ++i) fechas.push_back(Fecha(2023, 8 + i, 1));
    if (caso.posteriores == 3) fechas.erase(fechas.begin() + 1);  // only 3 after the year's start
    for (const QVariant& f : fechas) {
      Control(f);
      if (caso.produccionEnElAnio || f == fechas.front()) Produccion(f, QStringLiteral("A1"), {{"Leche1", 10}});
    }
    CDTambos& tambo = Abrir(Dia(2024, 6, 15));
    const std::vector<QDate> cargados = Fechas(tambo.Control());
    ASSERT_EQ(cargados.size(), caso.cargados);
    EXPECT_EQ(cargados.front(), caso.primero);
    tambo.Animal().MoveFirst();
    EXPECT_EQ(tambo.Animal().ProducciónControles().Cantidad(), caso.produccion);
  }
}

TEST_F(TamboRegistros, FourControlsAfterTheYearsStartLoadEveryControl) {
  TamboUno();
  Animal(QStringLiteral("A1"));
  for (const QVariant& f : {Fecha(2023, 6, 15), Fecha(2023, 6, 20), Fecha(2023, 8, 1), Fecha(2023, 9, 1),
                            Fecha(2023, 10, 1)}) {
    Control(f);
    Produccion(f, QStringLiteral("A1"), {{"Leche1", 10}});
  }
  CDTambos& tambo = Abrir(Dia(2024, 6, 15));
  const std::vector<QDate> cargados = Fechas(tambo.Control());
  ASSERT_EQ(cargados.size(), 5u);
  EXPECT_EQ(cargados.front(), QDate(2023, 6, 15));
}

TEST_F(TamboRegistros, PercentageFollowsAnimalsEventsAndProduction) {
  TamboUno();
  for (int a = 1; a <= 10; ++a) Animal(QStringLiteral("A%1").arg(a, 2, 10, QLatin1Char('0')));
  for (int e = 0; e < 30; ++e) Evento(QStringLiteral("A%1").arg(e % 10 + 1, 2, 10, QLatin1Char('0')), Fecha(2020, 1, 1 + e), 3);
  for (int c = 0; c < 6; ++c) {
    Control(Fecha(2024, 1 + c, 10));
    for (int a = 1; a <= 10; ++a) Produccion(Fecha(2024, 1 + c, 10), QStringLiteral("A%1").arg(a, 2, 10, QLatin1Char('0')));
  }
  CDTambos& tambo = Abrir(Dia(2024, 12, 31));
  std::vector<int> porcentajes;
  CDTambos::Ceder_Carga = [&] { porcentajes.push_back(tambo.PorcentajeCarga()); };
  tambo.Animal();
  ASSERT_EQ(porcentajes.size(), 100u);
  EXPECT_EQ(porcentajes[10 + 6 - 1], 16);       // after the sixth event
  EXPECT_EQ(porcentajes[10 + 30 + 53 - 1], 93);  // production position 53
  EXPECT_EQ(porcentajes.back(), 100);
  EXPECT_FALSE(raiz_->CargandoTambo());
  EXPECT_TRUE(raiz_->Hay_Tambos_Cargados());

  // A second read loads nothing again.
  porcentajes.clear();
  tambo.Control();
  tambo.Lote();
  EXPECT_TRUE(porcentajes.empty());
  EXPECT_EQ(tambo.Animal().Cantidad(), 10);
}

TEST_F(TamboRegistros, ControlFlagsSayWhatItsProductionHolds) {
  TamboUno({{"N_Ordenes", 2}});
  Animal(QStringLiteral("A1"));
  Animal(QStringLiteral("A2"));
  Control(Fecha(2024, 3, 1), {{"Hora_Inicio_1Ordene", "08:30:00"}});
  Produccion(Fecha(2024, 3, 1), QStringLiteral("A1"), {{"Leche1", 10}, {"Leche2", 8}, {"Leche3", -1}, {"Grasa1", -1}});
  Produccion(Fecha(2024, 3, 1), QStringLiteral("A2"), {{"Leche1", 12}, {"Leche2", -1}, {"Leche3", -1}, {"Grasa1", 3.5}});
  Control(Fecha(2024, 4, 1), {{"CantidadOrdenes", 3}});
  CDControles& controles = Abrir(Dia(2024, 12, 31)).Control();
  controles.MoveFirst();
  EXPECT_TRUE(controles.HayCargadaLeche2Ord());
  EXPECT_FALSE(controles.HayCargadaLeche3Ord());
  EXPECT_TRUE(controles.HayCargadaGrasa1Ord());
  EXPECT_FALSE(controles.HayCargadaGrasa2Ord());
  EXPECT_EQ(controles.CantidadOrdenes(), 2);  // Null: the farm's milkings
  EXPECT_EQ(controles.HoraInicio1Ordeñe(), QStringLiteral(" 8:30"));
  EXPECT_EQ(controles.HoraFin1Ordeñe(), QStringLiteral("     "));
  controles.MoveNext();
  for (int i = 0; i < CDControles::kCantidadIndicadores; ++i) EXPECT_FALSE(controles.HayCargada(i)) << i;
  EXPECT_EQ(controles.CantidadOrdenes(), 3);
}

// The flags come from the production rows the load reads: each equals what
// a grouping of the control's rows by the database says (1 when a row holds
// a value other than -1, a damaged one too; none for Nulls and -1 alone;
// none for a control without rows).
TEST_F(TamboRegistros, ControlFlagsEqualTheDatabasesGroupingOfItsProduction) {
  TamboUno({{"N_Ordenes", 3}});
  Animal(QStringLiteral("A1"));
  Animal(QStringLiteral("A2"));
  struct Fila {
    const char* rp;
    QVariantMap valores;
  };
  struct Caso {
    QVariant fecha;
    std::vector<Fila> filas;
  };
  const bool danado = !testing_support::En_Servidor();
  const std::vector<Caso> casos = {
      // A zero is a value; a Null and -1 are none.
      {Fecha(2024, 3, 1),
       {{"A1", {{"Leche2", 0}, {"Leche3", -1}, {"Grasa1", QVariant()}}},
        {"A2", {{"Leche2", -1}, {"Grasa1", -1}, {"Cel_Som3", 180}}}}},
      // No rows.
      {Fecha(2024, 4, 1), {}},
      // Nulls and -1 alone.
      {Fecha(2024, 5, 1),
       {{"A1", {{"Leche2", -1}, {"Leche3", -1}, {"Grasa1", -1.0}}}, {"A2", {{"Leche2", QVariant()}}}}},
      // Damaged values (a server holds none: values of its fields there).
      {Fecha(2024, 6, 1),
       {{"A1", {{"Grasa2", danado ? QVariant(QStringLiteral("abc")) : QVariant(2.5)},
                {"Proteina1", danado ? QVariant(1e300) : QVariant(3.1)}, {"Lactosa3", -1}}},
        {"A2", {{"Cel_Som2", 250}, {"Lactosa1", 4.8}}}}},
      // A value in every field on one row, -1 on the other.
      {Fecha(2024, 7, 1),
       {{"A1",
         {{"Leche2", 9}, {"Leche3", 7}, {"Grasa1", 3}, {"Grasa2", 3}, {"Grasa3", 3}, {"Proteina1", 3}, {"Proteina2", 3},
          {"Proteina3", 3}, {"Lactosa1", 4}, {"Lactosa2", 4}, {"Lactosa3", 4}, {"Cel_Som1", 90}, {"Cel_Som2", 90},
          {"Cel_Som3", 90}}},
        {"A2", {{"Leche2", -1}, {"Cel_Som3", -1}}}}},
  };
  for (const Caso& caso : casos) {
    Control(caso.fecha);
    for (const Fila& fila : caso.filas) Produccion(caso.fecha, QString::fromLatin1(fila.rp), fila.valores);
  }
  const char* const campos[CDControles::kCantidadIndicadores] = {
      "Leche2",   "Leche3",   "Grasa1",   "Grasa2",   "Grasa3",   "Proteina1", "Proteina2",
      "Proteina3", "Lactosa1", "Lactosa2", "Lactosa3", "Cel_Som1", "Cel_Som2",  "Cel_Som3"};
  QString sql = QStringLiteral("SELECT c.Fecha_Control");
  for (const char* campo : campos)
    sql += QStringLiteral(", (SELECT MAX(CASE WHEN %1 <> -1 THEN 1 WHEN %1 = -1 THEN 0 END) FROM Produccion p "
                          "WHERE p.Fecha_Control = c.Fecha_Control)")
               .arg(QLatin1String(campo));
  dao::Recordset grupos = base_.OpenRecordset(sql + QStringLiteral(" FROM Controles c ORDER BY c.Fecha_Control"),
                                              dao::RecordsetType::Snapshot);
  CDControles& controles = Abrir(Dia(2024, 12, 31)).Control();
  int vistos = 0;
  for (controles.MoveFirst(); !controles.Eof(); controles.MoveNext(), grupos.MoveNext(), ++vistos) {
    ASSERT_FALSE(grupos.Eof());
    SCOPED_TRACE(controles.FechaControl().toQDate().toString(Qt::ISODate).toStdString());
    for (int i = 0; i < CDControles::kCantidadIndicadores; ++i)
      EXPECT_EQ(controles.HayCargada(i), grupos.IntValue(i + 1) == 1) << campos[i];
  }
  EXPECT_EQ(vistos, static_cast<int>(casos.size()));
  // The cases show each outcome.
  controles.MoveFirst();
  EXPECT_TRUE(controles.HayCargadaLeche2Ord());
  EXPECT_FALSE(controles.HayCargadaLeche3Ord());
  EXPECT_FALSE(controles.HayCargadaGrasa1Ord());
  EXPECT_TRUE(controles.HayCargadaCelSom3Ord());
  for (int k = 0; k < 3; ++k) controles.MoveNext();
  EXPECT_TRUE(controles.HayCargadaGrasa2Ord());
  EXPECT_TRUE(controles.HayCargadaProteina1Ord());
  EXPECT_TRUE(controles.HayCargadaCelSom2Ord());
  EXPECT_FALSE(controles.HayCargadaLactosa3Ord());
}

TEST_F(TamboRegistros, LotsNumberedInOrderEndingWithTheRemainingLot) {
  TamboUno({{"Realiza_Loteo_SiNo", true}, {"Cod_loteo_Actual", 7}});
  base_.Execute(QStringLiteral("INSERT INTO Loteos (Cod_Loteo, N_Entidad, N_Productor, N_Tambo, Lote_Preparto_SiNo, "
                               "Id_Lote_Preparto, Dias_Preparto, Id_Lote_Restante) VALUES (7, 1, 1, 1, 1, 'Preparto', 21, 'Resto')"));
  base_.Execute(QStringLiteral("INSERT INTO Lotes (Cod_Loteo, N_Lote, Id_Lote, Dias_Lactancia_SiNo, Dias_Lactancia_Desde, "
                               "Dias_Lactancia_Hasta, Produccion_SiNo, Produccion_Desde, Produccion_Hasta, Operador) "
                               "VALUES (7, 5, 'Altas', 1, 0, 90, 1, 25, 40, 'Y')"));
  base_.Execute(QStringLiteral("INSERT INTO Lotes (Cod_Loteo, N_Lote, Id_Lote, Cantidad_Partos_SiNo, Cantidad_Partos_Desde, "
                               "Cantidad_Partos_Hasta, Estado_Reproductivo_SiNo, Estado_Reproductivo, Operador) "
                               "VALUES (7, 2, 'Preñadas', 1, 3, 3, 1, 'p', 'O')"));
  CDLotes& lotes = Abrir(Dia(2024, 6, 1)).Lote();
  QStringList leidos;
  for (lotes.MoveFirst(); !lotes.Eof(); lotes.MoveNext()) {
    leidos << QStringLiteral("%1|%2|%3").arg(lotes.N_Lote()).arg(lotes.Id_Lote(), lotes.Descripción());
  }
  EXPECT_EQ(leidos, (QStringList{"1|Preparto|Vacas o vaquillonas con 21 días o menos para el parto",
                                 "2|Preñadas|Vacas de 3 partos o preñadas",
                                 "3|Altas|Vacas entre 0 y 90 días de lactancia y con producción de 25 a 40 litros ",
                                 "4|Resto|Lote restante"}));
}

TEST_F(TamboRegistros, EventsOfAnAnimalWalkAroundTheAsOfDate) {
  TamboUno();
  Animal(QStringLiteral("A1"));
  Evento(QStringLiteral("A1"), Fecha(2024, 6, 1), 3);
  Evento(QStringLiteral("a1"), Fecha(2024, 3, 1), 100, {{"N_Partos", 3}});
  CDAnimales& animales = Abrir(Dia(2024, 4, 1)).Animal();
  animales.MoveFirst();
  CDEventos& eventos = animales.Evento();
  eventos.MoveFirst();
  EXPECT_EQ(eventos.FechaEvento().toQDate(), QDate(2024, 3, 1));
  EXPECT_EQ(eventos.DescripciónEvento(), QStringLiteral("Partos al Inicio: 3"));
  eventos.MoveNext();
  EXPECT_EQ(eventos.FechaEvento().toQDate(), QDate(2024, 6, 1));
  EXPECT_EQ(eventos.Cantidad(), 2);
  eventos.MoveLast();
  EXPECT_EQ(eventos.FechaEvento().toQDate(), QDate(2024, 3, 1));
  eventos.setPosición(3);
  eventos.MovePrevious();
  EXPECT_EQ(eventos.FechaEvento().toQDate(), QDate(2024, 3, 1));
}

// An animal's event count is the number of rows her walk visits: MoveFirst
// passes over the first row when it is after the as-of date, MoveNext steps
// on every row after it. Counted again when the date moves.
TEST_F(TamboRegistros, EventCountIsWhatTheWalkVisits) {
  TamboUno();
  Animal(QStringLiteral("A1"));
  Animal(QStringLiteral("A2"));
  for (const QVariant& f : {Fecha(2024, 2, 1), Fecha(2024, 3, 1), Fecha(2024, 5, 1)})
    Evento(QStringLiteral("A1"), f, Codigo_Evento::Celo);
  struct Caso {
    vb::Date fecha;
    int cantidad;
  };
  const Caso casos[] = {{Dia(2024, 1, 1), 2}, {Dia(2024, 2, 1), 3}, {Dia(2024, 4, 1), 3}, {Dia(2024, 6, 1), 3}};
  CDAnimales& animales = Abrir(Dia(2024, 6, 1)).Animal();
  for (const Caso& caso : casos) {
    raiz_->setFecha(caso.fecha);
    ASSERT_TRUE(animales.Buscar(QStringLiteral("A1"), false, true));
    CDEventos& eventos = animales.Evento();
    int visitados = 0;
    for (eventos.MoveFirst(); !eventos.Eof(); eventos.MoveNext()) ++visitados;
    EXPECT_EQ(visitados, caso.cantidad);
    EXPECT_EQ(eventos.Cantidad(), caso.cantidad);
    ASSERT_TRUE(animales.Buscar(QStringLiteral("A2"), false, true));
    EXPECT_EQ(animales.Evento().Cantidad(), 0);
  }
}

// The texts only some events carry (the calves of a calving, the bull of a
// service) belong to their own event: the others read them empty, and a
// text written later changes that event alone.
TEST_F(TamboRegistros, CalvesAndBullBelongToTheirOwnEvent) {
  TamboUno();
  Animal(QStringLiteral("A1"));
  Insertar(QStringLiteral("Toros_Servicio_Natural"), DelTambo({{"N_Toro", -5}, {"Nombre", "Toro Cinco"}}));
  Evento(QStringLiteral("A1"), Fecha(2023, 3, 1), Codigo_Evento::Parto, {{"RP_Cria", "C1"}, {"RP_Cria_2", "C2"}});
  Evento(QStringLiteral("A1"), Fecha(2023, 5, 1), Codigo_Evento::Celo);
  Evento(QStringLiteral("A1"), Fecha(2023, 6, 1), Codigo_Evento::Servicio, {{"HBA_Toro", -5}});
  Evento(QStringLiteral("A1"), Fecha(2024, 3, 1), Codigo_Evento::Parto, {{"RP_Cria", ""}});
  CDAnimales& animales = Abrir(Dia(2024, 6, 1)).Animal();
  ASSERT_TRUE(animales.Buscar(QStringLiteral("A1"), false, true));
  CDEventos& eventos = animales.Evento();
  const auto leer = [&] {
    QStringList leidos;
    for (eventos.MoveFirst(); !eventos.Eof(); eventos.MoveNext())
      leidos << QStringList{eventos.RPCría1(), eventos.RPCría2(), eventos.NombreToro(), eventos.ApodoToro()}.join(u'|');
    return leidos;
  };
  EXPECT_EQ(leer(), (QStringList{"C1|C2||", "|||", "||Toro Cinco|", "|||"}));
  eventos.setPosición(2);
  eventos.setRPCría2(QStringLiteral("X"));
  eventos.setPosición(4);
  eventos.setApodoToro(QStringLiteral("Apodo"));
  eventos.setPosición(1);
  eventos.setRPCría1(QString());
  EXPECT_EQ(leer(), (QStringList{"|C2||", "|X||", "||Toro Cinco|", "|||Apodo"}));
}

TEST_F(TamboRegistros, EventsWithoutTheirAnimalAreCountedAndLeftOut) {
  TamboUno();
  Animal(QStringLiteral("A1"));
  Animal(QStringLiteral("B2"));
  Evento(QStringLiteral("A1"), Fecha(2024, 1, 1), 3);
  testing_support::Sin_Claves_Foraneas(base_);
  Evento(QStringLiteral("ZZ9"), Fecha(2024, 1, 2), 3);
  Evento(QString(), Fecha(2024, 1, 3), 3);
  CDTambos& tambo = Abrir(Dia(2024, 6, 1));
  CDAnimales& animales = tambo.Animal();
  EXPECT_EQ(tambo.EventosSinAnimal(), 2);
  ASSERT_TRUE(animales.Buscar(QStringLiteral("a1"), false, true));
  EXPECT_EQ(animales.Evento().Cantidad(), 1);
  ASSERT_TRUE(animales.Buscar(QStringLiteral("B2"), false, true));
  EXPECT_EQ(animales.Evento().Cantidad(), 0);
  EsperarError([&] { animales.Evento().MoveLast(); }, 367);
}

// Each animal's events come in the order of the statement that reads them
// by RP, Fecha_Evento with the Nulls first, N_Evento: those whose RP differs
// from hers by letter case only among hers, equal dates by their number,
// an RP with an accent another animal's. Stored with their numbers one
// after another as the index orders them (read in that order), or far
// apart in another order (read as the table lies, and put in that order).
TEST_F(TamboRegistros, EventsOfEachAnimalInTheOrderOfTheirStatementWhereverTheirRowsLie) {
  struct Caso {
    const char* nombre;
    bool dispersos;
    bool otroTambo;  // the file holds many more animals of another farm
  };
  for (const Caso& caso : {Caso{"one after another", false, false}, Caso{"far apart", true, false},
                           Caso{"one after another among another farm's", false, true},
                           Caso{"far apart among another farm's", true, true}}) {
    SCOPED_TRACE(caso.nombre);
    base_.Execute(QStringLiteral("DELETE FROM Eventos"));
    base_.Execute(QStringLiteral("DELETE FROM Animales"));
    base_.Execute(QStringLiteral("DELETE FROM Tambos"));
    TamboUno();
    if (caso.otroTambo) {
      Tambo(1, 1, 2, QStringLiteral("La Otra"));
      for (int i = 0; i < 40; ++i)
        Insertar(QStringLiteral("Animales"), {{"N_Entidad", 1}, {"N_Productor", 1}, {"N_Tambo", 2}, {"RP", i}});
    }
    const QStringList rps{QStringLiteral("AB1"), QStringLiteral("\u00C12"), QStringLiteral("A2"), QStringLiteral("B3")};
    for (const QString& rp : rps) Animal(rp);
    struct Fila {
      const char* rp;
      QVariant fecha;
    };
    const QVariant nula = vb::Null();
    const std::vector<Fila> filas{
        {"AB1", Fecha(2024, 3, 1)}, {"ab1", Fecha(2024, 2, 1)}, {"Ab1", nula},
        {"AB1", Fecha(2024, 3, 1)}, {"ab1", nula},              {"\u00C12", Fecha(2024, 1, 5)},
        {"A2", Fecha(2024, 1, 5)},  {"a2", Fecha(2023, 12, 31)}, {"\u00C12", Fecha(2024, 1, 5)},
        {"B3", Fecha(2024, 1, 1)},  {"b3", Fecha(2024, 1, 1)},  {"A2", nula}};
    // Far apart: numbers a thousand apart, the later rows first.
    for (int i = 0; i < static_cast<int>(filas.size()); ++i) {
      QVariantMap otros{{"N_Partos", i + 1}};
      if (caso.dispersos) otros[QStringLiteral("N_Evento")] = 1000 * (static_cast<int>(filas.size()) - i) + 7 * (i % 3);
      Evento(QString::fromUtf8(filas[static_cast<size_t>(i)].rp), filas[static_cast<size_t>(i)].fecha, 3, otros);
    }
    std::vector<std::pair<QString, int>> esperado;
    base_.ReadRows(QStringLiteral("SELECT RP, N_Partos FROM Eventos ORDER BY RP, Fecha_Evento NULLS FIRST, N_Evento"),
                   {}, [&](const QVariantList& fila) { esperado.emplace_back(fila[0].toString(), fila[1].toInt()); });
    CDAnimales& animales = Abrir(Dia(2030, 1, 1)).Animal();
    for (const QString& rp : rps) {
      SCOPED_TRACE(rp.toStdString());
      std::vector<int> suyos, leidos;
      for (const auto& [rpEvento, marca] : esperado) {
        if (QString::compare(rpEvento, rp, Qt::CaseInsensitive) == 0) suyos.push_back(marca);
      }
      ASSERT_TRUE(animales.Buscar(rp, false, true));
      ASSERT_EQ(animales.RP(), rp);
      CDEventos& eventos = animales.Evento();
      for (eventos.MoveFirst(); !eventos.Eof(); eventos.MoveNext()) leidos.push_back(eventos.N_Parto());
      EXPECT_EQ(leidos, suyos);
    }
  }
}

// A file keeps whatever another program stored as an event's date, and
// its statement orders those values as stored: the Nulls, numbers, texts by
// their bytes (a date with a time after the bare date, "T" after a blank).
// Events whose rows lie far apart (read as the table lies) come in that
// order too, each to her animal; those of no animal of the farm (an RP
// without animal, an empty one) are counted and left out.
TEST_F(TamboRegistros, EventsReadAsTheTableLiesTakeTheOrderOfTheirStoredDates) {
  if (testing_support::En_Servidor()) GTEST_SKIP() << "un servidor guarda fechas de su tipo";
  TamboUno();
  Animal(QStringLiteral("A1"));
  Animal(QStringLiteral("B2"));
  testing_support::Sin_Claves_Foraneas(base_);
  struct Fila {
    const char* rp;
    QVariant fecha;
  };
  const std::vector<Fila> filas{{"A1", QStringLiteral("2024-01-05 10:00:00")},
                                {"B2", QStringLiteral("2024-01-05")},
                                {"A1", QStringLiteral("2024-01-05T08:00:00")},
                                {"ZZ9", QStringLiteral("2024-01-05")},
                                {"A1", 45000},
                                {"a1", QStringLiteral("2024-01-05")},
                                {"A1", vb::Null()},
                                {"", QStringLiteral("2024-01-06")},
                                {"A1", QStringLiteral("2023-12-31")},
                                {"B2", 45000.5},
                                {"A1", QStringLiteral("2024-01-05")},
                                {"b2", QStringLiteral("2024-01-05 00:00:00")}};
  for (int i = 0; i < static_cast<int>(filas.size()); ++i) {
    const Fila& f = filas[static_cast<size_t>(i)];
    Evento(QString::fromLatin1(f.rp), {}, 3,
           {{"N_Partos", i + 1}, {"N_Evento", 1000 * (static_cast<int>(filas.size()) - i)}});
    base_.Execute(QStringLiteral("UPDATE Eventos SET Fecha_Evento = ? WHERE N_Partos = ?"), {f.fecha, i + 1});
  }
  QStringList clases;
  base_.ReadRows(QStringLiteral("SELECT DISTINCT typeof(Fecha_Evento) FROM Eventos ORDER BY 1"), {},
                 [&](const QVariantList& fila) { clases << fila[0].toString(); });
  ASSERT_EQ(clases, (QStringList{QStringLiteral("integer"), QStringLiteral("null"), QStringLiteral("real"),
                                 QStringLiteral("text")}));
  CDTambos& tambo = Abrir(Dia(2030, 1, 1));
  CDAnimales& animales = tambo.Animal();
  EXPECT_EQ(tambo.EventosSinAnimal(), 2);
  for (const QString& rp : {QStringLiteral("A1"), QStringLiteral("B2")}) {
    SCOPED_TRACE(rp.toStdString());
    std::vector<int> esperados, leidos;
    base_.ReadRows(QStringLiteral("SELECT N_Partos FROM Eventos WHERE RP = ? COLLATE NOCASE "
                                  "ORDER BY Fecha_Evento NULLS FIRST, N_Evento"),
                   {rp}, [&](const QVariantList& fila) { esperados.push_back(fila[0].toInt()); });
    ASSERT_TRUE(animales.Buscar(rp, false, true));
    CDEventos& eventos = animales.Evento();
    for (eventos.MoveFirst(); !eventos.Eof(); eventos.MoveNext()) leidos.push_back(eventos.N_Parto());
    EXPECT_EQ(leidos, esperados);
  }
}

TEST_F(TamboRegistros, ProductionBelongsToItsAnimalWhateverTheLetterCase) {
  TamboUno();
  Animal(QStringLiteral("A12"));
  Animal(QStringLiteral("B7"));
  Control(Fecha(2024, 2, 1));
  Control(Fecha(2024, 3, 1));
  Produccion(Fecha(2024, 2, 1), QStringLiteral("a12"), {{"Leche1", 12}, {"Leche2", -1}, {"Leche3", -1}});
  Produccion(Fecha(2024, 3, 1), QStringLiteral("A12"), {{"Leche1", 20}, {"Grasa1", 3.5}, {"Leche2", -1}, {"Leche3", -1}});
  Produccion(Fecha(2024, 3, 1), QStringLiteral("B7"), {{"Leche1", 9}});
  CDTambos& tambo = Abrir(Dia(2024, 12, 31));
  CDAnimales& animales = tambo.Animal();
  ASSERT_TRUE(animales.Buscar(QStringLiteral("A12"), false, true));
  CDProduccion& vista = animales.ProducciónControles();
  EXPECT_EQ(vista.Cantidad(), 2);
  vista.MoveLast();
  EXPECT_DOUBLE_EQ(vista.LecheGral(), 20);
  EXPECT_NEAR(vista.KilogramosGrasa(1), 0.7, 1e-6);
  vista.MovePrevious();
  EXPECT_DOUBLE_EQ(vista.LecheGral(), 12);
  vista.MovePrevious();
  EXPECT_TRUE(vista.Bof());

  // The view by control of the last control holds its two rows.
  CDControles& controles = tambo.Control();
  controles.MoveLast();
  EXPECT_EQ(controles.ProducciónAnimales().Cantidad(), 2);
  ASSERT_TRUE(animales.Buscar(QStringLiteral("B7"), false, true));
  CDProduccion& porControl = controles.ProducciónAnimales();
  EXPECT_TRUE(porControl.BuscarAnimalActual());
  EXPECT_DOUBLE_EQ(porControl.Leche1(), 9);
}

// The production comes by control date and, within a control, by RP
// without regard to letter case, however its rows were stored, in the
// farm's whole load and in the cows' lists' (each engine reads it in that
// order from its own statement): the view by control walks a control's rows
// so, and the view by animal her controls in their order.
TEST_F(TamboRegistros, ProductionComesByControlDateThenRPWhateverTheLetterCase) {
  for (const bool listado : {false, true}) {
    SCOPED_TRACE(listado ? "cows' lists' load" : "whole load");
    base_.Execute(QStringLiteral("DELETE FROM Tambos"));
    TamboUno();
    for (const char* rp : {"b2", "A10", "a3", "C1"}) Animal(QString::fromLatin1(rp));
    Control(Fecha(2024, 3, 1));
    Control(Fecha(2024, 2, 1));
    int leche = 0;
    for (const QVariant& fecha : {Fecha(2024, 3, 1), Fecha(2024, 2, 1)}) {
      for (const char* rp : {"C1", "b2", "a3", "A10"}) Produccion(fecha, QString::fromLatin1(rp), {{"Leche1", ++leche}});
    }
    CDTambos& tambo = Abrir(Dia(2024, 12, 31));
    std::optional<CDTambos::CargaParaListadoVacas> carga;
    if (listado) carga.emplace(tambo);
    CDControles& controles = tambo.Control();
    std::vector<QString> porControl;
    for (controles.MoveFirst(); !controles.Eof(); controles.MoveNext()) {
      CDProduccion& vista = controles.ProducciónAnimales();
      for (vista.MoveFirst(); !vista.Eof(); vista.MoveNext())
        porControl.push_back(vista.FechaControl().toQDate().toString(Qt::ISODate) + u' ' + vista.RP());
    }
    EXPECT_EQ(porControl, (std::vector<QString>{"2024-02-01 A10", "2024-02-01 a3", "2024-02-01 b2", "2024-02-01 C1",
                                                "2024-03-01 A10", "2024-03-01 a3", "2024-03-01 b2", "2024-03-01 C1"}));
    CDAnimales& animales = tambo.Animal();
    ASSERT_TRUE(animales.Buscar(QStringLiteral("B2"), false, true));
    std::vector<double> porAnimal;
    CDProduccion& vista = animales.ProducciónControles();
    for (vista.MoveFirst(); !vista.Eof(); vista.MoveNext()) porAnimal.push_back(vista.Leche1());
    EXPECT_EQ(porAnimal, (std::vector<double>{6, 2}));
  }
}

// The view by animal keeps the rows it found for the animal last asked;
// a row added or a row's animal written after that counts at once.
TEST_F(TamboRegistros, AnAnimalsProductionFollowsRowsAddedAndRowsGivenToAnotherAnimal) {
  TamboUno();
  Animal(QStringLiteral("A12"));
  Animal(QStringLiteral("B7"));
  Control(Fecha(2024, 2, 1));
  Control(Fecha(2024, 3, 1));
  Produccion(Fecha(2024, 2, 1), QStringLiteral("A12"), {{"Leche1", 12}});
  Produccion(Fecha(2024, 3, 1), QStringLiteral("A12"), {{"Leche1", 20}});
  Produccion(Fecha(2024, 3, 1), QStringLiteral("B7"), {{"Leche1", 9}});
  CDAnimales& animales = Abrir(Dia(2024, 12, 31)).Animal();
  auto filas = [&](const char* rp) {
    EXPECT_TRUE(animales.Buscar(QString::fromLatin1(rp), false, true));
    return animales.ProducciónControles().Cantidad();
  };
  ASSERT_EQ(filas("A12"), 2);
  CDProduccion& vista = animales.ProducciónControles();
  vista.AddNew();
  vista.setRP(QStringLiteral("A12"));
  vista.setFechaControl(Dia(2024, 4, 1));
  EXPECT_EQ(filas("A12"), 3);
  ASSERT_EQ(filas("B7"), 1);
  animales.ProducciónControles().MoveFirst();
  animales.ProducciónControles().setRP(QStringLiteral("a12"));
  EXPECT_EQ(filas("B7"), 0);
  EXPECT_EQ(filas("A12"), 4);
}

// An event whose code is damage (a Null; on a file a text or a number
// beyond the field) says nothing of what the row is, its lactation mark
// included: marked as a calving is, it starts no lactation, in the farm's
// whole load and in the cows' lists': the cow in milk keeps her calving,
// the dried cow stays dry. A code no event type has is read by its mark.
TEST_F(TamboRegistros, AnEventWhoseCodeIsDamageStartsNoLactationWhateverItsMark) {
  QStringList formas{QStringLiteral("999"), QStringLiteral("NULL")};
  if (!testing_support::En_Servidor()) formas << QStringLiteral("'abc'") << QStringLiteral("70000");
  for (const QString& forma : formas) {
    const bool danado = forma != QLatin1String("999");
    for (const bool listado : {false, true}) {
      SCOPED_TRACE(forma.toStdString() + (listado ? " cows' lists' load" : " whole load"));
      base_.Execute(QStringLiteral("DELETE FROM Tambos"));
      TamboUno();
      const QVariantMap inicia{{"IniciaNuevaLactancia", 1}, {"Codigo1", 5}};
      Animal(QStringLiteral("V1"));
      Evento(QStringLiteral("V1"), Fecha(2023, 9, 1), Codigo_Evento::Parto, inicia);
      Evento(QStringLiteral("V1"), Fecha(2024, 3, 10), Codigo_Evento::Parto, inicia);
      Animal(QStringLiteral("S1"));
      Evento(QStringLiteral("S1"), Fecha(2023, 1, 1), Codigo_Evento::Parto, inicia);
      Evento(QStringLiteral("S1"), Fecha(2023, 11, 1), Codigo_Evento::Secado);
      Evento(QStringLiteral("S1"), Fecha(2024, 2, 1), Codigo_Evento::Parto, inicia);
      base_.Execute(QStringLiteral("UPDATE Eventos SET Cod_Evento = %1 WHERE Fecha_Evento IN (?, ?)").arg(forma),
                    {Fecha(2024, 3, 10), Fecha(2024, 2, 1)});
      CDTambos& tambo = Abrir(Dia(2024, 6, 1));
      std::optional<CDTambos::CargaParaListadoVacas> carga;
      if (listado) carga.emplace(tambo);
      CDAnimales& animales = tambo.Animal();
      ASSERT_TRUE(animales.Buscar(QStringLiteral("V1"), false, true));
      EXPECT_EQ(animales.CantidadPartos(), danado ? 1 : 2);
      EXPECT_EQ(animales.FechaÚltimoParto().toQDate(), danado ? QDate(2023, 9, 1) : QDate(2024, 3, 10));
      EXPECT_EQ(animales.DíasLactancia(), danado ? 274 : 83);
      ASSERT_TRUE(animales.Buscar(QStringLiteral("S1"), false, true));
      EXPECT_EQ(animales.CantidadPartos(), danado ? 1 : 2);
      EXPECT_EQ(animales.EstaEnLactancia(), !danado);
      EXPECT_EQ(animales.FechaÚltimoParto().toQDate(), danado ? QDate(2023, 1, 1) : QDate(2024, 2, 1));
    }
  }
}

TEST_F(TamboRegistros, NullValuesTakeTheirDefaults) {
  TamboUno({{"Lote_animales_Actual", 2}});
  Animal(QStringLiteral("A1"), {{"Lote_1", "Norte"}, {"Fecha_Alta", Fecha(2024, 5, 10)}, {"Fecha_Ingreso", Fecha(2024, 3, 1)}});
  Animal(QStringLiteral("A2"), {{"Fecha_Alta", Fecha(2024, 5, 10)}});
  CDAnimales& animales = Abrir(Dia(2024, 6, 1)).Animal();
  ASSERT_TRUE(animales.Buscar(QStringLiteral("A1"), false, true));
  EXPECT_EQ(animales.Lote(), QString());
  EXPECT_EQ(animales.LoteAnterior(), QStringLiteral("Norte"));
  EXPECT_EQ(animales.FechaAltaOIngreso().toQDate(), QDate(2024, 3, 1));
  EXPECT_EQ(animales.RC(), 0);
  EXPECT_EQ(animales.Nombre(), QString());
  ASSERT_TRUE(animales.Buscar(QStringLiteral("A2"), false, true));
  EXPECT_TRUE(animales.FechaAltaOIngreso().IsZero());
}

TEST_F(TamboRegistros, AFailedLoadLeavesTheFarmUnloadedAndReachesTheReader) {
  TamboUno();
  Animal(QStringLiteral("A1"));
  const dao::TableDef inseminadores = base_.GetTableDef(QStringLiteral("Inseminadores"));
  base_.Execute(QStringLiteral("DROP TABLE Inseminadores"));
  CDTambos& tambo = Abrir(Dia(2024, 6, 1));
  EXPECT_ANY_THROW(tambo.Animal());
  EXPECT_FALSE(tambo.DatosCargados());
  EXPECT_FALSE(raiz_->CargandoTambo());
  base_.CreateTable(inseminadores);
  EXPECT_EQ(tambo.Animal().Cantidad(), 1);
  EXPECT_TRUE(tambo.DatosCargados());
}

TEST_F(TamboRegistros, InvalidatedFarmLoadsAgainAndTheSearchNamesTheFarm) {
  TamboUno({{"N_Inspector", 4}});
  Animal(QStringLiteral("A1"));
  CDTambos& tambo = Abrir(Dia(2024, 6, 1));
  EXPECT_EQ(tambo.Animal().Cantidad(), 1);
  Animal(QStringLiteral("A2"));
  tambo.Invalidar(0);
  EXPECT_FALSE(tambo.DatosCargados());
  EXPECT_EQ(tambo.Animal().Cantidad(), 2);
  EXPECT_EQ(tambo.NúmeroCompleto(), QStringLiteral("001 - 0001 - 01"));
  EXPECT_EQ(tambo.NombreInspector(), QString());
  EXPECT_EQ(tambo.HoraInicio1OrdeñeUltControl(), QStringLiteral("00:00:00"));
  EXPECT_EQ(tambo.CantidadOrdenesUltimoControl(), 0);

  MLenguaje::setTambo_Minuscula(QStringLiteral("tambo"));
  ScriptedDialogs dialogos;
  dialogos.Expect(platform::DialogKind::MessageBox, QStringLiteral("El tambo 12 no existía a la fecha "), 1);
  EXPECT_FALSE(tambo.Buscar(12, true));
}

TEST_F(TamboRegistros, RegistersFindByNumberWithTheirMessages) {
  CDTorosServicioNatural toros;
  EXPECT_FALSE(toros.Buscar(-2, true));  // no row yet: no message
  toros.MoveFirst();
  for (int n : {5, 7, 5}) {
    toros.AddNew();
    toros.setNúmero(QString::number(n));
  }
  toros.setPosición(2);
  EXPECT_TRUE(toros.Buscar(5));
  EXPECT_EQ(toros.Posición(), 3);
  ScriptedDialogs dialogos;
  dialogos.Expect(platform::DialogKind::MessageBox, QStringLiteral("El Toro -2 no existe"), 1);
  EXPECT_FALSE(toros.Buscar(-2, true));
  CDInseminadores inseminadores;
  inseminadores.AddNew();
  dialogos.Expect(platform::DialogKind::MessageBox, QStringLiteral("El Inseminador de acción7 no existe"), 1);
  EXPECT_FALSE(inseminadores.Buscar(7, true));
  EXPECT_EQ(dialogos.Remaining(), 0);
}

// On a server, with the session's connection to the working database open
// and idle, as the program has it once its main window shows.
class TamboEnSesion : public TamboRegistros {
 protected:
  void SetUp() override {
    TamboRegistros::SetUp();
    if (!testing_support::En_Servidor()) GTEST_SKIP() << "la conexión de la sesión que se reusa es la de un servidor";
    TamboUno();
    Animal(QStringLiteral("A1"));
    Base_Datos = dao::DefaultWorkspace().OpenDatabase(Ruta_Base_Datos);
  }
  // The farm's animals as a new root loads them, the server's clock read
  // before and after.
  int Animales_Cargados() {
    antes_ = Reloj();
    const int cantidad = Abrir(Dia(2024, 12, 31)).Animal().Cantidad();
    despues_ = Reloj();
    return cantidad;
  }
  QVariant Reloj() { return base_.Scalar(QStringLiteral("SELECT clock_timestamp()")); }
  // The server process of the session's connection.
  static int Proceso_Sesion() { return Base_Datos.Scalar(QStringLiteral("SELECT pg_backend_pid()")).toInt(); }
  // Whether the process `pid` ran a statement during the last load.
  bool Leyo_En_La_Carga(int pid) {
    return base_
        .Scalar(QStringLiteral("SELECT query_start BETWEEN ? AND ? FROM pg_stat_activity WHERE pid = ?"),
                {antes_, despues_, pid})
        .toBool();
  }
  QVariant antes_, despues_;
};

// Each load reads what another PC committed after the session's connection
// read (no transaction nor snapshot is left on it); while the session has a
// transaction open, a load reads on a connection of its own and sees none
// of the transaction's rows, as on a file.
TEST_F(TamboEnSesion, ALoadReadsOnTheSessionsIdleConnectionWhatOthersCommittedSince) {
  const int sesion = Proceso_Sesion();
  ASSERT_EQ(Animales_Cargados(), 1);
  EXPECT_TRUE(Leyo_En_La_Carga(sesion));
  Animal(QStringLiteral("A2"));  // another PC's, committed
  EXPECT_EQ(Animales_Cargados(), 2);

  Base_Datos.BeginTrans();
  Base_Datos.Execute(
      QStringLiteral("INSERT INTO Animales (N_Entidad, N_Productor, N_Tambo, RP) VALUES (1, 1, 1, 'Sin_Guardar')"));
  EXPECT_EQ(Animales_Cargados(), 2);
  Base_Datos.Rollback();
  Animal(QStringLiteral("A3"));
  EXPECT_EQ(Animales_Cargados(), 3);
}

// The server lost the session's connection: the next load makes it again
// and reads on it; so it does once the session closed its connection and
// opened the working database again.
TEST_F(TamboEnSesion, ALoadAfterTheSessionsConnectionWasLostReadsOnItMadeAgain) {
  ASSERT_EQ(Animales_Cargados(), 1);
  const int perdido = Proceso_Sesion();
  base_.Scalar(QStringLiteral("SELECT pg_terminate_backend(?)"), {perdido});
  ASSERT_TRUE(QTest::qWaitFor([&] {
    return base_.Scalar(QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity WHERE pid = ?"), {perdido}).toInt() == 0;
  }));
  Animal(QStringLiteral("A2"));  // while the session was away
  EXPECT_EQ(Animales_Cargados(), 2);
  // Its process was started before the load ended: by the load.
  const int nuevo = Proceso_Sesion();
  EXPECT_NE(nuevo, perdido);
  EXPECT_TRUE(base_.Scalar(QStringLiteral("SELECT backend_start <= ? FROM pg_stat_activity WHERE pid = ?"),
                           {despues_, nuevo})
                  .toBool());

  Base_Datos.Close();
  Base_Datos = dao::DefaultWorkspace().OpenDatabase(Ruta_Base_Datos);
  const int reabierta = Proceso_Sesion();
  Animal(QStringLiteral("A3"));
  EXPECT_EQ(Animales_Cargados(), 3);
  EXPECT_TRUE(Leyo_En_La_Carga(reabierta));
}

}  // namespace
