// The five reports of the chain's first link, each run from its key on a
// small real farm at a fixed day, read back from the viewer's grid and
// header lines as it presents.

#include <gtest/gtest.h>

#include <QLocale>
#include <QWidget>

#include "common/platform/vb_datetime.h"
#include "common/platform/vb_format.h"
#include "corvanel/base/opciones_tambo.h"
#include "corvanel/model/codigos_evento.h"
#include "corvanel/reports/fixed/listados_fijos.h"
#include "corvanel/reports/fixed/produccion_extendido.h"
#include "tests/corvanel/reports/fixed/listados_prueba.h"

namespace {

using namespace Listados_Fijos;
using prueba_listados::Visto;
namespace Codigo = Codigo_Evento;

vb::Date D(int a, int m, int d) { return vb::DateSerial(a, m, d); }
// Wraps the vb::Date itself, so that it can stand as a column value in the maps given to Insertar.
QVariant V(const vb::Date& d) { return QVariant::fromValue(d); }

// A test writes its farm and cows first and calls Correr last. The helpers build on one another:
// Preñada calls Parida, which calls Vaca, so one call per RP is enough and a second would insert
// the animal again.
class PrimerGrupo : public prueba_listados::Listados {
 protected:
  void SetUp() override {
    Listados::SetUp();
    // The expected day counts and month titles hang on this date. A test that needs another day
    // calls Fijar_Hoy again before its run.
    Fijar_Hoy(D(2027, 1, 15));
  }
  // Today is `dia` until the test ends. The clock it replaces goes first, so
  // that the clock before the test is the one put back.
  void Fijar_Hoy(const vb::Date& dia) {
    reloj_.reset();
    reloj_ = std::make_unique<testing_support::FixedClock>(dia);
  }
  void TearDown() override {
    // A global, which one test turns on. It is cleared here so that a test that stops early cannot
    // pass it on to the next.
    Tambo_Listado_VAP_7MesesA = false;
    reloj_.reset();
    Listados::TearDown();
  }
  // Runs the report of `clave` and gives what its viewer showed. A report
  // logs nothing.
  Visto Correr(const QString& clave) {
    Arbol();
    // Has to be in place before the report starts, since the viewer is read while it presents,
    // inside the call below.
    auto visto = Al_Presentar();
    // Counts the log rows before and after the run. Comparing the two counts keeps the check
    // independent of rows the setup may have logged.
    const auto operaciones = [] { return Base_Datos.Scalar(QStringLiteral("SELECT COUNT(*) FROM Operaciones")).toInt(); };
    const int antes = operaciones();
    Generar_Listado_Fijo(clave, &principal_);
    EXPECT_EQ(operaciones(), antes);
    EXPECT_TRUE(principal_.isEnabled());
    EXPECT_TRUE(visto->has_value()) << clave.toStdString();
    // If no viewer came up, the failure is already noted above. The empty Visto lets the caller go
    // on to its own comparisons without reading an optional that holds nothing.
    return visto->value_or(Visto{});
  }
  void Vaca(const QString& rp, const QString& nombre = {}) {
    // The birth date lies before all the events these tests store, the earliest being a calving of
    // 03/12/2025.
    Insertar(QStringLiteral("Animales"), {{"N_Entidad", 1}, {"N_Productor", 1}, {"N_Tambo", 1}, {"RP", rp},
                                          {"Nombre_Animal", nombre}, {"Fecha_Nacimiento", V(D(2022, 1, 1))}});
  }
  void Parida(const QString& rp, const vb::Date& parto, const QString& nombre = {}) {
    Vaca(rp, nombre);
    // The flag makes the calving open a lactation. The animal is inserted first, as the event
    // names it by RP.
    Evento_En(rp, parto, Codigo::Parto, {{"IniciaNuevaLactancia", 1}});
  }
  // Calved, served on `servicio` and found pregnant 40 days later: due 280
  // days after the service.
  void Preñada(const QString& rp, const vb::Date& servicio) {
    // For a service on 01/02/2026 the calving falls on 03/12/2025 and the examination on
    // 13/03/2026.
    Parida(rp, vb::Date(servicio.serial - 60));
    Evento_En(rp, servicio, Codigo::Servicio);
    Evento_En(rp, vb::Date(servicio.serial + 40), Codigo::Tacto, {{"Codigo1", 4}});
  }

  QWidget principal_;
  // Held by pointer so that Fijar_Hoy can end one clock and start another in the middle of a test.
  std::unique_ptr<testing_support::FixedClock> reloj_;
};

TEST_F(PrimerGrupo, CowsForPregnancyCheckComeInRpOrderWithLotsOnlyWhereTheFarmMakesThem) {
  // A cow is due for the check from her open days: with the limit at 150, the three cows with 167
  // days are listed and the one with 45 is not.
  Tambo_Con({{"Dias_Abiertos", 150}});
  // Stored in the order 10, 9, A10, which is also their order as plain text. The expected 9, 10,
  // A10 therefore needs the numbers compared as numbers.
  for (const char* rp : {"10", "9", "A10"}) Parida(QString::fromUtf8(rp), D(2026, 8, 1));
  Parida(QStringLiteral("5"), D(2026, 12, 1));  // open only 45 days
  Visto v = Correr(QStringLiteral("VacasTacto"));
  EXPECT_EQ(v.nombre, QStringLiteral("Listado de vacas para tacto"));
  EXPECT_EQ(v.Fila(0), (QStringList{"RP", "Nombre", "Estado", "Condición", "Resultado"}));
  EXPECT_EQ(v.Columna(0), (QStringList{"9", "10", "A10"}));
  EXPECT_EQ(v.Celda(1, 2), QStringLiteral("En Lactancia"));
  // From 01/08/2026 to 15/01/2027: 30 days to the end of August, then 30, 31, 30 and 31 for the
  // months to December, and 15 in January, 167 in all.
  EXPECT_EQ(v.Celda(1, 3), QStringLiteral("Días abiertos: 167 días"));
  EXPECT_EQ(v.Celda(1, 4), QString());
  EXPECT_EQ(v.filasFijas, 1);
  EXPECT_EQ(v.columnasFijas, 1);
  // value(4) gives an empty string if the header has fewer lines, so a short header fails the
  // comparison and does not read out of range.
  EXPECT_EQ(v.encabezados.value(4), QStringLiteral("Fecha de emision: ") + vb::ShortDateText(D(2027, 1, 15)));

  // Same farm and cows with the lot setting turned on: Lote enters as the second column and the
  // rows keep their order.
  Ejecutar(QStringLiteral("UPDATE Tambos SET Realiza_Loteo_SiNo = 1"));
  v = Correr(QStringLiteral("VacasTacto"));
  EXPECT_EQ(v.Fila(0), (QStringList{"RP", "Lote", "Nombre", "Estado", "Condición", "Resultado"}));
  EXPECT_EQ(v.Columna(0), (QStringList{"9", "10", "A10"}));
}

TEST_F(PrimerGrupo, CowsToCalveRunFromTwoMonthsBackInBlocksOfTheirMonth) {
  Tambo_Con();
  Preñada(QStringLiteral("N1"), D(2026, 2, 1));   // due 08/11/2026
  Preñada(QStringLiteral("M1"), D(2026, 6, 1));   // due 08/03/2027
  Preñada(QStringLiteral("M2"), D(2026, 5, 28));  // due 04/03/2027
  Preñada(QStringLiteral("J1"), D(2026, 10, 1));  // due 08/07/2027: beyond April
  const Visto v = Correr(QStringLiteral("VacasAParir"));
  EXPECT_EQ(v.nombre, QStringLiteral("Listado de vacas a parir"));
  EXPECT_EQ(v.filasFijas, 2);
  EXPECT_EQ(v.columnasFijas, 0);
  EXPECT_EQ(v.numeroDeColumnasDistintas, 2);
  EXPECT_TRUE(v.columnasVariables);
  EXPECT_TRUE(v.mergeRow.at(0));
  // Today is in January, so the months run from November to April. Six months of two columns make
  // twelve, and each month's title is repeated over both its columns.
  EXPECT_EQ(v.Fila(0), (QStringList{"Noviembre 26", "Noviembre 26", "Diciembre 26", "Diciembre 26", "Enero 27",
                                    "Enero 27", "Febrero 27", "Febrero 27", "Marzo 27", "Marzo 27", "Abril 27",
                                    "Abril 27"}));
  EXPECT_EQ(v.Fila(1).mid(0, 4), (QStringList{"RP", "Fecha", "RP", "Fecha"}));
  // Two heading rows plus as many rows as the fullest month needs, here the two cows of March.
  EXPECT_EQ(v.Filas(), 4);
  EXPECT_EQ(v.Fila(2).mid(0, 2), (QStringList{"N1", "08/11/2026"}));
  // March is the fifth month, so its block starts at column 4 x 2 = 8. M1 comes first both by RP
  // and by insertion, so M2 on top shows that the due date decides.
  EXPECT_EQ(v.Columna(8, 2), (QStringList{"M2", "M1"}));
  EXPECT_EQ(v.Columna(9, 2), (QStringList{"04/03/2027", "08/03/2027"}));
  // November has one cow, so its block is blank in the second row that March needs.
  EXPECT_EQ(v.Celda(3, 0), QString());
}

// The number of months follows the main window's current farm, not the farm
// chosen for the report.
TEST_F(PrimerGrupo, CowsToCalveTakeTheirMonthsFromTheCurrentFarm) {
  // The stored farm says no to the longer list while the global says yes. The two disagree on
  // purpose, to show which one sets the number of months.
  Tambo_Con({{"Listado_VAP_7MesesA", 0}, {"Realiza_Loteo_SiNo", 1}});
  Tambo_Listado_VAP_7MesesA = true;
  Visto v = Correr(QStringLiteral("VacasAParir"));
  // November 2026 to August 2027 is ten months, and with lots each has three columns: 10 x 3 = 30.
  EXPECT_EQ(v.Columnas(), 30);
  EXPECT_EQ(v.numeroDeColumnasDistintas, 3);
  EXPECT_EQ(v.Celda(0, 29), QStringLiteral("Agosto 27"));
  EXPECT_EQ(v.Fila(1).mid(0, 3), (QStringList{"RP", "Lote", "Fecha"}));
  // The reverse case: the stored farm now asks for the longer list and the global does not. Six
  // months of two columns give 12.
  Ejecutar(QStringLiteral("UPDATE Tambos SET Listado_VAP_7MesesA = 1, Realiza_Loteo_SiNo = 0"));
  Tambo_Listado_VAP_7MesesA = false;
  v = Correr(QStringLiteral("VacasAParir"));
  EXPECT_EQ(v.Columnas(), 12);
}

TEST_F(PrimerGrupo, DryOffByPregnancyCoversThisMonthAndTheNextThree) {
  // December is chosen so that the four months cross the end of the year.
  Fijar_Hoy(D(2026, 12, 10));
  Tambo_Con({{"Secado_Prenez", 60}});
  Preñada(QStringLiteral("S1"), D(2026, 5, 1));  // due 05/02/2027, dry off 07/12/2026
  // Run twice in one session, it gives the same months and rows.
  for (int corrida = 1; corrida <= 2; ++corrida) {
    SCOPED_TRACE(corrida);
    const Visto v = Correr(QStringLiteral("ListadoVacasSecarPreñez"));
    EXPECT_EQ(v.nombre, QStringLiteral("Listado de vacas a secar por preñez"));
    EXPECT_EQ(v.Fila(0), (QStringList{"Diciembre 26", "Diciembre 26", "Enero 27", "Enero 27", "Febrero 27",
                                      "Febrero 27", "Marzo 27", "Marzo 27"}));
    ASSERT_EQ(v.Filas(), 3);
    // Dry-off is 60 days before the due date: 05/02/2027 less 60 days is 07/12/2026. That is three
    // days before today, and the cow is still listed, since the list covers the whole current
    // month.
    EXPECT_EQ(v.Fila(2).mid(0, 2), (QStringList{"S1", "07/12/2026"}));
  }
}

TEST_F(PrimerGrupo, TheDraftHasItsDesignedColumnsAndBlocks) {
  Tambo_Con();
  Parida(QStringLiteral("L1"), D(2026, 11, 2));
  Evento_En(QStringLiteral("L1"), D(2026, 12, 20), Codigo::Servicio, {{"HBA_Toro", 4321}});
  Parida(QStringLiteral("S1"), D(2026, 1, 2));
  // S1 is dried off, so she is left out of the first draft and appears in the second, once the
  // farm asks for dry cows.
  Evento_En(QStringLiteral("S1"), D(2026, 11, 1), Codigo::Secado);
  const QStringList once = {"RP",  "Nombre", "Últ. parto", "Sexo",     "Últ. servicio", "HBA toro",
                            "P/V", "Leche U", "Leche 1º",  "Leche 2º", "Eventos"};
  Visto v = Correr(QStringLiteral("BorradorTambo"));
  EXPECT_EQ(v.nombre, QStringLiteral("Borrador de Tambo"));
  EXPECT_EQ(v.Fila(0), once);
  EXPECT_EQ(v.rowHeightMin, 308);
  // The heading, the one cow in milk and 20 further rows.
  EXPECT_EQ(v.Filas(), 1 + 1 + 20);
  EXPECT_EQ(v.Celda(1, 0), QStringLiteral("L1"));
  EXPECT_EQ(v.Celda(1, 2), QStringLiteral("02/11/2026"));
  EXPECT_EQ(v.Celda(1, 4), QStringLiteral("20/12/2026"));
  EXPECT_EQ(v.Celda(1, 5), QStringLiteral("4321"));
  EXPECT_EQ(v.Celda(1, 7), QString());
  // The first three lines carry dots to be filled in by hand. The last ends after its label
  // because the farm has no control yet.
  EXPECT_EQ(v.encabezados.mid(4, 4),
            (QStringList{"Fecha del control:  ......../......../...........",
                         "Hora:  .................................................",
                         "Inspector:  ..........................................", "Último control: "}));

  Ejecutar(QStringLiteral("UPDATE Tambos SET Analisis_Grasa_SiNo = 1, Tipo_Muestra_Grasa = 2, "
                          "Vacas_Secas_En_Borrador_SiNo = 1"));
  v = Correr(QStringLiteral("BorradorTambo"));
  EXPECT_EQ(v.Fila(0), (QStringList{"RP", "Nombre", "Últ. parto", "Sexo", "Últ. servicio", "HBA toro", "P/V",
                                    "Leche U", "Muestra", "Leche 1º", "Grasa", "Leche 2º", "Grasa", "Eventos"}));
  // The heading, L1, two blank rows, the dry cows' heading, S1 and 20 further rows: 26.
  ASSERT_EQ(v.Filas(), 1 + 1 + 2 + 1 + 1 + 20);
  EXPECT_EQ(v.Fila(2), QStringList(14, QString()));
  EXPECT_EQ(v.Fila(3), QStringList(14, QString()));
  EXPECT_EQ(v.Celda(4, 0), QString());
  // The heading text fills columns 1 to 9 of a merge row and leaves the RP column empty.
  for (int c = 1; c <= 9; ++c) EXPECT_EQ(v.Celda(4, c), QStringLiteral("Vacas Secas"));
  EXPECT_TRUE(v.mergeRow.at(4));
  EXPECT_EQ(v.Celda(5, 0), QStringLiteral("S1"));
  EXPECT_EQ(v.Fila(6), QStringList(14, QString()));
}

TEST_F(PrimerGrupo, ExtendedProductionFollowsTheFarmsMilkingsAndWritesOnlyPositiveNumbers) {
  // The report writes its numbers in the default locale; this one gives the decimal comma expected
  // in 0,5.
  QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Argentina));
  Tambo_Con();
  Parida(QStringLiteral("V1"), D(2026, 11, 1));
  Parida(QStringLiteral("V2"), D(2026, 11, 1));
  // The control has two milkings, while the farm is left with its default setting. The columns
  // below show one milking and the hours line shows two, so the two come from different places.
  Insertar(QStringLiteral("Controles"), {{"N_Entidad", 1}, {"N_Productor", 1}, {"N_Tambo", 1},
                                         {"Fecha_Control", V(D(2027, 1, 10))}, {"CantidadOrdenes", 2},
                                         {"Hora_Inicio_1Ordene", QStringLiteral("10:30:00")},
                                         {"Hora_Fin_1Ordene", QStringLiteral("11:45:00")},
                                         {"Hora_Inicio_2Ordene", QStringLiteral("16:00:00")},
                                         {"Hora_Fin_2Ordene", QStringLiteral("17:15:00")}});
  for (const auto& [rp, leche] : {std::pair{"V1", 0.5}, std::pair{"V2", 0.0}}) {
    QVariantMap fila = {{"N_Entidad", 1}, {"N_Productor", 1}, {"N_Tambo", 1}, {"Fecha_Control", V(D(2027, 1, 10))},
                        {"RP", QString::fromUtf8(rp)}, {"Leche1", leche}};
    // The remaining measures are stored as -1, which must not be printed. V2 also has 0 milk, so
    // both her milking and her total stay blank.
    for (const char* campo : {"Leche2", "Leche3", "Grasa1", "Grasa2", "Grasa3", "Proteina1", "Proteina2", "Proteina3",
                              "Lactosa1", "Lactosa2", "Lactosa3", "Cel_Som1", "Cel_Som2", "Cel_Som3"})
      fila[QString::fromUtf8(campo)] = -1;
    Insertar(QStringLiteral("Produccion"), fila);
  }
  const Visto v = Correr(QStringLiteral("ProducciónExtendido"));
  // Put back before the checks, because a failing ASSERT leaves the test at once and would
  // otherwise leave the Spanish locale to later tests.
  QLocale::setDefault(QLocale::c());
  EXPECT_EQ(v.nombre, QStringLiteral("Listado de Producción"));
  EXPECT_EQ(v.Fila(0), (QStringList{"RP", "Nombre", "Leche UC", "Leche UC", "Días", "Leche lact.", "Leche", "Leche"}));
  EXPECT_EQ(v.Fila(1), (QStringList{"", "", "1º Ord.", "Total", "Lact.", "en curso", "Acum. 305d", "Acum. 365d"}));
  EXPECT_FALSE(v.mergeRow.at(0));
  EXPECT_EQ(v.columnasFijas, 1);
  ASSERT_EQ(v.Filas(), 4);
  EXPECT_EQ(v.Celda(2, 0), QStringLiteral("V1"));
  EXPECT_EQ(v.Celda(2, 2), QStringLiteral("0,5"));
  // Counted up to today, not to the control: 01/11/2026 to 15/01/2027 is 75 days, while the
  // control of 10/01 would give 70.
  EXPECT_EQ(v.Celda(2, 4), QStringLiteral("75"));
  EXPECT_EQ(v.Celda(3, 2), QString());
  EXPECT_EQ(v.Celda(3, 3), QString());
  EXPECT_EQ(v.encabezados.mid(4, 3),
            (QStringList{QStringLiteral("Fecha del control: ") + vb::ShortDateText(D(2027, 1, 10)),
                         "Hora: 10:30 - 11:45  y  16:00 - 17:15", "Inspector: "}));
}

TEST(LineaHoras, EachCountOfMilkingsJoinsItsPairs) {
  // Hours are five characters wide, padded on the left, and five blanks stand for an hour not
  // entered.
  const QStringList s = {"10:30", " 5:00", "     "}, e = {"11:45", " 6:10", "     "};
  struct Caso {
    int n;
    QStringList s, e;
    const char* texto;
  };
  // With three milkings the blank third pair is still written out as blanks around its dash. Two
  // pairs that are wholly blank leave just the label, and a count of four gives an empty text
  // without even the label.
  for (const Caso& c : {Caso{0, s, e, "Hora: "}, Caso{1, s, e, "Hora: 10:30 - 11:45"},
                        Caso{2, s, e, "Hora: 10:30 - 11:45  y   5:00 -  6:10"},
                        Caso{3, s, e, "Hora: 10:30 - 11:45  y   5:00 -  6:10  y        -      "},
                        Caso{2, {"     ", "     "}, {"     ", "     "}, "Hora: "}, Caso{4, s, e, ""}})
    EXPECT_EQ(Linea_Horas(c.n, c.s, c.e), QString::fromUtf8(c.texto)) << c.n;
}

TEST(ColumnasProduccion, TheFarmsSettingsChooseTheColumns) {
  EXPECT_EQ(Columnas_Produccion({}).size(), 8u);
  Ajustes_Produccion todo{true, true, true, true, true, 3};
  EXPECT_EQ(Columnas_Produccion(todo).size(), 24u);
  Ajustes_Produccion grasa;
  grasa.grasa = true;
  grasa.ordenes = 2;
  QStringList abajo;
  // Joins the upper and lower heading of each column, so that one list checks both the titles and
  // the order.
  for (const auto& c : Columnas_Produccion(grasa)) abajo << c.arriba + "/" + c.abajo;
  // Fourteen columns: the eight basic ones, one for the second milking and five for fat
  // (percentage, kilos, lactation, 305 and 365 days).
  EXPECT_EQ(abajo, (QStringList{"RP/", "Nombre/", "Leche UC/1º Ord.", "Leche UC/2º Ord.", "Leche UC/Total",
                                "Total UC/% Grasa", "Total UC/Kg Grasa", "Días/Lact.", "Leche lact./en curso",
                                "Grasa lact./en curso", "Leche/Acum. 305d", "Grasa/Acum. 305d", "Leche/Acum. 365d",
                                "Grasa/Acum. 365d"}));
}

}  // namespace

namespace {

// Shows the farm draft of a few cows for a look (run by hand under a
// display): the viewer stays up until it is closed.
TEST_F(PrimerGrupo, DISABLED_ShowDraft) {
  Tambo_Con({{"Analisis_Grasa_SiNo", 1}, {"Tipo_Muestra_Grasa", 2}, {"Vacas_Secas_En_Borrador_SiNo", 1},
             {"Realiza_Loteo_SiNo", 1}});
  for (int i = 1; i <= 12; ++i) {
    const QString rp = QString::number(i * 7);
    Parida(rp, D(2026, 9 + i % 4, 1 + i), QStringLiteral("Vaca %1").arg(i));
    if (i % 3 == 0) Evento_En(rp, D(2026, 12, 1 + i), Codigo::Servicio, {{"HBA_Toro", 1000 + i}});
    // Cows 35 and 70 are dried off, so the draft also has its dry block to look at.
    if (i % 5 == 0) Evento_En(rp, D(2027, 1, 2), Codigo::Secado);
  }
  Arbol();
  Generar_Listado_Fijo(QStringLiteral("BorradorTambo"), &principal_);
}

}  // namespace
