/*
 * Checks the printing of grids, lists and texts by looking at what reaches the printer. Most tests
 * install a printer that records its strokes, run a print routine and search the strokes for
 * texts, places, pages and fonts; others write a PDF and read it back with the poppler tools. The
 * installed printer and the printing flag are shared by the whole program, so a test that installs
 * a printer takes it out again at its end. Where the system has no printer, scripted dialogs stand
 * for the user, and have to be in place before the print begins.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <QTreeWidget>
#include <numeric>

#include "common/platform/vb_error.h"
#include "corvanel/base/configuracion.h"
#include "corvanel/shared/CImpresionGrilla.h"
#include "corvanel/shared/Impresion.h"
#include "corvanel/shared/frmImprimiendo.h"
#include "reportes_prueba.h"
#include "test_support.h"

using Impresion::Impresora;
using reportes_prueba::Impresora_Registrada;

namespace {

using Trazo = Impresora::Trazo;

// Adds the comparison itself, which counts as 1 for a stroke of the wanted kind and 0 otherwise.
int Cuenta(const Impresora& p, Trazo::Tipo tipo) {
  int n = 0;
  for (const Trazo& t : p.Trazos()) n += t.tipo == tipo;
  return n;
}

// Finds the first text stroke that equals `texto` from end to end, blanks included, so " 1 " finds
// a page number and not a cell that contains a 1. Null when there is none. The pointer leads into
// the printer's own strokes.
const Trazo* Texto(const Impresora& p, const QString& texto) {
  for (const Trazo& t : p.Trazos())
    if (t.tipo == Trazo::Texto && t.texto == texto) return &t;
  return nullptr;
}

// A print job of `filas` rows of 300 twips (one fixed) whose table starts
// between 2700 and 3000 twips on a page whose rows may reach 15000: the
// first page holds rows 1 to 39.
struct Trabajo_Paginado {
  // The print job keeps a plain pointer to this grid, so both live in one object and the grid
  // lasts as long as the job.
  std::unique_ptr<controls::FlexGrid> grilla;
  CImpresionGrilla trabajo;
  Trabajo_Paginado(int filas) : grilla(reportes_prueba::Grilla(filas, 2)) {
    for (int r = 0; r < filas; ++r) grilla->setRowHeight(r, 300);
    // A recording printer of its own measures the letters, because the height of Arial 12 depends
    // on the fonts installed. Two line heights are taken off 2550 so that the table starts in the
    // same band on any machine. From there to 15000 fit 40 rows of 300 twips: the fixed one and 39
    // others.
    auto medida = Impresora::Registro();
    medida->setFontName(QStringLiteral("Arial"));
    medida->setFontSize(12);
    trabajo.NoMostrarTítulo = true;
    trabajo.Encabezado(0)->setTexto(QStringLiteral("Encabezado"));
    trabajo.Encabezado(0)->setY(static_cast<qint32>(2550 - 2 * medida->TextHeight(QStringLiteral("A"))));
    trabajo.Grilla = grilla.get();
  }
};

}  // namespace

TEST(CImpresionGrilla, HeaderLinesAreCreatedOnReadingAndShared) {
  CImpresionGrilla t;
  auto cinco = t.Encabezado(5);
  EXPECT_EQ(cinco->Texto(), QString());
  EXPECT_EQ(cinco->X(), -1);
  EXPECT_EQ(cinco->Y(), -1);
  EXPECT_EQ(cinco->FontName(), QStringLiteral("Arial"));
  EXPECT_EQ(cinco->FontSize(), 12);
  EXPECT_FALSE(cinco->FontBold() || cinco->FontItalic() || cinco->FontUnderline());
  cinco->setTexto(QStringLiteral("x"));
  EXPECT_EQ(t.Encabezado(5), cinco);
  EXPECT_EQ(t.Encabezado(5)->Texto(), QStringLiteral("x"));

  // The job holds the very object it was given, not a copy, and so a text set after the handover
  // still arrives. A negative index is error 9.
  auto propia = std::make_shared<cIEncabezadImpresionGrilla>();
  t.setEncabezado(0, propia);
  propia->setTexto(QStringLiteral("cambiada"));
  EXPECT_EQ(t.Encabezado(0)->Texto(), QStringLiteral("cambiada"));
  EXPECT_EQ(testing_support::ErrorOf([&] { t.Encabezado(-1); }), 9);
}

TEST(Planificar_Grilla, PagesOfAGrid) {
  struct Caso {
    int filas;
    double limite, arriba;
    qint32 alto;
    bool numerada;
    std::vector<std::pair<int, int>> paginas;
  };
  // 40 rows of 300 from 3000 end at exactly 3000 + 12000 = 15000, which stays on one page but is
  // already numbered; 20 rows end at 9000 and are not. Of 100 rows the first page takes 39, the
  // second 45, since it starts higher up, and the last the remaining 15. A page gets at least one
  // row even where none fits, or the plan would not advance. With just the fixed row the page is 1
  // to 0, an empty range.
  const Caso casos[] = {
      {20, 15000, 3000, 300, false, {{1, 19}}},
      {40, 15000, 3000, 300, true, {{1, 39}}},             // exactly fills page 1
      {41, 15000, 3000, 300, true, {{1, 39}, {40, 40}}},
      {100, 15000, 3000, 300, true, {{1, 39}, {40, 84}, {85, 99}}},
      {5, 15000, 16000, 300, true, {{1, 1}, {2, 4}}},      // heading taller than the page
      {5, 15000, 3000, 9000, true, {{1, 1}, {2, 2}, {3, 3}, {4, 4}}},  // rows taller than half a page
      {1, 15000, 3000, 300, false, {{1, 0}}},              // only the fixed row
  };
  for (const Caso& c : casos) {
    const auto plan = Impresion::Planificar_Grilla(c.filas, 1, c.limite, c.arriba, c.alto);
    EXPECT_EQ(plan.numerada, c.numerada) << c.filas;
    std::vector<std::pair<int, int>> paginas;
    for (const auto& p : plan.paginas) paginas.emplace_back(p.primera, p.ultima);
    EXPECT_EQ(paginas, c.paginas) << c.filas << " " << c.alto;
  }
}

TEST(Alto_Paginado, RowOneOrTwoAndNeverZero) {
  auto g = reportes_prueba::Grilla(4, 2);
  for (int r = 0; r < 4; ++r) g->setRowHeight(r, 240);
  // One height stands for the rows when pages are planned: that of row 1 times the scale, so 240
  // becomes 480 at scale 2.
  EXPECT_EQ(Impresion::Alto_Paginado(*g, 1.0), 240);
  EXPECT_EQ(Impresion::Alto_Paginado(*g, 2.0), 480);
  // A row 1 of 40 twips is passed over for row 2, and if both are hidden the first row that shows
  // is used. A grid of one row has neither and gets 1, because a height of 0 would say nothing
  // about how many rows a page holds.
  g->setRowHeight(1, 40);
  EXPECT_EQ(Impresion::Alto_Paginado(*g, 1.0), 240);  // row 2's
  g->setRowHeight(1, 0);
  g->setRowHeight(2, 0);
  EXPECT_EQ(Impresion::Alto_Paginado(*g, 1.0), 240);  // the first row that shows
  auto sola = reportes_prueba::Grilla(1, 1);
  EXPECT_EQ(Impresion::Alto_Paginado(*sola, 1.0), 1);
}

TEST(Imprimir_Grilla, AGridThatExactlyFillsPageOneIsNumberedOne) {
  // 40 rows fill the page to its last twip and 41 need a second one. Both get the number 1, but
  // the page break and the number 2 belong to 41 alone, and row 39 is on page 1 either way.
  for (const int filas : {40, 41}) {
    Impresora_Registrada p(11520, 15100, 16800);  // rows down to 15000
    Trabajo_Paginado t(filas);
    Impresion::Imprimir_Grilla(t.trabajo);
    EXPECT_NE(Texto(*p, QStringLiteral(" 1 ")), nullptr) << filas;
    EXPECT_EQ(Cuenta(*p, Trazo::Pagina_Nueva), filas == 40 ? 0 : 1);
    EXPECT_EQ(Texto(*p, QStringLiteral(" 2 ")) != nullptr, filas == 41);
    ASSERT_NE(Texto(*p, QStringLiteral("39.0")), nullptr);
    EXPECT_EQ(Texto(*p, QStringLiteral("39.0"))->pagina, 1);
    EXPECT_EQ(Cuenta(*p, Trazo::Fin), 1);
  }
}

TEST(Imprimir_Grilla, TitleBlockAndHeaderLines) {
  // Clock and date pattern are fixed because today's date is printed in the heading.
  testing_support::FixedClock reloj(vb::DateSerial(2024, 3, 5));
  testing_support::FixedShortDatePattern patron(QStringLiteral("dd/MM/yyyy"));
  Impresora_Registrada p;
  auto g = reportes_prueba::Grilla(3, 2);
  CImpresionGrilla t;
  t.Título = QStringLiteral("Animales");
  t.Encabezado(0)->setTexto(QStringLiteral("Tambo: Uno"));
  t.Encabezado(2)->setTexto(QStringLiteral("no se imprime"));
  t.Grilla = g.get();
  Impresion::Imprimir_Grilla(t);
  const QStringList textos = p->Textos();
  ASSERT_GE(textos.size(), 3);
  // This is the order of drawing, not of place: the date comes first although it stands at 1600,
  // below the title at 1000.
  EXPECT_EQ(textos.mid(0, 3), (QStringList{QStringLiteral("Fecha: 05/03/2024"), QStringLiteral("Animales"),
                                           QStringLiteral("Tambo: Uno")}));
  EXPECT_FALSE(textos.contains(QStringLiteral("no se imprime")));
  EXPECT_EQ(Texto(*p, QStringLiteral("Fecha: 05/03/2024"))->y1, 1600);
  const Trazo* titulo = Texto(*p, QStringLiteral("Animales"));
  EXPECT_EQ(titulo->y1, 1000);
  EXPECT_TRUE(titulo->fuente.underline());
  // The header line's own place was left at -1, so the routine chooses 1000.
  EXPECT_EQ(Texto(*p, QStringLiteral("Tambo: Uno"))->x1, 1000);
  EXPECT_FALSE(textos.contains(QStringLiteral(" 1 ")));  // fits with room to spare
  EXPECT_FALSE(Imprimiendo);
}

TEST(Imprimir_Grilla, CellsHiddenMergedColouredAndAligned) {
  Impresora_Registrada p;
  auto g = reportes_prueba::Grilla(4, 4);
  g->setColWidth(3, 0);                         // hidden column
  g->setRowHeight(2, 0);                        // hidden row
  // Columns merge cells of equal text that follow each other. Row 2 is hidden but its "2.1" still
  // separates rows 1 and 3, so both print their "1.1"; comparing just the rows that show would
  // merge them.
  g->setTextMatrix(3, 1, QStringLiteral("1.1"));  // equal to the cell above the hidden row
  g->setMergeCol(1, true);
  g->setColAlignment(2, 7);
  // The cell properties act on the cell that Row and Col point at, so the cell is chosen before
  // each one is set.
  g->setRow(1);
  g->setCol(2);
  g->setCellBackColor(0xFFFFFF);
  g->setRow(3);
  g->setCol(2);
  g->setCellAlignment(6);
  // The print moves through the cells as well. The current cell is left at 1, 0 here so that the
  // end of the test can tell whether the print put it back.
  g->setRow(1);
  g->setCol(0);
  const bool visible = g->Visible();
  CImpresionGrilla t;
  t.NoMostrarTítulo = true;
  t.Grilla = g.get();
  Impresion::Imprimir_Grilla(t);
  const QStringList textos = p->Textos();
  EXPECT_FALSE(textos.contains(QStringLiteral("0.3")));
  EXPECT_FALSE(textos.contains(QStringLiteral("2.0")));
  EXPECT_TRUE(textos.contains(QStringLiteral("1.1")));
  EXPECT_EQ(textos.count(QStringLiteral("1.1")), 2);  // a different text stands between them
  // Right (7) is flush with the cell's right edge less 120 twips; 6 centres.
  const Trazo* derecha = Texto(*p, QStringLiteral("1.2"));
  const Trazo* centrada = Texto(*p, QStringLiteral("3.2"));
  ASSERT_TRUE(derecha && centrada);
  // Columns 2 of rows 1 and 3 have the same width and texts of about the same length, so the one
  // set to the right has to start further right than the centred one.
  EXPECT_GT(derecha->x1, centrada->x1);
  // The white cell gets no fill; the others the grid's background.
  int llenas = 0;
  for (const Trazo& tr : p->Trazos()) llenas += tr.tipo == Trazo::Caja_Llena && tr.color == 0xFFFFFF;
  EXPECT_EQ(llenas, 0);
  EXPECT_EQ(g->Row(), 1);
  EXPECT_EQ(g->Col(), 0);
  EXPECT_EQ(g->Visible(), visible);
}

// A value whose column is too narrow for it prints whole in smaller
// letters; one that fits keeps the grid's size.
TEST(Imprimir_Grilla, AValueTooWideForItsColumnPrintsWholeInSmallerLetters) {
  Impresora_Registrada p;
  auto g = reportes_prueba::Grilla(3, 3);
  // 400 twips are little more than a quarter of an inch, too narrow for a date at the grid's size,
  // while 3000 leave "Holstein" plenty of room.
  g->setColWidth(1, 400);
  g->setColWidth(2, 3000);
  g->setTextMatrix(1, 1, QStringLiteral("08/03/2021"));
  g->setTextMatrix(1, 2, QStringLiteral("Holstein"));
  g->setTextMatrix(2, 1, QStringLiteral("25"));
  CImpresionGrilla t;
  t.NoMostrarTítulo = true;
  t.Grilla = g.get();
  Impresion::Imprimir_Grilla(t);
  const Trazo* fecha = Texto(*p, QStringLiteral("08/03/2021"));
  const Trazo* raza = Texto(*p, QStringLiteral("Holstein"));
  ASSERT_TRUE(fecha && raza) << p->Textos().join(u'|').toStdString();
  EXPECT_LT(fecha->fuente.pointSizeF(), raza->fuente.pointSizeF());
  // The tolerance allows for the size the printer's font ends up with when it is not exactly the
  // one asked for.
  EXPECT_NEAR(raza->fuente.pointSizeF(), g->FontSize(), 0.6);
  // Inside its column.
  p->setFontName(fecha->fuente.family());
  // The recording printer now serves as a ruler: set to the font the date was printed in, it gives
  // the date's width, which added to its start has to end before the text of the next column.
  p->setFontSize(fecha->fuente.pointSizeF());
  EXPECT_LT(fecha->x1 + p->Ancho_Pixeles(fecha->texto) * p->TwipsPerPixelX(), raza->x1);
}

// A grid whose letters were fitted to its columns prints each cell at the
// size its fitting gave it (headings included), times the scale: cells of
// one column at different sizes stay so. One whose fitted size is still a
// little too wide for the printed room (the screen's room is wider) takes
// smaller letters alone.
TEST(Imprimir_Grilla, AFittedGridPrintsEachCellAtItsOwnSize) {
  auto g = reportes_prueba::Grilla(5, 2);
  const QString largo = QStringLiteral("Establecimiento La Esperanza");
  struct Celda {
    int fila;
    QString texto;
    double tamano;
  };
  // The sizes differ within one column, so a routine that printed the whole column at a single
  // size would fail on at least one row.
  const std::vector<Celda> celdas{{0, QStringLiteral("Nombre del tambo"), 9},
                                  {1, QStringLiteral("Uno"), 12},
                                  {2, QStringLiteral("Las Acacias"), 11},
                                  {3, largo, 10},
                                  {4, QStringLiteral("El Ombú"), 12}};
  for (const double escala : {1.0, 0.5}) {
    SCOPED_TRACE(escala);
    // Created before the widths are set, because the same printer measures the longest text and
    // then prints it.
    Impresora_Registrada p;
    // The column gives the longest value a little less room than it takes
    // at its size: as a fitting on the screen leaves it.
    p->setFontName(g->FontName());
    // The longest value's cell has size 10, so it is measured at 10 times the scale, as it will be
    // printed.
    p->setFontSize(10 * escala);
    // The print multiplies column widths by the scale, so the wanted width is divided by it. A
    // text of 3000 twips at scale 0.5 gives (3000 + 70) / 0.5 = 6140 in the grid and 3070 again on
    // paper, 30 short of the text plus 100.
    g->setColWidth(1, static_cast<int>((p->Ancho_Pixeles(largo) * p->TwipsPerPixelX() + 100 - 30) / escala));
    for (const Celda& c : celdas) {
      g->setTextMatrix(c.fila, 1, c.texto);
      g->setRow(c.fila);
      g->setCol(1);
      g->setCellFontSize(c.tamano);
    }
    CImpresionGrilla t;
    t.NoMostrarTítulo = true;
    t.Grilla = g.get();
    Impresion::Imprimir_Grilla(t, escala);
    for (const Celda& c : celdas) {
      const Trazo* impreso = Texto(*p, c.texto);
      ASSERT_TRUE(impreso) << c.texto.toStdString() << " in " << p->Textos().join(u'|').toStdString();
      // At scale 0.5 a cell of 12 points has to print at exactly 6, while the longest, at 10, has
      // to come out below 5. Shrinking it must not touch its neighbours.
      if (c.texto == largo)
        EXPECT_LT(impreso->fuente.pointSizeF(), c.tamano * escala);
      else
        EXPECT_DOUBLE_EQ(impreso->fuente.pointSizeF(), c.tamano * escala) << c.texto.toStdString();
    }
  }
}

TEST(Imprimir_Grilla, MergedDownCellsStayBlankOnTheNextPage) {
  Impresora_Registrada p(11520, 15100, 16800);
  Trabajo_Paginado t(45);
  // Rows 1 to 44 hold one text and merge into a single cell that runs over the page end after row
  // 39. The text is drawn once, at its top, and is not repeated on the second page.
  for (int r = 1; r < 45; ++r) t.grilla->setTextMatrix(r, 1, QStringLiteral("igual"));
  t.grilla->setMergeCol(1, true);
  Impresion::Imprimir_Grilla(t.trabajo);
  int igual = 0;
  for (const Trazo& tr : p->Trazos()) igual += tr.tipo == Trazo::Texto && tr.texto == QStringLiteral("igual");
  EXPECT_EQ(igual, 1);
}

namespace {

// A printer that fails on its first stroke.
class Impresora_Rota final : public Impresora {
 public:
  // The last argument is false where the recording printer is built by a function of its own; the
  // sizes are the ones Impresora_Registrada uses unless told otherwise.
  Impresora_Rota() : Impresora(&imagen_, 11520, 15120, 15840, false) {}

 protected:
  // Asking for the painter is what fails, with error 482, so the print breaks off in the middle of
  // its work, after it has begun to change the grid and the flag.
  QPainter* Pintor() override { throw vb::RuntimeError(482, QStringLiteral("Printer error")); }
  void Pagina_Siguiente() override {}
  void Terminar() override {}

 private:
  QImage imagen_{8, 8, QImage::Format_ARGB32};
};

}  // namespace

TEST(Imprimir_Grilla, APrinterErrorEndsThePrintAndPutsEverythingBack) {
  Impresion::Fijar_Printer(std::make_unique<Impresora_Rota>());
  auto g = reportes_prueba::Grilla(3, 3);
  // A current cell away from the corner shows whether the grid is put back after a failure and not
  // just after a print that went well.
  g->setRow(2);
  g->setCol(1);
  const bool visible = g->Visible();
  CImpresionGrilla t;
  t.Título = QStringLiteral("x");
  t.Grilla = g.get();
  // The routine deals with the printer's error itself: nothing reaches the caller, and the flag is
  // down again, or the next print would seem to be still running.
  EXPECT_NO_THROW(Impresion::Imprimir_Grilla(t));
  EXPECT_EQ(g->Visible(), visible);
  EXPECT_EQ(g->Row(), 2);
  EXPECT_EQ(g->Col(), 1);
  EXPECT_FALSE(Imprimiendo);
  // Takes the failing printer out so that no later test prints on it.
  Impresion::Fijar_Printer(nullptr);
}

TEST(Imprimir_Grilla, APdfReadsBackItsTexts) {
  testing_support::TempFolder carpeta;
  const QString ruta = carpeta.file(QStringLiteral("grilla.pdf"));
  Impresion::Fijar_Printer(Impresora::PDF(ruta));
  auto g = reportes_prueba::Grilla(3, 3);
  g->setColWidth(1, 2000);
  g->setTextMatrix(1, 1, QStringLiteral("Holstein"));
  CImpresionGrilla t;
  t.Título = QStringLiteral("Listado de prueba");
  t.Grilla = g.get();
  Impresion::Imprimir_Grilla(t);
  // The printer is taken out before the file is read, so the reader does not meet one that is
  // still being written.
  Impresion::Fijar_Printer(nullptr);
  QProcess pdf;
  pdf.start(QStringLiteral("pdftotext"), {ruta, QStringLiteral("-")});
  ASSERT_TRUE(pdf.waitForFinished(30000));
  const QString texto = QString::fromUtf8(pdf.readAllStandardOutput());
  EXPECT_TRUE(texto.contains(QStringLiteral("Listado de prueba"))) << texto.toStdString();
  EXPECT_TRUE(texto.contains(QStringLiteral("Holstein")));
  // The last cell of the grid: finding it shows that the print ran to its end.
  EXPECT_TRUE(texto.contains(QStringLiteral("2.2")));
}

namespace {

// Watches the window a print of several pages runs behind: the pages it
// reported, with the text it showed for each.
class Progreso_Impresion : public QObject {
 public:
  // The window is created inside the print routine, where a test cannot get at it. A filter on the
  // application sees the events of its objects and so meets the window when it is shown.
  Progreso_Impresion() { qApp->installEventFilter(this); }
  ~Progreso_Impresion() override { qApp->removeEventFilter(this); }
  std::vector<int> paginas;
  QStringList textos;
  int total = 0;
  // A guarded pointer turns null when the window is destroyed, which is how a test tells that it
  // is gone.
  QPointer<frmImprimiendo> ventana;

 protected:
  bool eventFilter(QObject* objeto, QEvent* evento) override {
    auto* v = evento->type() == QEvent::Show ? qobject_cast<frmImprimiendo*>(objeto) : nullptr;
    // A second Show of the same window would connect again and record its pages twice, so a window
    // already held is left alone.
    if (v && !ventana) {
      ventana = v;
      connect(v, &frmImprimiendo::Pagina_Impresa, this, [this, v](int pagina, int de) {
        paginas.push_back(pagina);
        total = de;
        // The label is read while the signal is being handled, when it still shows the text for
        // this page.
        textos << v->lblTexto()->text();
      });
    }
    // False lets the event go on to its object; the watcher only looks.
    return false;
  }
};

// Reads the page count out of pdfinfo's "Pages:" line. It gives -1 when the program does not
// finish or has no such line, which the check for more than one page then catches.
int Paginas_PDF(const QString& ruta) {
  QProcess pdf;
  pdf.start(QStringLiteral("pdfinfo"), {ruta});
  if (!pdf.waitForFinished(30000)) return -1;
  const QString info = QString::fromUtf8(pdf.readAllStandardOutput());
  const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info);
  return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// The window reported pages 1 to `paginas`, each with its text, and was
// gone once the print returned.
void Comprobar_Progreso(const Progreso_Impresion& progreso, int paginas) {
  // The window appears for prints of several pages. With one page, or -1, the comparisons below
  // would mean nothing, and -1 would ask for an enormous vector.
  ASSERT_GT(paginas, 1);
  std::vector<int> esperadas(static_cast<size_t>(paginas));
  // Fills in 1, 2, 3 and so on, so a page that was skipped, repeated or out of order makes the
  // comparison fail.
  std::iota(esperadas.begin(), esperadas.end(), 1);
  EXPECT_EQ(progreso.paginas, esperadas);
  EXPECT_EQ(progreso.total, paginas);
  ASSERT_FALSE(progreso.textos.isEmpty());
  EXPECT_EQ(progreso.textos.first(), QStringLiteral("Imprimiendo página 1 de %1").arg(paginas));
  // One argument fills both places marked %1: for 4 pages the text is "Imprimiendo página 4 de 4".
  EXPECT_EQ(progreso.textos.last(), QStringLiteral("Imprimiendo página %1 de %1").arg(paginas));
  // Null would also be the answer for a window that was not shown, but the pages compared above
  // came from its signal.
  EXPECT_TRUE(progreso.ventana.isNull());
}

}  // namespace

TEST(Imprimir_Grilla, APrintOfSeveralPagesReportsEveryPageAndClosesItsWindow) {
  testing_support::TempFolder carpeta;
  const QString ruta = carpeta.file(QStringLiteral("largo.pdf"));
  Impresion::Fijar_Printer(Impresora::PDF(ruta));
  auto g = reportes_prueba::Grilla(300, 3);
  CImpresionGrilla t;
  t.Título = QStringLiteral("Listado largo");
  t.Grilla = g.get();
  // The watcher has to exist before the print starts, as the window comes and goes within that one
  // call.
  Progreso_Impresion progreso;
  Impresion::Imprimir_Grilla(t);
  Impresion::Fijar_Printer(nullptr);

  // The PDF's own page count is the yardstick, so the reported pages are compared with what was
  // really written and not with a number worked out from font sizes.
  Comprobar_Progreso(progreso, Paginas_PDF(ruta));
  EXPECT_FALSE(Imprimiendo);
}

namespace {

// The tree owns the items added to it. Their names are numbered from 0, so the last of 120 is
// "Toro 119".
std::unique_ptr<QTreeWidget> Lista(int items) {
  auto l = std::make_unique<QTreeWidget>();
  l->setColumnCount(2);
  l->setHeaderLabels({QStringLiteral("Nombre"), QStringLiteral("Código")});
  l->header()->resizeSection(0, 200);
  l->header()->resizeSection(1, 100);
  for (int i = 0; i < items; ++i)
    l->addTopLevelItem(new QTreeWidgetItem({QStringLiteral("Toro %1").arg(i), QString::number(i)}));
  return l;
}

}  // namespace

TEST(Imprimir_Lista, AnEmptyListPrintsItsHeaderRowOnOnePage) {
  Impresora_Registrada p;
  auto l = Lista(0);
  Impresion::Datos_Impresion_Lista datos;
  datos.Titulo = QStringLiteral("Lista de toros");
  datos.Lista = l.get();
  Impresion::Imprimir_Lista(datos);
  const QStringList textos = p->Textos();
  EXPECT_TRUE(textos.contains(QStringLiteral("Nombre")));
  EXPECT_TRUE(textos.contains(QStringLiteral("Lista de toros")));
  EXPECT_FALSE(textos.contains(QStringLiteral(" 1 ")));
  EXPECT_EQ(Cuenta(*p, Trazo::Pagina_Nueva), 0);
  // With no items the band behind the headings is the single filled box.
  EXPECT_EQ(Cuenta(*p, Trazo::Caja_Llena), 1);  // the grey header band
}

TEST(Imprimir_Lista, LongListsRunOverNumberedPages) {
  Impresora_Registrada p;
  auto l = Lista(120);
  Impresion::Datos_Impresion_Lista datos;
  datos.Lista = l.get();
  Impresion::Imprimir_Lista(datos);
  // A page break stands between two pages, so there is one page more than breaks.
  const int paginas = Cuenta(*p, Trazo::Pagina_Nueva) + 1;
  EXPECT_GE(paginas, 2);
  EXPECT_NE(Texto(*p, QStringLiteral(" %1 ").arg(paginas)), nullptr);
  // The headings come back at the top of each page, once per page, and the last item shows that
  // the list was not cut short.
  EXPECT_EQ(p->Textos().count(QStringLiteral("Nombre")), paginas);
  EXPECT_NE(Texto(*p, QStringLiteral("Toro 119")), nullptr);
}

TEST(Imprimir_Lista, APrintOfSeveralPagesReportsEveryPageAndClosesItsWindow) {
  testing_support::TempFolder carpeta;
  const QString ruta = carpeta.file(QStringLiteral("lista.pdf"));
  Impresion::Fijar_Printer(Impresora::PDF(ruta));
  auto l = Lista(300);
  Impresion::Datos_Impresion_Lista datos;
  datos.Titulo = QStringLiteral("Lista larga");
  datos.Lista = l.get();
  Progreso_Impresion progreso;
  Impresion::Imprimir_Lista(datos);
  Impresion::Fijar_Printer(nullptr);
  Comprobar_Progreso(progreso, Paginas_PDF(ruta));
}

TEST(Imprimir_Lista, APrintOfOnePageShowsNoProgressWindow) {
  Impresora_Registrada p;
  auto l = Lista(3);
  Impresion::Datos_Impresion_Lista datos;
  datos.Lista = l.get();
  // Watches a print that is expected to show nothing: with no window there is no signal, and both
  // the pages and the pointer stay empty.
  Progreso_Impresion progreso;
  Impresion::Imprimir_Lista(datos);
  EXPECT_EQ(Cuenta(*p, Trazo::Pagina_Nueva), 0);
  EXPECT_TRUE(progreso.paginas.empty());
  EXPECT_TRUE(progreso.ventana.isNull());
}

TEST(Imprimir_Texto, WrapsWordsBetweenTheMarginsAndStampsThePage) {
  Impresora_Registrada p(4000, 15120, 15840);
  p->setFontName(QStringLiteral("Arial"));
  p->setFontSize(12);
  // The pen starts at 1000 but the left margin passed below is 800, so the first word stands where
  // the pen is and a wrapped one can be told apart by its x.
  p->setCurrentX(1000);
  p->setCurrentY(1000);
  const double ancho_a = p->TextWidth(QStringLiteral("aaaa"));
  Impresion::Imprimir_Texto(QStringLiteral("aaaa bbbb cccc dddd"), 800, false);
  // Each word that does not fit starts a new line at the left margin,
  // without its blank.
  const Trazo* b = Texto(*p, QStringLiteral("bbbb"));
  const Trazo* b_en_linea = Texto(*p, QStringLiteral(" bbbb"));
  ASSERT_TRUE(b || b_en_linea);
  // How wide the words are depends on the installed font, so the wrapping is checked when the
  // second word really passes the right limit of 3500. If both fit, the word is expected on the
  // line together with its blank.
  if (1000 + ancho_a + p->TextWidth(QStringLiteral(" bbbb")) > 3500) {
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->x1, 800);
    EXPECT_GT(b->y1, 1000);
  }
  EXPECT_NE(Texto(*p, QStringLiteral(" 1 ")), nullptr);
  EXPECT_EQ(p->FontSize(), 12);  // the page stamp leaves the font as it was
}

TEST(Imprimir_Texto, StayOnLineThenEndIt) {
  Impresora_Registrada p;
  p->setCurrentX(1000);
  p->setCurrentY(2000);
  p->setFontBold(true);
  // True leaves the pen behind the text, so a bold name and its plain description can share a
  // line. The second call passes false, which moves the pen down for whatever follows.
  Impresion::Imprimir_Texto(QStringLiteral("Campo"), 1000, true);
  p->setFontBold(false);
  Impresion::Imprimir_Texto(QStringLiteral(" descripción"), 1000, false);
  const Trazo* campo = Texto(*p, QStringLiteral("Campo"));
  const Trazo* descripcion = Texto(*p, QStringLiteral(" descripción"));
  ASSERT_TRUE(campo && descripcion);
  EXPECT_EQ(campo->y1, descripcion->y1);
  EXPECT_GT(descripcion->x1, campo->x1);
  EXPECT_GT(p->CurrentY(), 2000);
}

TEST(Imprimir_TextBox, EveryLineOfTheBoxStartsAtX1000) {
  Impresora_Registrada p;
  p->setCurrentY(1500);
  // The line ends of a text box are a carriage return and a line feed; neither may stay in the
  // text, or the exact search for "dos" would fail. The second and third lines start at 1000 and
  // not at the 500 given here.
  Impresion::Imprimir_TextBox(QStringLiteral("uno\r\ndos\r\ntres"), 500, 500);
  const Trazo* uno = Texto(*p, QStringLiteral("uno"));
  const Trazo* dos = Texto(*p, QStringLiteral("dos"));
  const Trazo* tres = Texto(*p, QStringLiteral("tres"));
  ASSERT_TRUE(uno && dos && tres);
  EXPECT_EQ(dos->x1, 1000);
  EXPECT_EQ(tres->x1, 1000);
  EXPECT_LT(uno->y1, dos->y1);
  EXPECT_LT(dos->y1, tres->y1);
}

// Prints a grid with a title, header lines, colours, merged cells and cells
// fitted to their column to the PDF file $CORVANEL_CAPTURA, for a look at
// the page.
TEST(Imprimir_Grilla, DISABLED_ShowAPage) {
  const QString ruta = qEnvironmentVariable("CORVANEL_CAPTURA");
  // The test is disabled, and without a path in the variable it skips itself as well, so running
  // the disabled tests by accident writes no file.
  if (ruta.isEmpty()) GTEST_SKIP();
  Impresion::Fijar_Printer(Impresora::PDF(ruta));
  auto g = reportes_prueba::Grilla(60, 4);
  g->setFontSize(9);
  for (int c = 0; c < 4; ++c) g->setColWidth(c, 1800);
  for (int r = 0; r < 60; ++r) g->setRowHeight(r, 280);
  g->setTextMatrix(0, 0, QStringLiteral("RP"));
  g->setTextMatrix(0, 1, QStringLiteral("Nombre"));
  g->setTextMatrix(0, 2, QStringLiteral("Lactancia"));
  g->setTextMatrix(0, 3, QStringLiteral("Litros"));
  for (int r = 1; r < 60; ++r) {
    g->setTextMatrix(r, 1, QStringLiteral("Vaca número %1").arg(r));
    // Two runs of equal text, rows 1 to 19 and 20 to 59, which the merging further down turns into
    // two tall cells; the second can run over a page end.
    g->setTextMatrix(r, 2, r < 20 ? QStringLiteral("Primera") : QStringLiteral("Segunda"));
    g->setTextMatrix(r, 3, QString::number(r * 7.5, 'f', 1));
  }
  // Letters fitted to their column: each cell at its own size.
  const std::pair<int, QString> largos[] = {{0, QStringLiteral("Nombre de la vaca en el registro")},
                                            {3, QStringLiteral("Vaca número 3 de la Esperanza")},
                                            {7, QStringLiteral("Vaca número 7 de la Esperanza del Sur")}};
  for (const auto& [fila, texto] : largos) {
    g->setTextMatrix(fila, 1, texto);
    g->setRow(fila);
    g->setCol(1);
    // Row 7 has the longest text and gets the smallest letters.
    g->setCellFontSize(fila == 7 ? 6 : 7);
  }
  g->setMergeCol(2, true);
  g->setRow(5);
  g->setCol(1);
  g->setCellBackColor(0x80FFFF);
  g->setCellFontBold(true);
  CImpresionGrilla t;
  t.Título = QStringLiteral("Animales en ordeñe");
  t.Encabezado(0)->setTexto(QStringLiteral("Tambo: La Esperanza"));
  t.Encabezado(1)->setTexto(QStringLiteral("Productor: Juan Pérez"));
  t.Grilla = g.get();
  Impresion::Imprimir_Grilla(t);
  Impresion::Fijar_Printer(nullptr);
}

namespace {

using reportes_prueba::Texto_PDF;

// A grid of one breed, "Holstein", in a 2000-twip column.
std::unique_ptr<controls::FlexGrid> Grilla_Holstein() {
  auto g = reportes_prueba::Grilla(3, 3);
  g->setColWidth(1, 2000);
  g->setTextMatrix(1, 1, QStringLiteral("Holstein"));
  return g;
}

// No printer in the system: the program's printer is a PDF file that the
// print dialog names, proposed under the document's title.
class Sin_Impresora {
 public:
  // The two globals are copied before the body changes them. The printer is then unnamed while the
  // program believes it has one, the state in which a print turns to the dialog for a file.
  Sin_Impresora() : actual_(Impresora_Actual), hay_(Hay_Impresora) {
    Impresora_Actual.clear();
    Hay_Impresora = true;
    Impresion::Fijar_Printer(nullptr);
  }
  ~Sin_Impresora() {
    // The printer goes first, before the members are destroyed, so that a PDF it may hold is given
    // up while the temporary folder still exists.
    Impresion::Fijar_Printer(nullptr);
    Impresora_Actual = actual_;
    Hay_Impresora = hay_;
  }
  // A file of a temporary folder for the PDF output.
  QString Archivo(const QString& nombre) const { return carpeta_.file(nombre); }

 private:
  testing_support::TempFolder carpeta_;
  QString actual_;
  bool hay_;
};

}  // namespace

TEST(Imprimir_Grilla, WithoutAPrinterTheReportEndsAsAReadablePdf) {
  Sin_Impresora sin_impresora;
  const QString ruta = sin_impresora.Archivo(QStringLiteral("rodeo.pdf"));
  auto g = reportes_prueba::Grilla(6, 3);
  g->setColWidth(1, 2000);
  g->setColWidth(2, 2000);
  g->setTextMatrix(0, 1, QStringLiteral("Raza"));
  g->setTextMatrix(0, 2, QStringLiteral("Categoría"));
  const QStringList razas{"Holando", "Jersey", "Pardo", "Normando", "Ayrshire"};
  for (int f = 1; f < 6; ++f) {
    g->setTextMatrix(f, 1, razas[f - 1]);
    g->setTextMatrix(f, 2, QStringLiteral("Vaca %1").arg(f));
  }
  CImpresionGrilla t;
  t.Título = QStringLiteral("Listado del rodeo: vacas/vaquillonas");
  t.Grilla = g.get();
  testing_support::ScriptedDialogs dialogos;
  // The answer's outputFileName plays the user who types another path over the proposed one; the
  // proposal itself is looked up afterwards in what the dialog was shown.
  dialogos.Expect(platform::DialogKind::Print, {}, vb::vbOK, QVariantMap{{QStringLiteral("outputFileName"), ruta}});
  Impresion::Imprimir_Grilla(t);
  ASSERT_EQ(dialogos.Seen().size(), 1u);
  // The proposal: the title, without the signs a file name cannot hold.
  EXPECT_TRUE(dialogos.Seen()[0].details.value(QStringLiteral("outputFileName")).toString().endsWith(
      QStringLiteral("/Listado del rodeo- vacas-vaquillonas.pdf")));
  const QString texto = Texto_PDF(ruta);
  // Just the file's name loses its signs: on the page the title keeps the colon and the slash.
  // Counting to one also rules out a document printed twice.
  EXPECT_EQ(texto.count(QStringLiteral("Listado del rodeo: vacas/vaquillonas")), 1) << texto.toStdString();
  EXPECT_EQ(texto.count(QStringLiteral("Raza")), 1);
  EXPECT_EQ(texto.count(QStringLiteral("Categoría")), 1);
  for (int f = 1; f < 6; ++f) {
    EXPECT_EQ(texto.count(razas[f - 1]), 1) << razas[f - 1].toStdString();
    EXPECT_EQ(texto.count(QStringLiteral("Vaca %1").arg(f)), 1);
  }
}

TEST(Imprimir_Grilla, WithoutAPrinterACancelledDialogPrintsNothingAndTheNextDocumentAsksAgain) {
  Sin_Impresora sin_impresora;
  const QString ruta = sin_impresora.Archivo(QStringLiteral("segundo.pdf"));
  auto g = Grilla_Holstein();
  CImpresionGrilla t;
  t.Título = QStringLiteral("Listado");
  t.Grilla = g.get();
  testing_support::ScriptedDialogs dialogos;
  // The first print is cancelled and the second answered. Cancelling must not be remembered as a
  // choice, so the same job has to ask again, and the script would be left with an answer if it
  // did not.
  dialogos.Expect(platform::DialogKind::Print, {}, vb::vbCancel);
  dialogos.Expect(platform::DialogKind::Print, {}, vb::vbOK, QVariantMap{{QStringLiteral("outputFileName"), ruta}});
  Impresion::Imprimir_Grilla(t);
  EXPECT_FALSE(QFile::exists(ruta));
  Impresion::Imprimir_Grilla(t);
  EXPECT_TRUE(Texto_PDF(ruta).contains(QStringLiteral("Holstein")));
}

// The grid being printed stays shown, as it was, behind the print dialog.
TEST(Imprimir_Grilla, TheGridStaysShownBehindThePrintDialog) {
  Sin_Impresora sin_impresora;
  auto g = Grilla_Holstein();
  g->show();
  // Waits until the window is really on the screen, as otherwise being visible would prove little.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(g.get()));
  CImpresionGrilla t;
  t.Título = QStringLiteral("Listado");
  t.Grilla = g.get();
  bool mostrada = false;
  // A handler of its own, not a script, because the grid has to be looked at while the dialog is
  // open. It cancels, so nothing is printed.
  const platform::DialogHandler anterior = platform::SetDialogHandler([&](const platform::DialogRequest& r) {
    EXPECT_EQ(r.kind, platform::DialogKind::Print);
    mostrada = g->isVisible();
    return platform::DialogAnswer{vb::vbCancel, {}};
  });
  Impresion::Imprimir_Grilla(t);
  // The handler refers to local variables of this test and has to be replaced before they go.
  platform::SetDialogHandler(anterior);
  EXPECT_TRUE(mostrada);
  EXPECT_TRUE(g->isVisible());
  // A grid whose updates were left switched off would be visible but no longer repaint.
  EXPECT_TRUE(g->updatesEnabled());
}

// A file the folder refuses: the message names the folder, the dialog asks
// again proposing the same file, and the second choice is written.
TEST(Imprimir_Grilla, WithoutAPrinterAFolderThatRefusesTheFileIsNamedAndTheUserChoosesAgain) {
  Sin_Impresora sin_impresora;
  const QString ruta = sin_impresora.Archivo(QStringLiteral("bueno.pdf"));
  // The folder "no-existe" is not created, so opening a file in it fails.
  const QString rechazada = sin_impresora.Archivo(QStringLiteral("no-existe/malo.pdf"));
  auto g = Grilla_Holstein();
  CImpresionGrilla t;
  t.Título = QStringLiteral("Listado");
  t.Grilla = g.get();
  testing_support::ScriptedDialogs dialogos;
  dialogos.Expect(platform::DialogKind::Print, {}, vb::vbOK, QVariantMap{{QStringLiteral("outputFileName"), rechazada}});
  // The script fixes the order: dialog, message, dialog. The message has to hold the folder's
  // path, and further down the file's name as well.
  dialogos.Expect(platform::DialogKind::MessageBox, QFileInfo(rechazada).absolutePath(), vb::vbOK);
  dialogos.Expect(platform::DialogKind::Print, {}, vb::vbOK, QVariantMap{{QStringLiteral("outputFileName"), ruta}});
  Impresion::Imprimir_Grilla(t);
  ASSERT_EQ(dialogos.Seen().size(), 3u);
  EXPECT_TRUE(dialogos.Seen()[1].text.contains(QStringLiteral("malo.pdf")));
  // The second dialog starts from the file that was refused, so the user corrects the path and
  // does not type it anew.
  EXPECT_EQ(dialogos.Seen()[2].details.value(QStringLiteral("outputFileName")).toString(), rechazada);
  EXPECT_TRUE(Texto_PDF(ruta).contains(QStringLiteral("Holstein")));
  EXPECT_FALSE(QFile::exists(rechazada));
}

// The documents folder of the account's user folders when it exists; the
// home folder when the account has none.
TEST(Imprimir_Grilla, TheProposedPdfGoesToAFolderThatExists) {
  testing_support::TempFolder documentos;
  const QString dirs = QDir(qEnvironmentVariable("XDG_CONFIG_HOME")).filePath(QStringLiteral("user-dirs.dirs"));
  // The test writes this file and deletes it at the end, so it must not find one that belongs to
  // somebody else.
  ASSERT_FALSE(QFile::exists(dirs));
  struct Borrar {
    QString ruta;
    // Runs however the test is left, a failed assertion included, so later tests do not inherit
    // the folder written here.
    ~Borrar() { QFile::remove(ruta); }
  } borrar{dirs};
  const auto documentos_en = [&](const QString& carpeta) {
    QFile archivo(dirs);
    ASSERT_TRUE(archivo.open(QIODevice::WriteOnly | QIODevice::Truncate));
    archivo.write(QStringLiteral("XDG_DOCUMENTS_DIR=\"%1\"\n").arg(carpeta).toUtf8());
  };
  const struct {
    QString documentos;
    // The first folder exists and is used. The second, "falta", is named in the settings but not
    // on the disk, so the proposal falls back to the home folder.
    QString carpeta;
  } casos[] = {{documentos.path(), documentos.path()},
               {documentos.file(QStringLiteral("falta")), QDir::homePath()}};
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.documentos.toStdString());
    documentos_en(caso.documentos);
    EXPECT_EQ(QFileInfo(Impresion::Archivo_PDF_Propuesto(QStringLiteral("Listado"))).absolutePath(),
              QDir(caso.carpeta).absolutePath());
  }
}

TEST(Imprimir_Grilla, TheProposedPdfIsTheTitleInTheDocumentsFolder) {
  EXPECT_TRUE(Impresion::Archivo_PDF_Propuesto(QStringLiteral("Producción animal 12")).endsWith(
      QStringLiteral("/Producción animal 12.pdf")));
  // A document without a title still needs a name for its file, and gets a fixed one.
  EXPECT_TRUE(Impresion::Archivo_PDF_Propuesto(QString()).endsWith(QStringLiteral("/Corvanelo.pdf")));
  // Each sign that a file name cannot hold becomes a hyphen, so the letters around it stay apart.
  EXPECT_TRUE(Impresion::Archivo_PDF_Propuesto(QStringLiteral("a*b?c")).endsWith(QStringLiteral("/a-b-c.pdf")));
}
