// The herd reports of the last two links of the fixed-report chain, run
// through the chain's entry on a farm stored in the working database: the
// keys each link takes and passes on, the columns and cells of the reports,
// and the end of the run.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLocale>
#include <QTimer>
#include <QWidget>

#include "common/controls/ingreso_fecha.h"
#include "common/controls/screen_pointer.h"
#include "common/platform/vb_datetime.h"
#include "corvanel/model/CDObjeto.h"
#include "corvanel/model/CDTambos.h"
#include "corvanel/model/codigos_evento.h"
#include "corvanel/reports/fixed/listados_fijos.h"
#include "corvanel/reports/fixed/reportes_tercer_grupo.h"
#include "corvanel/reports/frmListado_Fijo.h"
#include "corvanel/reports/frmML_Abrir_Listado.h"
#include "tests/corvanel/reports/fixed/listados_prueba.h"
#include "tests/support/motor_prueba.h"

namespace {

using namespace Listados_Fijos;
using prueba_listados::Listados;

int Ventanas_Del_Listado() {
  int n = 0;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (qobject_cast<frmListado_Fijo*>(w) || qobject_cast<frmML_Abrir_Listado*>(w)) ++n;
  return n;
}

QVariant F(int y, int m, int d) { return QVariant::fromValue(vb::DateSerial(y, m, d)); }

class TercerGrupo : public Listados {
 protected:
  void SetUp() override {
    Listados::SetUp();
    Tambo_Con();
  }
  testing_support::FixedShortDatePattern patron_{QStringLiteral("dd/MM/yyyy")};
  void TearDown() override {
    QLocale::setDefault(QLocale::c());
    Listados::TearDown();
  }
  void Terminado() {
    EXPECT_TRUE(principal_.isEnabled());
    EXPECT_EQ(controls::ScreenPointer(), Qt::ArrowCursor);
    EXPECT_EQ(Ventanas_Del_Listado(), 0);
  }
  // Runs the key through the chain and gives what the viewer showed.
  std::optional<prueba_listados::Visto> Correr(const QString& clave) {
    auto visto = Al_Presentar();
    Generar_Listado_Fijo(clave, &principal_);
    Terminado();
    return *visto;
  }
  static void Evento(const QString& rp, const QVariant& fecha, int codigo, const QVariant& alta = {},
                     int codigo1 = 0) {
    Ejecutar(QStringLiteral("INSERT INTO Eventos (N_Entidad, N_Productor, N_Tambo, RP, Fecha_Evento, Cod_Evento, "
                            "Codigo1, Fecha_Alta, IniciaNuevaLactancia) VALUES (1, 1, 1, ?, ?, ?, ?, ?, ?)"),
             {rp, fecha, codigo, codigo1, alta.isValid() ? alta : fecha, codigo == 0 ? 1 : 0});
  }
  static void Control(const QVariant& fecha) {
    Ejecutar(QStringLiteral("INSERT INTO Controles (N_Entidad, N_Productor, N_Tambo, Fecha_Control, CantidadOrdenes) "
                            "VALUES (1, 1, 1, ?, 1)"),
             {fecha});
  }
  static void Produccion(const QVariant& fecha, const QString& rp, double leche, double c1, double c2 = -1,
                         double c3 = -1) {
    Ejecutar(QStringLiteral("INSERT INTO Produccion (N_Entidad, N_Productor, N_Tambo, Fecha_Control, RP, Leche1, "
                            "Leche2, Leche3, Grasa1, Grasa2, Grasa3, Proteina1, Proteina2, Proteina3, Lactosa1, "
                            "Lactosa2, Lactosa3, Cel_Som1, Cel_Som2, Cel_Som3) "
                            "VALUES (1, 1, 1, ?, ?, ?, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, ?, ?, ?)"),
             {fecha, rp, leche, c1, c2, c3});
  }
  QWidget principal_;
};

TEST_F(TercerGrupo, KeysOfNoReportReachTheLastLinkAndBuildNothing) {
  Animal(QStringLiteral("10"));
  Arbol();
  testing_support::ScriptedDialogs cuadros;
  for (const char* clave : {"vacas", "Eventos ", "Produccion", "eventoscargados", "celsomultimoscontroles"}) {
    auto visto = Correr(QString::fromUtf8(clave));
    EXPECT_FALSE(visto) << clave;
  }
  EXPECT_TRUE(cuadros.Seen().empty());
}

TEST_F(TercerGrupo, TheCullKeyPassesTheThirdLinkUnchanged) {
  Animal(QStringLiteral("10"), F(2015, 1, 1));
  Evento(QStringLiteral("10"), F(2020, 1, 1), 10);
  Ejecutar(QStringLiteral("UPDATE Tambos SET Llevar_Prod_Reprod = 1"));
  Arbol();
  auto visto = Correr(QStringLiteral("ListadoVacasRechazo"));
  ASSERT_TRUE(visto);
  EXPECT_EQ(visto->nombre, QString::fromUtf8("Listado de vacas con indicación de rechazo"));
  EXPECT_EQ(visto->Fila(0), (QStringList{"RP", "Nombre", "Fecha rechazo", "Causa", "Últ. parto", "Nro. Parto",
                                         "Últ. servicio", "N. Serv.", "P/V", "Procedencia"}));
  ASSERT_EQ(visto->Filas(), 2);
  EXPECT_EQ(visto->Celda(1, 0), QStringLiteral("10"));
  EXPECT_EQ(visto->Celda(1, 2), QStringLiteral("01/01/2020"));
  EXPECT_EQ(visto->Celda(1, 7), QStringLiteral("0"));
}

TEST_F(TercerGrupo, HeifersToCalveInOctoberRunToJanuaryOfTheNextYear) {
  testing_support::FixedClock reloj(vb::DateSerial(2005, 10, 20));
  // Pregnant heifers: served, then found pregnant; due 280 days after the
  // service.
  const struct {
    const char* rp;
    QVariant servicio;
  } vaquillonas[] = {{"H1", F(2005, 4, 10)},   // due 15/01/2006
                     {"H2", F(2005, 5, 6)},    // due 10/02/2006: too late
                     {"H3", F(2004, 12, 29)},  // due 05/10/2005: earlier this month
                     {"H4", F(2005, 4, 1)}};   // due 06/01/2006
  for (const auto& v : vaquillonas) {
    Animal(QString::fromUtf8(v.rp), F(2003, 1, 1));
    Evento(QString::fromUtf8(v.rp), v.servicio, 2);
    Evento(QString::fromUtf8(v.rp), F(2005, 9, 1), 5, {}, 4);
  }
  Arbol();
  auto visto = Correr(QStringLiteral("VaquillonasAParir"));
  ASSERT_TRUE(visto);
  EXPECT_EQ(visto->Fila(0), (QStringList{"Octubre 05", "Octubre 05", "Noviembre 05", "Noviembre 05", "Diciembre 05",
                                         "Diciembre 05", "Enero 06", "Enero 06"}));
  EXPECT_EQ(visto->Fila(1), (QStringList{"RP", "Fecha", "RP", "Fecha", "RP", "Fecha", "RP", "Fecha"}));
  EXPECT_TRUE(visto->mergeRow[0]);
  ASSERT_EQ(visto->Filas(), 4);
  EXPECT_EQ(visto->Fila(2), (QStringList{"H3", "05/10/2005", "", "", "", "", "H4", "06/01/2006"}));
  EXPECT_EQ(visto->Fila(3), (QStringList{"", "", "", "", "", "", "H1", "15/01/2006"}));
}

TEST_F(TercerGrupo, ProductionOfAOneMilkingFarmCountingCellsOnly) {
  QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Argentina));
  Ejecutar(QStringLiteral("UPDATE Tambos SET Llevar_Prod_Reprod = 2, N_Ordenes = 1, Analisis_Cel_Som_SiNo = 1"));
  const vb::Date hoy = vb::Today();
  const QVariant control = QVariant::fromValue(vb::Date(hoy.serial - 10));
  for (const char* rp : {"V1", "V2"}) {
    Animal(QString::fromUtf8(rp), F(2015, 1, 1));
    Evento(QString::fromUtf8(rp), QVariant::fromValue(vb::Date(hoy.serial - 40)), 0);
  }
  Control(control);
  Produccion(control, QStringLiteral("V1"), 12.5, 250000);
  Produccion(control, QStringLiteral("V2"), 0, 0);
  Arbol();
  auto visto = Correr(QString::fromUtf8("Producción"));
  ASSERT_TRUE(visto);
  EXPECT_EQ(visto->nombre, QString::fromUtf8("Listado de Producción"));
  EXPECT_EQ(visto->Fila(0), (QStringList{"RP", "Nombre", "Leche UC", "Leche UC", "Cel.", "Días", "Leche lact."}));
  EXPECT_EQ(visto->Fila(1), (QStringList{"", "", "1º Ord.", "Total", "Som. UC", "Lact.", "en curso"}));
  ASSERT_EQ(visto->Filas(), 4);
  EXPECT_EQ(visto->Fila(2).mid(0, 5), (QStringList{"V1", "", "12,5", "12,5", "250000"}));
  EXPECT_EQ(visto->Fila(3).mid(2, 3), (QStringList{"", "", ""}));
  EXPECT_EQ(visto->Celda(2, 5), QStringLiteral("40"));
}

TEST_F(TercerGrupo, TheCowListsShowTheDryCowsBelowTheirHeading) {
  Ejecutar(QStringLiteral("UPDATE Tambos SET Llevar_Prod_Reprod = 1"));
  Animal(QStringLiteral("V1"), F(2015, 1, 1));
  Evento(QStringLiteral("V1"), F(2020, 1, 1), 0);
  Animal(QStringLiteral("S1"), F(2015, 1, 1));
  Evento(QStringLiteral("S1"), F(2019, 1, 1), 0);
  Evento(QStringLiteral("S1"), F(2019, 9, 1), 4);
  Arbol();
  for (const bool extendido : {false, true}) {
    auto visto = Correr(extendido ? QStringLiteral("VacasExtendido") : QStringLiteral("Vacas"));
    ASSERT_TRUE(visto);
    EXPECT_EQ(visto->nombre, QStringLiteral("Listado de Vacas"));
    const int columnas = extendido ? 11 : 10;
    EXPECT_EQ(visto->Columnas(), columnas);
    ASSERT_EQ(visto->Filas(), 6);
    EXPECT_EQ(visto->Celda(1, 0), QStringLiteral("V1"));
    EXPECT_EQ(visto->Celda(1, 2), QStringLiteral("01/01/2020"));
    EXPECT_EQ(visto->Fila(2).join(QString()), QString());
    EXPECT_EQ(visto->Celda(4, 0), QString());
    EXPECT_EQ(visto->Celda(4, 1), QStringLiteral("Vacas Secas"));
    EXPECT_EQ(visto->Celda(4, columnas - 1), QStringLiteral("Vacas Secas"));
    EXPECT_TRUE(visto->mergeRow[4]);
    EXPECT_EQ(visto->Celda(5, 0), QStringLiteral("S1"));
  }
}

// The cow lists of a farm not loaded yet, which read of each cow's events
// only her current lactation's and those that place her in the herd, are
// cell for cell those of the farm loaded whole, and leave the farm to load
// whole at its next use: cows with services and heats before their last
// calving, a lactation started by an abortion, a dry cow, a cow without a
// record in the last control, entered with calvings, a calving dated after
// today, a sold and a dead cow, events naming the cow in other letter case, a culling
// indication, a calving and a milk yield damaged outside the program, and
// events whose code is stored as none (a Null, a text, a fraction, beyond
// the field);
// a cow in milk for years, whose lactation started long before the
// others', a cow entered with a calving and none since, with a service of
// no date, a calving stored as a number, events naming a cow with a long
// s for her S, a cow whose RP has a quote and a backslash, and one whose
// RP has a letter beyond ASCII, named in other letter case; each cow's
// name, lot and origin; the farm alone in the file (with the animals that
// left the herd hidden and shown) and beside another.

TEST_F(TercerGrupo, TheCowListsOfAFarmNotLoadedAreThoseOfTheFarmLoadedWhole) {
  testing_support::FixedClock reloj(vb::DateSerial(2024, 6, 30));
  Ejecutar(QStringLiteral("UPDATE Tambos SET Llevar_Prod_Reprod = 2, N_Ordenes = 2, Analisis_Grasa_SiNo = 1, "
                          "Analisis_Prot_SiNo = 1, Analisis_Lact_SiNo = 1, Analisis_Cel_Som_SiNo = 1, "
                          "Realiza_Loteo_SiNo = 1"));
  Insertar(QStringLiteral("Origenes_Animales"), {{"N_Entidad", 1}, {"N_Productor", 1}, {"Descripcion", "Compra"}});
  using namespace Codigo_Evento;
  const auto parto = [](const char* rp, const QVariant& dia, int sexo = 1) {
    Evento_En(QString::fromUtf8(rp), dia.value<vb::Date>(), Parto, {{"Codigo1", sexo}, {"IniciaNuevaLactancia", 1}});
  };
  const auto servicio = [](const char* rp, const QVariant& dia, int toro) {
    Evento_En(QString::fromUtf8(rp), dia.value<vb::Date>(), Servicio, {{"HBA_Toro", toro}});
  };
  const auto tacto = [](const char* rp, const QVariant& dia, int resultado) {
    Evento_En(QString::fromUtf8(rp), dia.value<vb::Date>(), Tacto, {{"Codigo1", resultado}});
  };
  const auto otro = [](const char* rp, const QVariant& dia, int codigo, QVariantMap campos = {}) {
    Evento_En(QString::fromUtf8(rp), dia.value<vb::Date>(), codigo, std::move(campos));
  };
  for (const char* rp : {"A1", "C3", "D4", "E5", "F6", "G7", "H8", "I9", "J10", "K11", "L12", "M13", "N14", "S15"})
    Animal(QString::fromUtf8(rp), F(2015, 1, 1));
  Animal(QStringLiteral("B2"), F(2022, 1, 1));
  // Each cow's name, lot and origin.
  Ejecutar(QStringLiteral("UPDATE Animales SET Nombre_Animal = 'Vaca ' || RP, Lote_1 = 'L' || RP, Lote_2 = 'X', "
                          "Cod_Origen = (SELECT MIN(Cod_Origen) FROM Origenes_Animales)"));
  // Three calvings, services, a heat and a culling indication before the last.
  otro("A1", F(2018, 1, 1), Rechazo, {{"Codigo1", 1}});
  parto("A1", F(2019, 3, 1));
  otro("A1", F(2019, 5, 1), Celo);
  servicio("A1", F(2019, 6, 1), 111);
  tacto("A1", F(2019, 8, 1), 4);
  parto("A1", F(2020, 5, 1));
  servicio("A1", F(2020, 8, 1), 222);
  parto("A1", F(2023, 9, 1), 2);
  servicio("A1", F(2023, 11, 1), 333);
  servicio("A1", F(2023, 12, 1), 444);
  tacto("A1", F(2024, 2, 1), 4);
  // A heifer, served.
  servicio("B2", F(2023, 10, 1), 777);
  // An abortion that starts a lactation.
  parto("C3", F(2021, 1, 1));
  servicio("C3", F(2021, 4, 1), 121);
  otro("C3", F(2022, 1, 10), Aborto, {{"IniciaNuevaLactancia", 1}});
  servicio("C3", F(2022, 3, 1), 555);
  tacto("C3", F(2022, 5, 1), 1);
  // Dry.
  servicio("D4", F(2021, 10, 1), 131);
  parto("D4", F(2022, 8, 1));
  servicio("D4", F(2022, 10, 1), 666);
  tacto("D4", F(2022, 12, 1), 4);
  otro("D4", F(2023, 5, 1), Secado);
  // Heats within the latest lactations: between two services, after an
  // abortion, before a service.
  otro("A1", F(2023, 10, 15), Celo);
  otro("C3", F(2022, 2, 15), Celo);
  otro("D4", F(2022, 9, 15), Celo);
  // In milk, not served, examined on her calving's day, without a record in
  // the last control.
  parto("E5", F(2022, 2, 1));
  servicio("E5", F(2022, 4, 1), 141);
  parto("E5", F(2024, 3, 1));
  tacto("E5", F(2024, 3, 1), 1);
  // A calving whose date another program damaged, after a whole one.
  parto("F6", F(2022, 1, 1));
  servicio("F6", F(2022, 3, 1), 151);
  parto("F6", F(2023, 1, 1));
  servicio("F6", F(2023, 3, 1), 161);
  // (A server holds no damaged values.)
  const bool servidor = testing_support::En_Servidor();
  if (!servidor)
    Ejecutar(QStringLiteral("UPDATE Eventos SET Fecha_Evento = 'xx' WHERE RP = 'F6' AND Fecha_Evento = ?"), {F(2023, 1, 1)});
  // Events after A1's last calving whose code another program stored as
  // none the field holds: a Null, and on a file a text, a sale's code with
  // a fraction, a number beyond the field. Damage, read as no event's: she
  // is neither sold nor calved again.
  {
    const QStringList formas =
        servidor ? QStringList{"NULL"} : QStringList{"NULL", "'parto'", "9.4", "70000"};
    for (int i = 0; i < formas.size(); ++i) {
      otro("A1", F(2024, 3, 10 + i), Parto, {{"Codigo1", 5}});
      Ejecutar(QStringLiteral("UPDATE Eventos SET Cod_Evento = %1 WHERE RP = 'A1' AND Fecha_Evento = ?")
                   .arg(formas[i]),
               {F(2024, 3, 10 + i)});
    }
  }
  // Entered with two calvings.
  otro("G7", F(2020, 1, 1), Alta, {{"N_Partos", 2}});
  servicio("G7", F(2020, 9, 1), 171);
  parto("G7", F(2021, 6, 1));
  servicio("G7", F(2021, 9, 1), 181);
  // A calving after today.
  parto("H8", F(2022, 7, 1));
  servicio("H8", F(2022, 9, 1), 191);
  parto("H8", F(2023, 7, 1));
  servicio("H8", F(2023, 9, 1), 201);
  servicio("H8", F(2023, 10, 1), 211);
  parto("H8", F(2024, 8, 1));
  // Sold, and dead, each before a calving stored after.
  parto("I9", F(2020, 1, 1));
  otro("I9", F(2021, 1, 1), Venta);
  parto("I9", F(2022, 1, 1));
  otro("K11", F(2021, 1, 1), Muerte);
  parto("K11", F(2022, 1, 1));
  // Events naming the cow in other letter case.
  servicio("j10", F(2021, 5, 1), 221);
  parto("J10", F(2022, 2, 1));
  servicio("j10", F(2022, 5, 1), 231);
  parto("j10", F(2023, 3, 1));
  servicio("j10", F(2023, 6, 1), 241);
  // Services after the sold and the dead cow's last calvings.
  servicio("I9", F(2022, 4, 1), 251);
  servicio("K11", F(2022, 5, 1), 261);
  // In milk since long before the others.
  parto("L12", F(2014, 3, 1));
  servicio("L12", F(2016, 3, 1), 271);
  parto("L12", F(2016, 12, 1));
  servicio("L12", F(2017, 2, 1), 281);
  tacto("L12", F(2017, 4, 1), 4);
  // Entered with a calving and none since: a service with no date, another.
  otro("M13", F(2019, 1, 1), Alta, {{"N_Partos", 1}});
  Ejecutar(QStringLiteral("INSERT INTO Eventos (N_Entidad, N_Productor, N_Tambo, RP, Cod_Evento, HBA_Toro) "
                          "VALUES (1, 1, 1, 'M13', ?, 291)"),
           {Servicio});
  servicio("M13", F(2020, 6, 1), 301);
  // A calving another program stored as a number, after a whole one; a
  // service on each side.
  parto("N14", F(2021, 1, 1));
  servicio("N14", F(2021, 3, 1), 311);
  parto("N14", F(2023, 2, 1));
  servicio("N14", F(2023, 4, 1), 321);
  if (!servidor)
    Ejecutar(QStringLiteral("UPDATE Eventos SET Fecha_Evento = 45000 WHERE RP = 'N14' AND Fecha_Evento = ?"),
             {F(2023, 2, 1)});
  // Events another program stored naming a cow by her RP with a long s
  // (which folds to s), and by hers with a letter beyond ASCII in other
  // letter case; each cow's other events as she is named.
  parto("S15", F(2021, 6, 1));
  servicio("S15", F(2021, 8, 1), 331);
  parto("S15", F(2023, 6, 1));
  servicio("S15", F(2023, 8, 1), 341);
  if (!servidor) {
    Ejecutar(QStringLiteral("PRAGMA foreign_keys = OFF"));
    servicio("ſ15", F(2023, 10, 1), 361);
    tacto("ſ15", F(2023, 12, 1), 4);
    Ejecutar(QStringLiteral("PRAGMA foreign_keys = ON"));
  }
  // A cow whose RP holds a quote and a backslash.
  const QString comillas = QStringLiteral("Q\"17\\");
  Animal(comillas, F(2015, 1, 1));
  parto(comillas.toUtf8().constData(), F(2023, 5, 1));
  servicio(comillas.toUtf8().constData(), F(2023, 7, 1), 381);
  // Added last (an RP beyond ASCII has the lists read more).
  const auto n16 = [&] {
    Animal(QStringLiteral("Ñ16"), F(2015, 1, 1));
    parto("Ñ16", F(2023, 7, 1));
    servicio("Ñ16", F(2023, 9, 1), 351);
    if (servidor) return;
    Ejecutar(QStringLiteral("PRAGMA foreign_keys = OFF"));
    servicio("ñ16", F(2023, 11, 1), 371);
    tacto("ñ16", F(2024, 1, 1), 4);
    Ejecutar(QStringLiteral("PRAGMA foreign_keys = ON"));
  };
  // Three controls; the last without E5, F6's milk damaged.
  for (const QVariant& dia : {F(2023, 10, 15), F(2024, 1, 15), F(2024, 6, 15)}) {
    Control(dia);
    double leche = 20;
    for (const char* rp : {"A1", "C3", "D4", "E5", "F6", "G7", "H8", "J10"}) {
      if (dia == F(2024, 6, 15) && QByteArrayView(rp) == "E5") continue;
      Produccion(dia, QString::fromUtf8(rp), leche, 150000 + leche);
      Ejecutar(QStringLiteral("UPDATE Produccion SET Leche2 = ?, Grasa1 = 3.5, Proteina1 = 3.1, Lactosa1 = 4.8 "
                              "WHERE RP = ? AND Fecha_Control = ?"),
               {leche / 2, QString::fromUtf8(rp), dia});
      leche += 1.5;
    }
  }
  if (!servidor)
    Ejecutar(QStringLiteral("UPDATE Produccion SET Leche1 = 'abc' WHERE RP = 'F6' AND Fecha_Control = ?"),
             {F(2024, 6, 15)});
  testing_support::ScriptedDialogs cuadros;
  const auto tambo = [] { return &ObjetoDatoGlobal->Entidad().Productor().Establecimiento().Tambo(); };
  // The farm alone in the file (its events read through the table), then
  // with another farm of many more animals (read through the index).
  bool descartados = false, conN16 = false;
  for (const char* clave : {"VacasExtendido", "Vacas", "descartados", "Vacas", "descartados", "otro tambo",
                            "VacasExtendido", "Ñ16", "Vacas"}) {
    if (QByteArrayView(clave) == "descartados") {
      descartados = !descartados;
      continue;
    }
    if (QByteArrayView(clave) == "Ñ16") {
      n16();
      conN16 = true;
      continue;
    }
    if (QByteArrayView(clave) == "otro tambo") {
      Insertar(QStringLiteral("Tambos"), {{"N_Entidad", 1}, {"N_Productor", 1}, {"N_Tambo", 2}, {"Nombre_Est", "Otro"}});
      for (int i = 0; i < 100; ++i)
        Ejecutar(QStringLiteral("INSERT INTO Animales (N_Entidad, N_Productor, N_Tambo, RP) VALUES (1, 1, 2, ?)"),
                 {QString::number(i)});
      continue;
    }
    SCOPED_TRACE(std::string(clave) + (descartados ? " con descartados" : ""));
    Arbol();
    tambo()->setMostrarAnimalesDescartadosDeFila(tambo()->Posición(), descartados);
    auto reducido = Correr(QString::fromUtf8(clave));
    ASSERT_TRUE(reducido);
    EXPECT_FALSE(tambo()->DatosCargados());
    EXPECT_EQ(tambo()->Animal().Cantidad(), (descartados ? 16 : 14) + (conN16 ? 1 : 0));
    ASSERT_TRUE(tambo()->DatosCargados());
    auto entero = Correr(QString::fromUtf8(clave));
    ASSERT_TRUE(entero);
    ASSERT_EQ(reducido->Filas(), entero->Filas());
    for (int f = 0; f < entero->Filas(); ++f) EXPECT_EQ(reducido->Fila(f), entero->Fila(f)) << f;
    // Every kind of cell is there to compare.
    QStringList rps{comillas, "A1", "C3", "E5", "F6", "G7", "H8", "J10", "L12", "M13", "N14", "S15", "", "", "", "D4"};
    if (conN16) rps.insert(rps.indexOf(QString()), QStringLiteral("Ñ16"));
    if (descartados) {
      rps.insert(rps.indexOf(QStringLiteral("J10")), QStringLiteral("I9"));
      rps.insert(rps.indexOf(QStringLiteral("L12")), QStringLiteral("K11"));
    }
    EXPECT_EQ(entero->Columna(0), rps);
    for (const char* celda : {"LA1", "Vaca A1", "Compra"})
      EXPECT_TRUE(entero->Fila(2).contains(QString::fromUtf8(celda))) << celda;
  }
}

TEST(ColumnasVacas, TheFarmsSettingsShapeTheCowLists) {
  Ajustes_Vacas a;
  EXPECT_EQ(Columnas_Vacas(a, Lista_Vacas::Vacas).Cantidad(), 10);
  EXPECT_EQ(Columnas_Vacas(a, Lista_Vacas::Extendido).Cantidad(), 11);
  a.loteo = a.stockSemen = a.produccion = a.grasa = a.proteinas = a.lactosa = a.celulas = true;
  a.ordenes = 3;
  EXPECT_EQ(Columnas_Vacas(a, Lista_Vacas::Vacas).Cantidad(), 21);
  EXPECT_EQ(Columnas_Vacas(a, Lista_Vacas::Extendido).Cantidad(), 34);
  EXPECT_EQ(Columnas_Vacas(a, Lista_Vacas::Rechazo).Cantidad(), 20);
  const struct {
    int ordenes;
    bool segundo, tercero;
  } ordenes[] = {{1, false, false}, {2, true, false}, {3, true, true}, {4, true, false}};
  for (const auto& o : ordenes) {
    a.ordenes = o.ordenes;
    const Tabla_Columnas t = Columnas_Vacas(a, Lista_Vacas::Extendido);
    EXPECT_EQ(t.Indice(QString::fromUtf8("Leche UC 2º")) >= 0, o.segundo) << o.ordenes;
    EXPECT_EQ(t.Indice(QString::fromUtf8("Leche UC 3º")) >= 0, o.tercero) << o.ordenes;
  }
  Ajustes_Vacas b;
  b.produccion = true;
  EXPECT_EQ(Columnas_Vacas(b, Lista_Vacas::Vacas).Titulos().mid(8),
            (QStringList{"P/V", "Leche UC tot.", "DL", "Leche lact.", "Procedencia"}));
  b.servicioNatural = true;
  EXPECT_EQ(Columnas_Vacas(b, Lista_Vacas::Vacas).Titulos().value(6), QStringLiteral("Toro"));
  b.servicioNatural = false;
  b.usarHBA = true;
  EXPECT_EQ(Columnas_Vacas(b, Lista_Vacas::Vacas).Titulos().value(6), QStringLiteral("HBA toro"));
}

class EventosCargados : public TercerGrupo {
 protected:
  // Answers the dialog with these dates when it shows.
  void Fechas(const vb::Date& desde, const vb::Date& hasta) {
    auto reloj = new QTimer;
    reloj->setInterval(5);
    QObject::connect(reloj, &QTimer::timeout, [reloj, desde, hasta] {
      auto* d = qobject_cast<frmML_Abrir_Listado*>(QApplication::activeModalWidget());
      if (!d || !d->isVisible()) return;
      reloj->stop();
      reloj->deleteLater();
      d->ifeFecha->setFecha(desde);
      d->ifeFecha_Hasta->setFecha(hasta);
      d->cmdVer_Click();
    });
    reloj->start();
    relojes_.push_back(reloj);
  }
  bool Descartados_Visibles() {
    CDTambos& t = ObjetoDatoGlobal->Entidad().Productor().Establecimiento().Tambo();
    return t.MostrarAnimalesDescartadosDeFila(t.Posición());
  }
};

TEST_F(EventosCargados, ListsTheEventsEnteredInTheRangeAndHidesTheDiscardedAgain) {
  Animal(QStringLiteral("A1"));
  Animal(QStringLiteral("A2"));
  Evento(QStringLiteral("A1"), F(2024, 2, 20), 3, F(2024, 2, 29));
  Evento(QStringLiteral("A1"), F(2024, 2, 25), 3, F(2024, 3, 1));
  Evento(QStringLiteral("A1"), F(2024, 3, 10), 100, F(2024, 3, 10));
  Evento(QStringLiteral("A2"), F(2024, 3, 30), 3, F(2024, 3, 31));
  Evento(QStringLiteral("A2"), F(2024, 3, 31), 9, F(2024, 4, 1));  // sold: still listed when in range
  Arbol();
  Fechas(vb::DateSerial(2024, 3, 1), vb::DateSerial(2024, 3, 31));
  auto visto = Correr(QStringLiteral("EventosCargados"));
  ASSERT_TRUE(visto);
  EXPECT_EQ(visto->nombre, QStringLiteral("Eventos Cargados"));
  EXPECT_EQ(visto->Fila(0), (QStringList{"RP", "Fecha de carga", "Fecha evento", "Descripción"}));
  ASSERT_EQ(visto->Filas(), 3);
  EXPECT_EQ(visto->Fila(1).mid(0, 3), (QStringList{"A1", "01/03/2024", "25/02/2024"}));
  EXPECT_EQ(visto->Fila(2).mid(0, 3), (QStringList{"A2", "31/03/2024", "30/03/2024"}));
  EXPECT_FALSE(Descartados_Visibles());
  EXPECT_TRUE(Registros(20000).isEmpty());

  Fechas(vb::DateSerial(2024, 4, 1), vb::DateSerial(2024, 3, 1));
  visto = Correr(QStringLiteral("EventosCargados"));
  ASSERT_TRUE(visto);
  ASSERT_EQ(visto->Filas(), 2);
  EXPECT_EQ(visto->Fila(1).join(QString()), QString());
  EXPECT_FALSE(Descartados_Visibles());
}

// A report that fails midway still hides the farm's discarded animals
// again: later reports of the same tree do not list sold and dead animals.
TEST_F(EventosCargados, AFailedBuildHidesTheDiscardedAgain) {
  Animal(QStringLiteral("A1"));
  Evento(QStringLiteral("A1"), F(2024, 3, 5), 3);
  Arbol();
  // The farm's records cannot be read: the load raises a database error.
  Ejecutar(QStringLiteral("ALTER TABLE Eventos RENAME TO Eventos_Aparte"));
  testing_support::ScriptedDialogs cuadros;
  cuadros.Expect(platform::DialogKind::MessageBox, QString::fromUtf8("Número de error"), vb::vbOK);
  Fechas(vb::DateSerial(2024, 3, 1), vb::DateSerial(2024, 3, 31));
  auto visto = Correr(QStringLiteral("EventosCargados"));
  EXPECT_FALSE(visto);
  EXPECT_EQ(cuadros.Remaining(), 0);
  EXPECT_FALSE(Descartados_Visibles());
}

class CelulasSomaticas : public TercerGrupo {
 protected:
  void SetUp() override {
    TercerGrupo::SetUp();
    reloj_.emplace(vb::DateSerial(2024, 6, 15));
  }
  std::optional<testing_support::FixedClock> reloj_;
};

TEST_F(CelulasSomaticas, ControlsOfTwelveMonthsNewestFirstWithTheRowsAverage) {
  for (const QVariant& f : {F(2023, 6, 15), F(2023, 9, 10), F(2024, 6, 5)}) Control(f);
  for (const char* rp : {"V1", "V2"}) {
    Animal(QString::fromUtf8(rp), F(2018, 1, 1));
    Evento(QString::fromUtf8(rp), F(2023, 5, 1), 0);
  }
  Produccion(F(2024, 6, 5), QStringLiteral("V1"), 20, 200, -1, 301);
  Produccion(F(2023, 9, 10), QStringLiteral("V1"), 20, 203, 300);
  Produccion(F(2024, 6, 5), QStringLiteral("V2"), 20, 250);
  Produccion(F(2023, 9, 10), QStringLiteral("V2"), 20, 101);
  Arbol();
  auto visto = Correr(QStringLiteral("CelSomUltimosControles"));
  ASSERT_TRUE(visto);
  EXPECT_EQ(visto->filasFijas, 2);
  EXPECT_EQ(visto->Fila(1), (QStringList{"RP", "Nombre", "05/06/24", "10/09/23", "15/06/23", "Promedio"}));
  EXPECT_EQ(visto->Fila(2), (QStringList{"V1", "", "250", "252", "", "251"}));
  EXPECT_EQ(visto->Fila(3), (QStringList{"V2", "", "250", "101", "", "175"}));
}

TEST_F(CelulasSomaticas, AFarmWhoseOnlyControlIsAYearOldHasNothingToList) {
  Control(F(2023, 6, 15));
  Arbol();
  testing_support::ScriptedDialogs cuadros;
  cuadros.Expect(platform::DialogKind::MessageBox, QStringLiteral("No hay controles para listar"), vb::vbOK);
  auto visto = Correr(QStringLiteral("CelSomUltimosControles"));
  EXPECT_FALSE(visto);
  EXPECT_EQ(cuadros.Remaining(), 0);
}

// Runs the somatic-cell report for a look at the screen (run by hand); the
// viewer closes after a while.
TEST_F(CelulasSomaticas, DISABLED_Show) {
  Ejecutar(QStringLiteral("UPDATE Tambos SET Realiza_Loteo_SiNo = 1"));
  for (const QVariant& f : {F(2023, 7, 10), F(2023, 9, 10), F(2023, 12, 12), F(2024, 3, 9), F(2024, 6, 5)}) Control(f);
  for (int i = 0; i < 25; ++i) {
    const QString rp = QString::number(100 + i);
    Animal(rp, F(2018, 1, 1));
    Evento(rp, F(2023, 5 + i % 3, 1), 0);
    for (const QVariant& f : {F(2023, 7, 10), F(2023, 9, 10), F(2024, 3, 9), F(2024, 6, 5)})
      Produccion(f, rp, 20, 150 + 7 * i, 200 + 3 * i);
  }
  Arbol();
  QTimer::singleShot(6000, [] {
    if (auto* v = qobject_cast<frmListado_Fijo*>(QApplication::activeModalWidget())) v->close();
  });
  Generar_Listado_Fijo(QStringLiteral("CelSomUltimosControles"), &principal_);
}

}  // namespace
