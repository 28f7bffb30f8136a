// The bodies of the herd reports over a farm stored in a real working
// database and read into the data tree: what each writes into a grid.

#include <gtest/gtest.h>

#include "common/controls/flex_grid.h"
#include "corvanel/model/CCConsulta.h"
#include "corvanel/model/CDAnimales.h"
#include "corvanel/model/codigos_evento.h"
#include "corvanel/reports/fixed/cuerpos_listados.h"
#include "test_support.h"
#include "tests/corvanel/model/arbol_prueba.h"
#include "tests/corvanel/model/tambo_prueba.h"

using arbol_prueba::Dia;
using arbol_prueba::Fecha;

namespace {

namespace Codigo = Codigo_Evento;

// Each test stores its farm, animals, events and controls first, then calls Abrir with the day
// taken as today, runs a Consulta over raiz_ and hands the result to a report. The grid is read
// back as text, so the expectations cover formatting and column order as well as values.
class CuerposListados : public bases_arbol::TamboConTiposEvento {
 protected:
  // A calving flagged as starting a new lactation gives the cow a place in queries filtered by
  // EstaEnLactancia. The birth date is fixed well before the calvings used here.
  void Vaca(const QString& rp, const QVariant& parto) {
    Animal(rp, {{"Fecha_Nacimiento", Fecha(2020, 1, 1)}});
    Evento(rp, parto, Codigo::Parto, {{"IniciaNuevaLactancia", 1}});
  }
  // Stores one control for one cow, with up to three cell counts. A count left at -1 stands for no
  // measurement: the expected averages leave it out.
  void Celulas(const QVariant& fecha, const QString& rp, double c1, double c2 = -1, double c3 = -1) {
    QVariantMap valores;
    // This fill has to come before Leche1 is set below, or it would overwrite the 20 with -1.
    for (const char* campo : {"Leche1", "Leche2", "Leche3", "Grasa1", "Grasa2", "Grasa3", "Proteina1", "Proteina2",
                              "Proteina3", "Lactosa1", "Lactosa2", "Lactosa3"})
      valores[QString::fromLatin1(campo)] = -1;
    valores[QStringLiteral("Leche1")] = 20;
    valores[QStringLiteral("Cel_Som1")] = c1;
    valores[QStringLiteral("Cel_Som2")] = c2;
    valores[QStringLiteral("Cel_Som3")] = c3;
    Produccion(fecha, rp, valores);
  }
  // The query the report runs: the farm's animals (those in lactation when
  // `enLactancia`) with these columns.
  std::unique_ptr<CCConsulta> Consulta(std::initializer_list<const char*> columnas, bool enLactancia) {
    auto c = std::make_unique<CCConsulta>();
    c->setObjetoDato(raiz_.get());
    c->setTablaConsulta(QStringLiteral("Animales"));
    c->setUltimoAgrupamiento(QStringLiteral("Tambos"));
    // Without this filter the query also returns animals that never calved, which the event tests
    // rely on.
    if (enLactancia) {
      Expresion& e = c->Filtro().Expresion1();
      e.Nombre_Tabla = QStringLiteral("Animales");
      e.Nombre_Campo_1 = QStringLiteral("EstaEnLactancia");
      e.Operador = QStringLiteral("=");
      e.Tipo_Elemento_2 = 3;
      e.Si_No = true;
    }
    // The column names are decoded as UTF-8 because some, such as FechaÚltimoParto, hold accented
    // letters.
    for (const char* columna : columnas) c->AgregarAtributoConsulta(QString::fromUtf8(columna));
    c->setMostrarProgreso(false);
    // The source, filter and columns must all be set before the query runs here.
    c->Consultar();
    return c;
  }
  // Takes every column of the row, so comparing with a full list also checks how many columns the
  // report made.
  static QStringList Fila(const controls::FlexGrid& g, int r) {
    QStringList textos;
    for (int c = 0; c < g.Cols(); ++c) textos << g.TextMatrix(r, c);
    return textos;
  }
  // Keeps the short date pattern fixed for the life of the fixture, so expected texts such as
  // 20/02/2024 don't depend on the machine's regional settings.
  testing_support::FixedShortDatePattern patron_{QStringLiteral("dd/MM/yyyy")};
};

TEST_F(CuerposListados, SomaticCellsListTheControlsOfTwelveMonthsNewestFirst) {
  TamboUno();
  for (const QVariant& f : {Fecha(2023, 6, 15), Fecha(2023, 9, 10), Fecha(2024, 6, 5)}) Control(f);
  Vaca(QStringLiteral("V1"), Fecha(2023, 5, 1));
  Vaca(QStringLiteral("V2"), Fecha(2023, 5, 1));
  Vaca(QStringLiteral("V3"), Fecha(2024, 1, 1));
  // The mean skips the -1: (200 + 301) / 2 = 250.5, shown as 250. The next control gives (203 +
  // 300) / 2 = 251.5, shown as 252, so halves in a control's cell go to the even number.
  Celulas(Fecha(2024, 6, 5), QStringLiteral("V1"), 200, -1, 301);
  Celulas(Fecha(2023, 9, 10), QStringLiteral("V1"), 203, 300);
  Celulas(Fecha(2024, 6, 5), QStringLiteral("V2"), 250);
  Celulas(Fecha(2023, 9, 10), QStringLiteral("V2"), 101);
  // A count of 0 is no result either: the cell stays blank and the cow's average ignores it.
  Celulas(Fecha(2023, 6, 15), QStringLiteral("V2"), 0, -1, -1);
  Celulas(Fecha(2023, 9, 10), QStringLiteral("V3"), 400);  // before her calving
  const vb::Date hoy = Dia(2024, 6, 15);
  CDTambos& tambo = Abrir(hoy);
  auto consulta = Consulta({"RP", "Lote", "Nombre", "FechaÚltimoParto", "FechaÚltimoSecado"}, true);

  controls::FlexGrid g;
  ASSERT_TRUE(Cuerpos_Listados::Celulas_Ultimos_Controles(g, *consulta, tambo, hoy));
  EXPECT_EQ(g.FixedRows(), 2);
  EXPECT_EQ(g.Rows(), 5);
  EXPECT_EQ(Fila(g, 0), (QStringList{"", "", "Control", "Control", "Control", ""}));
  // The control of 15/06/23 falls exactly twelve months before hoy and still gets a column. There
  // is no Lote column, unlike in the next test, which sets Realiza_Loteo_SiNo.
  EXPECT_EQ(Fila(g, 1), (QStringList{"RP", "Nombre", "05/06/24", "10/09/23", "15/06/23", "Promedio"}));
  EXPECT_EQ(Fila(g, 2), (QStringList{"V1", "", "250", "252", "", "251"}));
  // The average is (250 + 101) / 2 = 175.5, shown as 175: here the half is dropped, not taken to
  // the even 176. Counting the blank control as zero would give 117.
  EXPECT_EQ(Fila(g, 3), (QStringList{"V2", "", "250", "101", "", "175"}));
  // V3 is in lactation, so she keeps her row, but her only count predates the calving of
  // 01/01/2024 and is left out.
  EXPECT_EQ(Fila(g, 4), (QStringList{"V3", "", "", "", "", ""}));
}

TEST_F(CuerposListados, SomaticCellsNeedAControlLaterThanTwelveMonthsBack) {
  TamboUno({{"Realiza_Loteo_SiNo", 1}});
  // A control exactly twelve months back isn't enough by itself, so the report returns false.
  Control(Fecha(2023, 6, 15));
  const vb::Date hoy = Dia(2024, 6, 15);
  CDTambos& tambo = Abrir(hoy);
  auto consulta = Consulta({"RP", "Lote", "Nombre", "FechaÚltimoParto", "FechaÚltimoSecado"}, true);
  controls::FlexGrid g;
  EXPECT_FALSE(Cuerpos_Listados::Celulas_Ultimos_Controles(g, *consulta, tambo, hoy));

  // With a later control and no cow in lactation: the two title rows alone.
  Control(Fecha(2024, 1, 10));
  // The farm is opened again and a new query built so that the report sees the control just added.
  CDTambos& otro = Abrir(hoy);
  auto vacia = Consulta({"RP", "Lote", "Nombre", "FechaÚltimoParto", "FechaÚltimoSecado"}, true);
  ASSERT_TRUE(Cuerpos_Listados::Celulas_Ultimos_Controles(g, *vacia, otro, hoy));
  EXPECT_EQ(g.Rows(), 2);
  EXPECT_EQ(g.FixedRows(), 2);
  // Once a later control exists, the one on the twelve-month limit is listed beside it.
  EXPECT_EQ(Fila(g, 1), (QStringList{"RP", "Lote", "Nombre", "10/01/24", "15/06/23", "Promedio"}));
}

TEST_F(CuerposListados, LoadedEventsAreThoseEnteredInTheRangeButNoRegistration) {
  TamboUno({{"Cargar_Comentario_SiNo", 1}});
  Animal(QStringLiteral("A1"), {{"Fecha_Nacimiento", Fecha(2020, 1, 1)}});
  Animal(QStringLiteral("A2"), {{"Fecha_Nacimiento", Fecha(2020, 1, 1)}});
  // The load date, Fecha_Alta, decides, not the event date. 29/02 is one day too early, while the
  // next event, dated 25/02 but loaded on 01/03, is in.
  Evento(QStringLiteral("A1"), Fecha(2024, 2, 20), Codigo::Celo, {{"Fecha_Alta", Fecha(2024, 2, 29)}});
  Evento(QStringLiteral("A1"), Fecha(2024, 2, 25), Codigo::Celo, {{"Fecha_Alta", Fecha(2024, 3, 1)}});
  // Loaded inside the range, yet left out because of its Alta code.
  Evento(QStringLiteral("A1"), Fecha(2024, 3, 10), Codigo::Alta, {{"Fecha_Alta", Fecha(2024, 3, 10)}});
  Evento(QStringLiteral("A2"), Fecha(2024, 3, 30), Codigo::Celo, {{"Fecha_Alta", Fecha(2024, 3, 31)}});
  // The event date, 31/03, is in the range, but it was loaded on 01/04, one day too late.
  Evento(QStringLiteral("A2"), Fecha(2024, 3, 31), Codigo::Celo, {{"Fecha_Alta", Fecha(2024, 4, 1)}});
  CDTambos& tambo = Abrir(Dia(2024, 6, 1));
  auto consulta = Consulta({"RP"}, false);
  const auto columnas = Cuerpos_Listados::Leer_Columnas_Eventos(tambo);

  controls::FlexGrid g;
  Cuerpos_Listados::Eventos_Cargados(g, *consulta, tambo.Animal(), columnas, Dia(2024, 3, 1), Dia(2024, 3, 31));
  EXPECT_EQ(Fila(g, 0), (QStringList{"RP", "Fecha de carga", "Fecha evento", "Descripción", "Comentario"}));
  // Stops the test here if rows are lacking, since the checks below read rows 1 and 2. Both ends
  // of the range count: loads of 01/03 and 31/03 are listed.
  ASSERT_EQ(g.Rows(), 3);
  EXPECT_EQ(Fila(g, 1).mid(0, 3), (QStringList{"A1", "01/03/2024", "25/02/2024"}));
  EXPECT_EQ(Fila(g, 2).mid(0, 3), (QStringList{"A2", "31/03/2024", "30/03/2024"}));
  EXPECT_EQ(g.ColAlignment(1), 1);

  controls::FlexGrid vacia;
  // The range is reversed, so nothing matches; the grid keeps its title row and one blank row.
  Cuerpos_Listados::Eventos_Cargados(vacia, *consulta, tambo.Animal(), columnas, Dia(2024, 4, 1), Dia(2024, 3, 1));
  EXPECT_EQ(vacia.Rows(), 2);
  EXPECT_EQ(Fila(vacia, 1).join(QString()), QString());
}

TEST_F(CuerposListados, TheEventHistoryGivesEachAnimalABlockAndTwoEmptyRows) {
  TamboUno({{"Cargar_Comentario_SiNo", 1}});
  Animal(QStringLiteral("A1"), {{"Fecha_Nacimiento", Fecha(2020, 1, 1)}, {"Nombre_Animal", "Rosa"}});
  Animal(QStringLiteral("A2"), {{"Fecha_Nacimiento", Fecha(2020, 1, 1)}});
  Evento(QStringLiteral("A1"), Fecha(2024, 2, 20), Codigo::Celo);
  Evento(QStringLiteral("A1"), Fecha(2024, 3, 20), Codigo::Celo);
  CDTambos& tambo = Abrir(Dia(2024, 6, 1));
  auto consulta = Consulta({"RP"}, false);

  controls::FlexGrid g;
  Cuerpos_Listados::Eventos_Animales(g, *consulta, tambo.Animal(), Cuerpos_Listados::Leer_Columnas_Eventos(tambo));
  EXPECT_EQ(Fila(g, 0), (QStringList{"Fecha", "Descripción", "Comentario"}));
  EXPECT_EQ(g.RowHeight(1), 30);
  // A1's block takes rows 2 to 4: a heading, then her events from oldest to newest. Rows 5 and 6
  // are the gap, so A2 starts at row 7.
  EXPECT_EQ(Fila(g, 2).mid(0, 2), (QStringList{"RP: A1", "Rosa"}));
  EXPECT_EQ(g.TextMatrix(3, 0), QStringLiteral("20/02/2024"));
  EXPECT_EQ(g.TextMatrix(4, 0), QStringLiteral("20/03/2024"));
  EXPECT_EQ(Fila(g, 7).mid(0, 1), (QStringList{"RP: A2"}));
  // An animal without events still gets a block, with this text in place of the event rows.
  EXPECT_EQ(g.TextMatrix(8, 1), QStringLiteral("Sin eventos registrados"));
  // Rows() is therefore no measure of the content: the last text checked is in row 8.
  EXPECT_EQ(g.Rows(), 12);  // grown ten rows at a time
}

}  // namespace
