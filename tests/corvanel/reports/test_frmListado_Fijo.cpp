// The report viewer filled as the reports fill it, on a working database:
// its caption, the settings it stores per report and scope, its fitting to
// the paper, printing, the farm draft's order, ordering and the column tools.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>

#include "common/controls/flex_grid.h"
#include "common/dao/database.h"
#include "common/platform/units.h"
#include "common/platform/vb_values.h"
#include "common/util/globales.h"
#include "corvanel/base/bases.h"
#include "corvanel/base/configuracion.h"
#include "corvanel/base/mlenguaje.h"
#include "corvanel/shared/CImpresionGrilla.h"
#include "corvanel/shared/Impresion.h"
#include "corvanel/shared/frmAux.h"
#include "corvanel/reports/frmLF_Conf_Col_Fil.h"
#include "corvanel/reports/frmListado_Fijo.h"
#include "corvanel/reports/listado_fijo_calculos.h"
#include "corvanel/shared/ventanas_grilla.h"
#include "tests/corvanel/shared/reportes_prueba.h"
#include "test_support.h"
#include "tests/corvanel/base/conjuntos_prueba.h"

using controls::FlexGrid;
using platform::DialogKind;
using testing_support::ScriptedDialogs;

namespace {

// Twips per centimetre as the viewer's own calculations take them, so paper widths below can be
// written in cm.
constexpr double kCm = Listado_Fijo::kTwips_Por_Cm;

// Common ground of the viewer tests: a working database with one entity, one producer and farms 1
// and 2, and no printer. A test builds a viewer with Nuevo, fills it with Llenar and calls
// Preparar_Presentacion, in that order. It then drives the toolbar handlers directly and reads the
// result from the grid and, through Contar, from the settings tables.
class ListadoFijo : public prueba_conjuntos::Conjuntos {
 protected:
  void SetUp() override {
    // The base fixture goes first: the entity, producer and farm rows below need its database.
    Conjuntos::SetUp();
    Codigo_Pais = 54;
    CL_Rutinas::Cargar_Palabras_Tambo();
    // Working mode 4 is the starting point; a test that needs another mode sets the global itself,
    // before it prepares its viewer.
    Usar_Programa_Para = 4;
    Hay_Impresora = false;
    Entidad(1, QStringLiteral("Entidad"));
    Productor(1, 1, QStringLiteral("Productor"));
    Tambo(1, 1, 1, QStringLiteral("Uno"));
    Tambo(1, 1, 2, QStringLiteral("Dos"));
  }
  void TearDown() override {
    // Hay_Impresora is a global that several tests switch on, so it is put back here for the next
    // test.
    Hay_Impresora = false;
    frmAux::Descargar();
    // Events still queued by the test run now, while what the base fixture set up is still there.
    QApplication::processEvents();
    Conjuntos::TearDown();
  }

  // A new viewer with its name and scope set, as a report begins.
  static std::unique_ptr<frmListado_Fijo> Nuevo(const QString& nombre, int tambo = 1) {
    auto v = std::make_unique<frmListado_Fijo>();
    v->Nombre = nombre;
    v->Origen = QStringLiteral("Tambo");
    v->N_Entidad = 1;
    v->N_Productor = 1;
    v->N_Tambo = tambo;
    // -1 stands for an ordinary grid without repeated blocks of columns; the block tests overwrite
    // it before they prepare the viewer.
    v->NumeroDeColumnasDistintas = -1;
    return v;
  }

  // Fills the grid as a report does: one heading row, then the rows.
  static void Llenar(frmListado_Fijo& v, const QStringList& titulos, const QList<QStringList>& filas) {
    FlexGrid* g = v.grdListado();
    // The grid gets its size before any text. The extra row is the heading, so data row r lands in
    // grid row r + 1.
    g->setRows(static_cast<int>(filas.size()) + 1);
    g->setCols(static_cast<int>(titulos.size()));
    g->setFixedRows(1);
    g->setFixedCols(0);
    for (int c = 0; c < titulos.size(); ++c) g->setTextMatrix(0, c, titulos[c]);
    for (int r = 0; r < filas.size(); ++r)
      for (int c = 0; c < filas[r].size(); ++c) g->setTextMatrix(r + 1, c, filas[r][c]);
  }

  // Makes repeatable short numbers from 0 to 10, so column widths depend mostly on the headings.
  // Row 1, column 1 gives (7 + 3) % 11 = 10, and row 2, column 0 gives 14 % 11 = 3.
  static QList<QStringList> Filas(int cuantas, int columnas) {
    QList<QStringList> filas;
    for (int r = 0; r < cuantas; ++r) {
      QStringList fila;
      for (int c = 0; c < columnas; ++c) fila << QStringLiteral("%1").arg((r * 7 + c * 3) % 11);
      filas << fila;
    }
    return filas;
  }

  // Reads the first value of a query as an integer. It serves for single stored numbers, such as a
  // width or an alignment, as well as for counts.
  static qint64 Contar(const QString& sql, const QVariantList& valores = {}) {
    return Base_Datos.Scalar(sql, valores).toLongLong();
  }
};

// The personal report's name ends in _LP, which the caption drops. In working mode 1 the caption
// goes on with the scope after a dash; in mode 4 it stops at the name.
TEST_F(ListadoFijo, UserDefinedReportCaptionWithAndWithoutScope) {
  Usar_Programa_Para = 1;
  auto v = Nuevo(QStringLiteral("Vacas_LP"));
  v->N_ListadoPersonal = 3;
  Llenar(*v, {QStringLiteral("RP"), QStringLiteral("Nombre")}, Filas(3, 2));
  v->Preparar_Presentacion();
  EXPECT_TRUE(v->windowTitle().startsWith(QStringLiteral("Listado personal: Vacas - "))) << v->windowTitle().toStdString();
  // The scope's wording is left open: it is enough that some text follows the dash.
  EXPECT_GT(v->windowTitle().size(), QStringLiteral("Listado personal: Vacas - ").size());
  // Button 18 belongs to personal reports. The buttons are QActions, whose visible flag can be
  // read although the window was never shown.
  EXPECT_TRUE(v->Boton(18)->isVisible());

  Usar_Programa_Para = 4;
  auto w = Nuevo(QStringLiteral("Vacas_LP"));
  w->N_ListadoPersonal = 3;
  Llenar(*w, {QStringLiteral("RP")}, Filas(2, 1));
  w->Preparar_Presentacion();
  EXPECT_EQ(w->windowTitle(), QStringLiteral("Liatado personal: Vacas"));

  // Without N_ListadoPersonal the same viewer is a fixed report: a plain caption, and button 18
  // hidden.
  auto fijo = Nuevo(QStringLiteral("Vacas"));
  Llenar(*fijo, {QStringLiteral("RP")}, Filas(2, 1));
  fijo->Preparar_Presentacion();
  EXPECT_EQ(fijo->windowTitle(), QStringLiteral("Vacas"));
  EXPECT_FALSE(fijo->Boton(18)->isVisible());
}

// Widths and options are stored by report name and scope, while a column's alignment is stored by
// report name and column alone, so one farm's choice of alignment holds for the others.
TEST_F(ListadoFijo, SettingsPerFarmButAlignmentForEveryScope) {
  Hay_Impresora = true;
  reportes_prueba::Impresora_Registrada impresora(30 * kCm);
  for (int tambo : {1, 2}) {
    auto v = Nuevo(QStringLiteral("Vacas_LP"), tambo);
    v->N_ListadoPersonal = 3;
    Llenar(*v, {QStringLiteral("RP"), QStringLiteral("Litros")}, Filas(4, 2));
    v->Preparar_Presentacion();
    // Button 7 is a switch: the first press starts the width adjustment, the second ends it and
    // stores what changed in between.
    v->Barra_Herramientas_ButtonClick(7);
    v->grdListado()->setColWidth(1, 2000);
    v->Barra_Herramientas_ButtonClick(7);
    // Button 12 only arms the centring tool; the column is aligned and stored when Alinear_Columna
    // names it.
    v->Barra_Herramientas_ButtonClick(12);
    v->Alinear_Columna(1);
  }
  // One row of options for each of the two farms.
  EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM ListadosFijosOrigen WHERE Nombre_Listado = 'Vacas_LP'")), 2);
  EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(DISTINCT N_Tambo) FROM ListadoFijoColumnasOrigen "
                                  "WHERE Nombre_Listado = 'Vacas_LP' AND Id_Columna = 'Litros' AND Ancho = 2000")),
            2);
  // Both farms aligned the same column, yet there is a single row: the second pass finds the first
  // one's row instead of adding another.
  EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM ListadoFijoColumnas WHERE Nombre_Listado = 'Vacas_LP'")), 1);
  // 5 is the stored code for centred; the tests further down meet 2 for left and 8 for right.
  EXPECT_EQ(Contar(QStringLiteral("SELECT Alineacion FROM ListadoFijoColumnas WHERE Id_Columna = 'Litros'")), 5);

  // The stored width and alignment come back for farm 2.
  auto v = Nuevo(QStringLiteral("Vacas_LP"), 2);
  // This viewer is not given N_ListadoPersonal, so the report name and the scope are enough to
  // find the stored settings.
  Llenar(*v, {QStringLiteral("RP"), QStringLiteral("Litros")}, Filas(4, 2));
  v->Preparar_Presentacion();
  EXPECT_EQ(v->grdListado()->ColWidth(1), 2000);
  EXPECT_EQ(v->grdListado()->ColAlignment(1), FlexGrid::flexAlignCenterCenter);
}

// The report name and the heading are both keys of the stored width. An apostrophe put bare into
// an SQL literal would end it early, so both the writing and the reading have to cope with it.
TEST_F(ListadoFijo, NamesAndHeadingsWithApostrophesKeepTheirSettings) {
  const QString nombre = QStringLiteral("Vacas d'Ana");
  const QString titulo = QStringLiteral("N° d'orden");
  {
    // The first viewer lives in its own block and is gone before the second is made, so the width
    // can come back only from the database.
    auto v = Nuevo(nombre);
    Llenar(*v, {QStringLiteral("RP"), titulo}, Filas(3, 2));
    v->Preparar_Presentacion();
    v->Barra_Herramientas_ButtonClick(7);
    v->grdListado()->setColWidth(1, 1777);
    v->Barra_Herramientas_ButtonClick(7);
  }
  auto v = Nuevo(nombre);
  Llenar(*v, {QStringLiteral("RP"), titulo}, Filas(3, 2));
  v->Preparar_Presentacion();
  EXPECT_EQ(v->grdListado()->ColWidth(1), 1777);
}

// Checks the arithmetic that compares the grid with the paper, then the fitting that button 9
// switches on and off. Widths are in twips in the grid and in centimetres in the viewer's results.
TEST_F(ListadoFijo, PrintedWidthAndFittingToThePaper) {
  Hay_Impresora = true;
  reportes_prueba::Impresora_Registrada impresora(10489);  // 18.50 cm
  auto v = Nuevo(QStringLiteral("Ancho"));
  Llenar(*v, {QStringLiteral("A"), QStringLiteral("B")}, Filas(3, 2));
  v->Preparar_Presentacion();
  FlexGrid* g = v->grdListado();
  g->setColWidth(0, 5669);  // 10 cm
  g->setColWidth(1, 3969);  // 7 cm
  // The column widths were set directly on the grid, so the printed width has to be worked out
  // again before it is read.
  v->Calcular_Ancho_Impresion(false);
  // 5669 + 3969 = 9638 twips, about 17.00 cm; times 1.134545 that is a little over 19.28, and the
  // result is cut to two decimals, not rounded.
  EXPECT_FLOAT_EQ(v->Ancho_Listado(), 19.28f);
  EXPECT_FLOAT_EQ(v->Ancho_Imprimible(), 18.5f);
  // Fitting is offered because 19.28 cm is more than the 18.5 cm of paper.
  EXPECT_TRUE(v->Boton(9)->isEnabled());
  // Either decimal sign is accepted, since it may follow the system's regional settings.
  EXPECT_TRUE(v->lblAncho()->text().contains(QStringLiteral("Ancho listado: 19,28")) ||
              v->lblAncho()->text().contains(QStringLiteral("Ancho listado: 19.28")));

  v->Barra_Herramientas_ButtonClick(9);
  EXPECT_TRUE(v->Ajustar_Grilla());
  EXPECT_TRUE(v->Boton(9)->isChecked());
  // 0.2 cm of the paper is kept free, and the printed width enters uncut: 18.3 divided by about
  // 19.29 gives 0.9488. With the cut 19.28 it would be 0.9492, outside the tolerance below.
  const double factor = (18.5 - 0.2) / (9638 / kCm * 1.134545);
  EXPECT_NEAR(factor, 0.9488, 0.0001);
  // Each width is scaled from its original value and rounded to a whole twip, giving about 5379
  // and 3766.
  EXPECT_EQ(g->ColWidth(0), vb::CLng(factor * 5669));
  EXPECT_EQ(g->ColWidth(1), vb::CLng(factor * 3969));
  EXPECT_EQ(Contar(QStringLiteral("SELECT Ajustar_Grilla_A_Hoja FROM ListadosFijosOrigen WHERE Nombre_Listado = ?"),
                   {QStringLiteral("Ancho")}),
            1);

  v->Barra_Herramientas_ButtonClick(9);  // off again: the widths come back
  EXPECT_EQ(g->ColWidth(0), 5669);
  EXPECT_EQ(g->ColWidth(1), 3969);
  EXPECT_EQ(Contar(QStringLiteral("SELECT Ajustar_Grilla_A_Hoja FROM ListadosFijosOrigen")), 0);

  // 15 cm: narrower than the paper.
  g->setColWidth(0, 5669);
  // 5669 + 2835 = 8504 twips, about 15.00 cm; times 1.134545 and cut to two decimals that is 17.01
  // cm. This is under 18.5, so there is nothing to fit and button 9 goes off.
  g->setColWidth(1, 2835);
  v->Calcular_Ancho_Impresion(false);
  EXPECT_FLOAT_EQ(v->Ancho_Listado(), 17.01f);
  EXPECT_FALSE(v->Boton(9)->isEnabled());
}

// Button 8 fits text to its column by making the font of single cells smaller, leaving the column
// widths alone. The second press has to bring back the size the cells had before.
TEST_F(ListadoFijo, TextFittingShrinksAndRestoresTheCellFonts) {
  auto v = Nuevo(QStringLiteral("Texto"));
  Llenar(*v, {QStringLiteral("A"), QStringLiteral("B")},
         {{QStringLiteral("corto"), QStringLiteral("un texto bastante largo para su columna")}});
  FlexGrid* g = v->grdListado();
  // The size is set before the presentation, so 10 points is what the viewer takes as the normal
  // size.
  g->setFontSize(10);
  v->Preparar_Presentacion();
  // 1500 twips are about 2.6 cm, too narrow for the long text at 10 points.
  g->setColWidth(1, 1500);
  v->Barra_Herramientas_ButtonClick(8);
  EXPECT_TRUE(v->Ajustar_Texto());
  EXPECT_TRUE(v->Boton(8)->isChecked());
  EXPECT_LT(g->CellData(1, 1).font.pointSizeF(), 10);
  // A text that already fits keeps its size: the shrinking goes cell by cell, not over the whole
  // grid.
  EXPECT_EQ(g->CellData(1, 0).font.pointSizeF(), 10);
  v->Barra_Herramientas_ButtonClick(8);
  EXPECT_FALSE(v->Boton(8)->isChecked());
  EXPECT_EQ(g->CellData(1, 1).font.pointSizeF(), 10);
  EXPECT_EQ(Contar(QStringLiteral("SELECT Ajustar_Texto_A_Columna FROM ListadosFijosOrigen")), 0);
}

// The same print button is pressed twice with different answers. Cancel must leave the printer and
// the options untouched; Yes must fit the columns, print, and store the option as if button 9 had
// been pressed.
TEST_F(ListadoFijo, PrintingAReportWiderThanThePaperAsksFirst) {
  Hay_Impresora = true;
  reportes_prueba::Impresora_Registrada impresora(10489);
  auto v = Nuevo(QStringLiteral("Ancho"));
  Llenar(*v, {QStringLiteral("A"), QStringLiteral("B")}, Filas(3, 2));
  v->Preparar_Presentacion();
  v->grdListado()->setColWidth(0, 5669);
  v->grdListado()->setColWidth(1, 3969);
  // The question depends on the computed width, so it is brought up to date after the columns are
  // widened to 19.28 cm against 18.5 cm of paper.
  v->Calcular_Ancho_Impresion(false);
  {
    ScriptedDialogs dialogos;
    dialogos.Expect(DialogKind::MessageBox, QStringLiteral("par de anteojos"), vb::vbCancel);
    v->Barra_Herramientas_ButtonClick(1);
  }
  // No text at all reached the printer after Cancel.
  EXPECT_TRUE(impresora->Textos().isEmpty());
  EXPECT_FALSE(v->Boton(9)->isChecked());
  {
    ScriptedDialogs dialogos;
    dialogos.Expect(DialogKind::MessageBox, QStringLiteral("¿desea autoajustar el amcho de las columnas?"),
                    vb::vbYes);
    v->Barra_Herramientas_ButtonClick(1);
  }
  EXPECT_FALSE(impresora->Textos().isEmpty());
  EXPECT_TRUE(v->Boton(9)->isChecked());
  // Accepting the question also stores the fitting, so the report opens fitted the next time.
  EXPECT_EQ(Contar(QStringLiteral("SELECT Ajustar_Grilla_A_Hoja FROM ListadosFijosOrigen")), 1);
  EXPECT_EQ(frmAux::Instancia().EscalaImpresión, 0);
}

// A report far wider than the paper, printed with its grid fitted to the
// paper: every value reads back whole from the PDF (identifications that
// differ only in their last digit, dates), in smaller letters where its
// column became too narrow.
TEST_F(ListadoFijo, AWideReportPrintedFittedToThePaperCutsNoValue) {
  Hay_Impresora = true;
  testing_support::TempFolder carpeta;
  const QString ruta = carpeta.file(QStringLiteral("vacas.pdf"));
  Impresion::Fijar_Printer(Impresion::Impresora::PDF(ruta));
  // Takes the PDF printer away on leaving the test, also when the ASSERT below returns early. It
  // is declared after the folder and therefore destroyed before it, so no printer is left pointing
  // into a deleted folder.
  struct Sin_Impresora {
    ~Sin_Impresora() { Impresion::Fijar_Printer(nullptr); }
  } sin_impresora;
  QStringList titulos{QStringLiteral("RP")};
  for (int c = 1; c < 36; ++c) titulos << QStringLiteral("Fecha%1").arg(c);
  QList<QStringList> filas;
  QStringList valores;
  // Two-digit identifications, three of which differ only in the last digit: a value cut by one
  // character would read the same as its neighbour.
  const QStringList rps{"25", "31", "32", "35"};
  for (int r = 0; r < rps.size(); ++r) {
    QStringList fila{rps[r]};
    // The day comes from the column and the month from the row: column 1 of the first row is
    // 02/01/21. Days start over after 28 columns, so column 28 gives 01 and column 29 gives 02
    // again.
    for (int c = 1; c < 36; ++c)
      fila << QStringLiteral("%1/%2/21").arg(c % 28 + 1, 2, 10, QChar(u'0')).arg(r + 1, 2, 10, QChar(u'0'));
    valores << fila;
    filas << fila;
  }
  auto v = Nuevo(QStringLiteral("Vacas (extendido)"));
  Llenar(*v, titulos, filas);
  v->Preparar_Presentacion();
  v->Calcular_Ancho_Impresion(false);
  {
    ScriptedDialogs dialogos;
    dialogos.Expect(DialogKind::MessageBox, QStringLiteral("¿desea autoajustar el amcho de las columnas?"), vb::vbYes);
    v->Barra_Herramientas_ButtonClick(1);
    // Nothing left in the script proves that the question about the width was really asked.
    EXPECT_EQ(dialogos.Remaining(), 0);
  }
  EXPECT_TRUE(v->Boton(9)->isChecked());
  // The printer is let go before the file is read back.
  Impresion::Fijar_Printer(nullptr);
  const QString texto = reportes_prueba::Texto_PDF(ruta);
  // Whole words are compared, so a date that lost its last digit does not count as found.
  const QStringList palabras = texto.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
  // Without this stop, a PDF with no text would be reported once for each value.
  ASSERT_FALSE(palabras.isEmpty()) << "no text in " << ruta.toStdString();
  for (const QString& valor : valores)
    EXPECT_TRUE(palabras.contains(valor)) << valor.toStdString() << " in\n" << texto.toStdString();
}

// Preparar_Impresion hands the viewer's grid and header lines to a print job. With no header lines
// of its own the report prints under its title; once it has some, they take the title's place.
TEST_F(ListadoFijo, PrintJobTakesTheReportsHeaderLines) {
  auto v = Nuevo(QStringLiteral("Vacas_LP"));
  Llenar(*v, {QStringLiteral("RP")}, Filas(2, 1));
  {
    CImpresionGrilla trabajo;
    ASSERT_TRUE(Ventanas_Grilla::Preparar_Impresion(*v, trabajo));
    // The title loses the _LP ending, as the caption does.
    EXPECT_EQ(trabajo.Título, QStringLiteral("Vacas"));
    EXPECT_EQ(trabajo.Encabezado(0)->Texto(), QStringLiteral("Tambo"));
    EXPECT_FALSE(trabajo.NoMostrarTítulo);
  }
  v->Encabezado(0)->setTexto(QStringLiteral("Primera"));
  v->Encabezado(2)->setTexto(QStringLiteral("Tercera"));
  CImpresionGrilla trabajo;
  ASSERT_TRUE(Ventanas_Grilla::Preparar_Impresion(*v, trabajo));
  EXPECT_TRUE(trabajo.NoMostrarTítulo);
  // The job holds the viewer's own header object and, below, its own grid, not copies; the viewer
  // has to stay alive while the job is in use.
  EXPECT_EQ(trabajo.Encabezado(0), v->Encabezado(0));
  EXPECT_EQ(trabajo.Encabezado(1)->Texto(), QString());  // it stops at the first empty line
  EXPECT_EQ(trabajo.Grilla, v->grdListado());
}

// Printing the farm draft also records which cow is on which row. The list read from the grid ends
// at the first blank row, so the dry cows below it are not stored.
TEST_F(ListadoFijo, PrintedFarmDraftStoresTheOrderOfItsCows) {
  Hay_Impresora = true;
  reportes_prueba::Impresora_Registrada impresora(19 * kCm);
  // A row of farm 2 that must outlast the storing of farm 1's order.
  Ejecutar(QStringLiteral("INSERT INTO Borradores_Tambo (N_Entidad, N_Productor, N_Tambo, Fila, RP) "
                          "VALUES (1, 1, 2, 0, 'X9')"));
  QList<QStringList> filas;
  // Cows 101 to 140 on data rows 0 to 39, followed by two blank rows and five dry cows, 901 to
  // 905.
  for (int i = 1; i <= 40; ++i) filas << QStringList{QString::number(100 + i), QString()};
  filas << QStringList{QString(), QString()} << QStringList{QString(), QString()};
  for (int i = 1; i <= 5; ++i) filas << QStringList{QString::number(900 + i), QStringLiteral("seca")};
  // Printed twice: the second run must replace the stored order, not add to it, so 40 rows are
  // expected and not 80.
  for (int vez = 0; vez < 2; ++vez) {
    auto v = Nuevo(QStringLiteral("Borrador de Tambo"));
    Llenar(*v, {QStringLiteral("RP"), QStringLiteral("Litros")}, filas);
    v->Preparar_Presentacion();
    EXPECT_EQ(v->grdListado()->ColWidth(0), 900);
    EXPECT_EQ(v->grdListado()->ColAlignment(0), FlexGrid::flexAlignLeftCenter);
    // No dialog is scripted, because 19 cm of paper leaves the print button nothing to ask.
    ScriptedDialogs ninguno;  // it fits: no question
    v->Barra_Herramientas_ButtonClick(1);
  }
  EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM Borradores_Tambo WHERE N_Tambo = 1")), 40);
  // Fila counts from 0, so 40 cows end at 39, and that row holds the last one, 100 + 40 = 140.
  EXPECT_EQ(Contar(QStringLiteral("SELECT MAX(Fila) FROM Borradores_Tambo WHERE N_Tambo = 1")), 39);
  EXPECT_EQ(Base_Datos.Scalar(QStringLiteral("SELECT RP FROM Borradores_Tambo WHERE N_Tambo = 1 AND Fila = 39"))
                .toString(),
            QStringLiteral("140"));
  EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM Borradores_Tambo WHERE N_Tambo = 2")), 1);
  // Storing the order leaves no entry in Operaciones.
  EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM Operaciones")), 0);
}

// ColumnaOrdenacion holds the column number, with a minus sign for descending: -3 is column 3 from
// the largest down. Column 0 cannot carry a sign, so descending by it is stored as -1000.
TEST_F(ListadoFijo, StoredDescendingOrderOpensSoAndTheFirstClickStoresAscending) {
  Ejecutar(QStringLiteral("INSERT INTO ListadosFijosOrigen (Nombre_Listado, Origen, N_Entidad, N_Productor, "
                          "Nombre_Est, N_Tambo, CualesColFilSeMuestran, ColumnaOrdenacion) "
                          "VALUES ('Orden', 'Tambo', 1, 1, '', 1, ' ', -3)"));
  auto v = Nuevo(QStringLiteral("Orden"));
  v->PermitirOrdenarColumnas = true;
  Llenar(*v, {QStringLiteral("RP"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("Litros")},
         {{QStringLiteral("1"), QString(), QString(), QStringLiteral("5")},
          {QStringLiteral("2"), QString(), QString(), QStringLiteral("12")},
          {QStringLiteral("3"), QString(), QString(), QStringLiteral("7")}});
  v->Preparar_Presentacion();
  FlexGrid* g = v->grdListado();
  // 12, 7, 5 is the order by value; as text, descending, 7 would come first.
  EXPECT_EQ(g->TextMatrix(1, 3), QStringLiteral("12"));
  EXPECT_EQ(g->TextMatrix(3, 3), QStringLiteral("5"));
  EXPECT_TRUE(v->Orden_Descendente());

  v->Form_Activate();
  // A point 10 twips inside the column and 10 below the top edge falls on its heading, which is
  // where a click sorts.
  const float x = static_cast<float>(g->ColPos(3) + 10);
  v->grdListado_MouseDown(1, 0, x, 10);
  // A click on the column that already orders the list turns the direction round, here from
  // descending to ascending.
  EXPECT_FALSE(v->Orden_Descendente());
  EXPECT_EQ(g->TextMatrix(1, 3), QStringLiteral("5"));
  EXPECT_EQ(Contar(QStringLiteral("SELECT ColumnaOrdenacion FROM ListadosFijosOrigen")), 3);
  EXPECT_TRUE(v->stbMensaje()->currentMessage().endsWith(QStringLiteral("Listado ordenado por Litros")));
  EXPECT_EQ(v->Encabezado(0)->Texto(), QStringLiteral("Orden (ordenado por Litros)"));

  v->grdListado_MouseDown(1, 0, static_cast<float>(g->ColPos(0) + 10), 10);  // RP, then descending by it
  v->grdListado_MouseDown(1, 0, static_cast<float>(g->ColPos(0) + 10), 10);
  EXPECT_EQ(Contar(QStringLiteral("SELECT ColumnaOrdenacion FROM ListadosFijosOrigen")), -1000);
  EXPECT_EQ(g->TextMatrix(1, 0), QStringLiteral("3"));
}

// Three unusable settings at once: a text as the order column, a width of 1e12, which no 32-bit
// integer can hold, and an alignment of 50 where the tools store 2, 5 or 8. The report has to open
// with its defaults.
TEST_F(ListadoFijo, ADamagedSavedLayoutIsIgnoredAndTheDefaultsTaken) {
  if (testing_support::En_Servidor())
    GTEST_SKIP() << "un servidor no guarda un texto en una columna de números";
  Ejecutar(QStringLiteral("INSERT INTO ListadosFijosOrigen (Nombre_Listado, Origen, N_Entidad, N_Productor, "
                          "Nombre_Est, N_Tambo, CualesColFilSeMuestran, ColumnaOrdenacion) "
                          "VALUES ('Roto', 'Tambo', 1, 1, '', 1, ' ', 'abc')"));
  Ejecutar(QStringLiteral("INSERT INTO ListadoFijoColumnasOrigen (Nombre_Listado, Origen, N_Entidad, N_Productor, "
                          "Nombre_Est, N_Tambo, Id_Columna, Ancho) VALUES ('Roto', 'Tambo', 1, 1, '', 1, 'B', 1e12)"));
  Ejecutar(QStringLiteral("INSERT INTO ListadoFijoColumnas (Nombre_Listado, Id_Columna, Alineacion) "
                          "VALUES ('Roto', 'B', 50)"));
  auto v = Nuevo(QStringLiteral("Roto"));
  v->PermitirOrdenarColumnas = true;
  Llenar(*v, {QStringLiteral("RP"), QStringLiteral("B")},
         {{QStringLiteral("2"), QStringLiteral("x")}, {QStringLiteral("1"), QStringLiteral("y")}});
  v->Preparar_Presentacion();
  FlexGrid* g = v->grdListado();
  // The rows keep the order in which they were filled, 2 before 1.
  EXPECT_EQ(g->TextMatrix(1, 0), QStringLiteral("2"));  // no order
  EXPECT_FALSE(v->Orden_Descendente());
  EXPECT_EQ(g->ColAlignment(1), FlexGrid::flexAlignCenterCenter);
  // The bound only rules out the stored width; the default one depends on the font.
  EXPECT_LT(g->ColWidth(1), 100000);
}

// Identifications made of digits sort by number and come before those with letters: 9, 10, A10. As
// plain text, 10 would come before 9.
TEST_F(ListadoFijo, IdentificationsAndDatesOrderByValue) {
  auto v = Nuevo(QStringLiteral("Claves"));
  v->PermitirOrdenarColumnas = true;
  Llenar(*v, {QStringLiteral("RP"), QStringLiteral("Fecha")},
         {{QStringLiteral("A10"), QStringLiteral("05/03/2023")},
          {QStringLiteral("10"), QString()},
          {QStringLiteral("9"), QStringLiteral("01/12/2022")}});
  v->Preparar_Presentacion();
  FlexGrid* g = v->grdListado();
  // Ordenar_Por_Columna works on the grid's current column, so that has to be chosen first.
  g->setCol(0);
  v->Ordenar_Por_Columna();
  EXPECT_EQ(g->TextMatrix(1, 0), QStringLiteral("9"));
  EXPECT_EQ(g->TextMatrix(2, 0), QStringLiteral("10"));
  EXPECT_EQ(g->TextMatrix(3, 0), QStringLiteral("A10"));
  g->setCol(1);
  v->Ordenar_Por_Columna();
  // The row without a date comes first, ahead of the oldest date.
  EXPECT_EQ(g->TextMatrix(1, 1), QString());
  EXPECT_EQ(g->TextMatrix(2, 1), QStringLiteral("01/12/2022"));
}

// The adjustment mode compares the widths at its end with those at its start. Nothing changed
// means nothing stored, and a width under 90 twips is raised to 90 so the column cannot vanish.
TEST_F(ListadoFijo, WidthAdjustmentStoresOnlyChangedWidthsAndAtLeast90) {
  auto v = Nuevo(QStringLiteral("Anchos"));
  Llenar(*v, {QStringLiteral("RP"), QStringLiteral("B"), QStringLiteral("C")}, Filas(3, 3));
  v->Preparar_Presentacion();
  FlexGrid* g = v->grdListado();
  v->Barra_Herramientas_ButtonClick(7);
  EXPECT_TRUE(v->Ajustando_Columnas());
  // The mode adds one column at the right edge, 3 + 1 = 4, and takes it away when it ends; code
  // that counts columns in between has to allow for it.
  EXPECT_EQ(g->Cols(), 4);
  EXPECT_FALSE(v->Boton(1)->isEnabled());
  EXPECT_TRUE(v->Boton(3)->isEnabled());
  v->Barra_Herramientas_ButtonClick(7);
  EXPECT_EQ(g->Cols(), 3);
  EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM ListadoFijoColumnasOrigen")), 0);

  v->Barra_Herramientas_ButtonClick(7);
  g->setColWidth(2, 40);
  v->grdListado_Click();  // a click on a cell ends the mode too
  EXPECT_FALSE(v->Ajustando_Columnas());
  // 40 was set; both the grid and the stored row show 90.
  EXPECT_EQ(g->ColWidth(2), 90);
  EXPECT_EQ(Contar(QStringLiteral("SELECT Ancho FROM ListadoFijoColumnasOrigen WHERE Id_Columna = 'C'")), 90);
  EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM ListadoFijoColumnasOrigen")), 1);
}

// Closing the window counts as ending the mode: the changed width is stored and the added column
// removed. The viewer must outlive its closing, since its grid is read afterwards.
TEST_F(ListadoFijo, ClosingDuringTheWidthAdjustmentStoresTheWidths) {
  auto v = Nuevo(QStringLiteral("Cerrar"));
  Llenar(*v, {QStringLiteral("RP"), QStringLiteral("B")}, Filas(3, 2));
  v->Preparar_Presentacion();
  v->Barra_Herramientas_ButtonClick(7);
  v->grdListado()->setColWidth(1, 1234);
  v->close();
  EXPECT_EQ(Contar(QStringLiteral("SELECT Ancho FROM ListadoFijoColumnasOrigen WHERE Id_Columna = 'B'")), 1234);
  EXPECT_EQ(v->grdListado()->Cols(), 2);
}

// The search finds part of a text whatever its case, here "bri" in Brisa, and lays a label with
// the cell's text over the grid.
TEST_F(ListadoFijo, SearchHighlightsTheFoundCell) {
  auto v = Nuevo(QStringLiteral("Buscar"));
  Llenar(*v, {QStringLiteral("RP"), QStringLiteral("Nombre")},
         {{QStringLiteral("1"), QStringLiteral("Aurora")}, {QStringLiteral("2"), QStringLiteral("Brisa")}});
  v->Preparar_Presentacion();
  {
    ScriptedDialogs dialogos;
    dialogos.Expect(DialogKind::InputBox, QStringLiteral("Ingrese el texto a buscar"), vb::vbOK, QStringLiteral("bri"));
    v->Form_KeyDown(118);  // F7
  }
  // The window was never shown, so isVisible would be false in both cases; isHidden tells whether
  // the mark itself was switched on.
  EXPECT_FALSE(v->picResalte()->isHidden());
  EXPECT_EQ(v->lblResalte()->text(), QStringLiteral("Brisa"));
  {
    ScriptedDialogs dialogos;
    // Answers are used up in order: first the text to look for, then the notice that it was not
    // found.
    dialogos.Answer(vb::vbOK, QStringLiteral("zzz"));
    dialogos.Expect(DialogKind::MessageBox, QStringLiteral("No se encontró el texto"), vb::vbOK);
    v->Barra_Herramientas_ButtonClick(3);
  }
  EXPECT_TRUE(v->picResalte()->isHidden());
}

// With PersonalizarFilas the choice is about rows, not columns. Underlined cells mark section
// titles, which are not offered themselves: a title and the blank row after its section go when
// the section has no row left.
TEST_F(ListadoFijo, RowsSwitchedOffTakeTheirSectionTitleAndBlankRow) {
  auto v = Nuevo(QStringLiteral("Filas"));
  v->PersonalizarFilas = true;
  const QStringList etiquetas{QStringLiteral("Sección A"), QStringLiteral("a1"), QStringLiteral("a2"), QString(),
                              QStringLiteral("Sección B"), QStringLiteral("b1"), QStringLiteral("b2"), QString(),
                              QStringLiteral("Sección C"), QStringLiteral("c1")};
  QList<QStringList> filas;
  for (const QString& e : etiquetas) filas << QStringList{e, QStringLiteral("1")};
  Llenar(*v, {QString(), QStringLiteral("Valor")}, filas);
  FlexGrid* g = v->grdListado();
  // Grid rows 1, 5 and 9 are the three section titles; they have to be underlined before the
  // presentation.
  for (int r : {1, 5, 9}) {
    g->setRow(r);
    g->setCol(0);
    g->setCellFontUnderline(true);
  }
  v->Preparar_Presentacion();
  const auto oferta = v->Ofrecer_Columnas_Filas();
  // Ten rows less three titles and two blanks leave a1, a2, b1, b2 and c1.
  EXPECT_EQ(oferta.items.size(), 5);
  v->Aceptar_Columnas_Filas({true, true, false, false, true});
  // One character per grid row, 0 only for b1 and b2. Title B and its blank row are still stored
  // as 1: that they are hidden is worked out when the choice is applied.
  EXPECT_EQ(Base_Datos.Scalar(QStringLiteral("SELECT CualesColFilSeMuestran FROM ListadosFijosOrigen")).toString(),
            QStringLiteral("1111100111"));
  const bool vistas[] = {true, true, true, true, false, false, false, false, true, true};
  for (int r = 1; r <= 10; ++r) EXPECT_EQ(g->RowHeight(r) > 0, vistas[r - 1]) << r;
}

// The alignment tools exclude one another and hold other buttons back while one is armed. Pressing
// the armed tool again cancels it, pressing another changes over, and aligning a column ends it.
TEST_F(ListadoFijo, AlignmentToolsStoreAndGiveTheButtonsBack) {
  auto v = Nuevo(QStringLiteral("Alinear"));
  Llenar(*v, {QStringLiteral("RP"), QStringLiteral("B"), QStringLiteral("C")}, Filas(3, 3));
  v->Preparar_Presentacion();
  EXPECT_EQ(v->Boton(12)->toolTip(), QStringLiteral("Ordenar columna al centro"));
  // The print button's state is remembered, so it can be checked that the tool restores it instead
  // of simply enabling it.
  const bool imprimir = v->Boton(1)->isEnabled();
  v->Barra_Herramientas_ButtonClick(12);
  v->Barra_Herramientas_ButtonClick(12);  // twice: cancelled
  EXPECT_EQ(v->Modo_Alineacion(), 0);
  EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM ListadoFijoColumnas")), 0);

  v->Barra_Herramientas_ButtonClick(11);
  v->Barra_Herramientas_ButtonClick(13);  // switched to the right tool
  EXPECT_FALSE(v->Boton(7)->isEnabled());
  EXPECT_EQ(v->grdListado()->toolTip(), QStringLiteral("Haga click sobre la columna que desea alinear a la derecha"));
  v->Alinear_Columna(2);
  EXPECT_EQ(v->grdListado()->ColAlignment(2), FlexGrid::flexAlignRightCenter);
  EXPECT_EQ(Contar(QStringLiteral("SELECT Alineacion FROM ListadoFijoColumnas WHERE Id_Columna = 'C'")), 8);
  EXPECT_TRUE(v->Boton(7)->isEnabled());
  EXPECT_EQ(v->Boton(1)->isEnabled(), imprimir);
  EXPECT_FALSE(v->Boton(13)->isChecked());
}

// With blocks of three columns, a column's position is its number modulo 3. Aligning column 4,
// position 1, therefore aligns 1, 4 and 7, and a width is repeated in the same way.
TEST_F(ListadoFijo, BlockLayoutAlignsThePositionInEveryBlock) {
  auto v = Nuevo(QStringLiteral("Bloques"));
  v->NumeroDeColumnasDistintas = 3;
  v->ColumnasVariables = true;
  Llenar(*v, QStringList(9, QStringLiteral("M")), Filas(3, 9));
  v->Preparar_Presentacion();
  FlexGrid* g = v->grdListado();
  for (int c = 3; c < 9; ++c) EXPECT_EQ(g->ColWidth(c), g->ColWidth(c % 3)) << c;
  v->Barra_Herramientas_ButtonClick(11);
  v->Alinear_Columna(4);
  for (int c : {1, 4, 7}) EXPECT_EQ(g->ColAlignment(c), FlexGrid::flexAlignLeftCenter) << c;
  // Three rows, one for each aligned column, though the headings read the same.
  EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM ListadoFijoColumnas WHERE Alineacion = 2")), 3);

  // Dragging a column in the adjustment mode repeats the width in its blocks.
  v->Barra_Herramientas_ButtonClick(7);
  g->setColWidth(1, 2222);
  // Called by hand in place of waiting for the timer that follows the dragging.
  v->TimerAjusteColumnas_Timer();
  EXPECT_EQ(g->ColWidth(4), 2222);
  EXPECT_EQ(g->ColWidth(7), 2222);
  EXPECT_NE(g->ColWidth(9), 2222);  // the added column
  v->Barra_Herramientas_ButtonClick(7);
}

// Two fixed rows in blocks call for a small cover over each border between blocks.
TEST_F(ListadoFijo, TwoHeadingRowsInBlocksGetACoverPerBlockBorder) {
  auto v = Nuevo(QStringLiteral("Meses"));
  v->NumeroDeColumnasDistintas = 2;
  v->ColumnasVariables = true;
  Llenar(*v, QStringList(9, QStringLiteral("Mes")), Filas(4, 9));
  // Llenar sets a single heading row, so the second is added after it and before the presentation
  // counts them.
  v->grdListado()->setFixedRows(2);
  v->Preparar_Presentacion();
  v->Form_Activate();
  ASSERT_EQ(v->picTapaColumna().size(), 5u);  // 9 / 2 - 1 = 3.5: covers 1 to 4
  EXPECT_NE(v->picTapaColumna()[4]->findChild<QFrame*>(QStringLiteral("Line3")), nullptr);
  v->Barra_Herramientas_ButtonClick(7);
  // Cover 0 is not tied to a border: it shows during the width adjustment only.
  EXPECT_FALSE(v->picTapaColumna()[0]->isHidden());
  v->Barra_Herramientas_ButtonClick(7);
  EXPECT_TRUE(v->picTapaColumna()[0]->isHidden());
}

// The first column is not offered and stays visible. Ticks and stored characters therefore begin
// at grid column 1, and a hidden column is one of width 0.
TEST_F(ListadoFijo, VisibleColumnsAcceptedAreStoredAndApplied) {
  auto v = Nuevo(QStringLiteral("Visibles"));
  Llenar(*v, {QStringLiteral("RP"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D")}, Filas(3, 4));
  v->Preparar_Presentacion();
  const auto oferta = v->Ofrecer_Columnas_Filas();
  EXPECT_EQ(oferta.items, (QStringList{QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D")}));
  v->Aceptar_Columnas_Filas({true, false, true});
  EXPECT_EQ(v->grdListado()->ColWidth(2), 0);
  EXPECT_GT(v->grdListado()->ColWidth(3), 0);
  EXPECT_EQ(Base_Datos.Scalar(QStringLiteral("SELECT CualesColFilSeMuestran FROM ListadosFijosOrigen")).toString(),
            QStringLiteral("101"));
  // The command's dialog offers the columns with their ticks; ticking C
  // again and accepting shows it and stores the choice.
  QTimer::singleShot(0, [] {
    // Button 5 holds the program in a modal dialog, so this has to be queued before the press; it
    // runs inside the dialog's own event loop.
    auto* d = qobject_cast<frmLF_Conf_Col_Fil*>(QApplication::activeModalWidget());
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->windowTitle(), QStringLiteral("Configuración columnas"));
    ASSERT_EQ(d->lstColumnas->count(), 3);
    EXPECT_EQ(d->Marcas(), (std::vector<bool>{true, false, true}));
    // Item 1 is C, grid column 2.
    d->lstColumnas->item(1)->setCheckState(Qt::Checked);
    d->cmdAceptarDato_Click();
  });
  v->Barra_Herramientas_ButtonClick(5);
  EXPECT_GT(v->grdListado()->ColWidth(2), 0);
  EXPECT_EQ(Base_Datos.Scalar(QStringLiteral("SELECT CualesColFilSeMuestran FROM ListadosFijosOrigen")).toString(),
            QStringLiteral("111"));
}

// A block width of 0 could not serve as a divisor for a column's position, so it is treated like
// -1: widths follow each column's own text, and aligning one column leaves the other alone.
TEST_F(ListadoFijo, ZeroBlockWidthCountsAsAnOrdinaryGrid) {
  auto v = Nuevo(QStringLiteral("Cero"));
  v->NumeroDeColumnasDistintas = 0;
  Llenar(*v, {QStringLiteral("RP"), QStringLiteral("Una columna ancha")}, Filas(2, 2));
  v->Preparar_Presentacion();
  EXPECT_GT(v->grdListado()->ColWidth(1), v->grdListado()->ColWidth(0));
  v->Barra_Herramientas_ButtonClick(11);
  v->Alinear_Columna(1);
  EXPECT_EQ(v->grdListado()->ColAlignment(1), FlexGrid::flexAlignLeftCenter);
  EXPECT_NE(v->grdListado()->ColAlignment(0), FlexGrid::flexAlignLeftCenter);
}

// A second connection holds the database while the viewer wants to store an option. The failure is
// shown once, the option still works on the screen, and the next press, with the database free,
// stores it.
TEST_F(ListadoFijo, BusySettingsWriteIsReportedAndTheReportStaysUp) {
  auto v = Nuevo(QStringLiteral("Ocupado"));
  Llenar(*v, {QStringLiteral("RP"), QStringLiteral("B")}, Filas(2, 2));
  v->Preparar_Presentacion();
  dao::Workspace& espacio = dao::DefaultWorkspace();
  const int espera = espacio.BusyTimeout();
  // The short wait is in force just while the second connection is opened; the former one is then
  // put back.
  espacio.SetBusyTimeout(20);
  dao::Database otra = Conexion();
  espacio.SetBusyTimeout(espera);
  testing_support::Tomar_Base(otra);
  {
    ScriptedDialogs dialogos;
    dialogos.Answer(vb::vbOK);
    v->Barra_Herramientas_ButtonClick(8);
    EXPECT_EQ(dialogos.Seen().size(), 1u);
  }
  testing_support::Soltar_Base(otra);
  EXPECT_TRUE(v->Ajustar_Texto());
  // The option is on in the viewer, yet no row was written.
  EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM ListadosFijosOrigen")), 0);
  v->Barra_Herramientas_ButtonClick(8);  // free again: stored
  EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM ListadosFijosOrigen")), 1);
}

TEST_F(ListadoFijo, PresentationShowsModallyUntilClosed) {
  auto v = Nuevo(QStringLiteral("Modal"));
  Llenar(*v, {QStringLiteral("RP"), QStringLiteral("B")}, Filas(2, 2));
  bool visto = false;
  // Queued beforehand, because PresentarListado does not return until the window is closed; the
  // handler itself closes it.
  QTimer::singleShot(0, v.get(), [&] {
    visto = v->isVisible() && v->grdListado()->isVisible();
    v->Toolbar2_ButtonClick();
  });
  v->PresentarListado();
  EXPECT_TRUE(visto);
  EXPECT_FALSE(v->isVisible());
}

// Shows a filled viewer for a look at the screen (run by hand).
TEST_F(ListadoFijo, DISABLED_Show) {
  Hay_Impresora = true;
  reportes_prueba::Impresora_Registrada impresora(18 * kCm);
  auto v = Nuevo(QStringLiteral("Vacas en ordeñe"));
  v->PermitirOrdenarColumnas = true;
  v->Lineas << 2;
  QList<QStringList> filas;
  for (int i = 0; i < 30; ++i)
    filas << QStringList{QString::number(100 + i), QStringLiteral("12/03/2023"), QString::number(20 + i % 7),
                         QStringLiteral("Lactancia %1").arg(i % 4 + 1), QString::number(3.5 + i % 3)};
  Llenar(*v, {QStringLiteral("RP"), QStringLiteral("Último parto"), QStringLiteral("Litros"),
              QStringLiteral("Lactancia"), QStringLiteral("Grasa %")},
         filas);
  v->stbMensaje()->showMessage(QStringLiteral("30 animales"));
  // The handler takes twips, so the button's position in pixels is converted, with 5 pixels added
  // to land inside it.
  QTimer::singleShot(100, v.get(), [&] { v->Barra_Herramientas_MouseMove(
                                             static_cast<float>(platform::PixelsToTwipsX(
                                                 v->Barra_Herramientas()->widgetForAction(v->Boton(9))->x() + 5))); });
  QTimer::singleShot(4000, v.get(), [&] { v->Barra_Herramientas_ButtonClick(7); });
  // Closes the window after a minute, so a forgotten run still ends.
  QTimer::singleShot(60000, v.get(), [&] { v->close(); });
  v->PresentarListado();
}

}  // namespace
