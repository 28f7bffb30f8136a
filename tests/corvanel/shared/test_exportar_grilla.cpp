/*
 * Tests the export of a grid to an .xls spreadsheet, from the bytes written up to the dialogs
 * shown to the user. The writing tests call Escribir_Grilla_Excel directly, where 0 means success,
 * and check its file in two ways: record by record with Registros and De, and as text read back
 * through Celdas_Xlrd. The fixture tests run Exportar_Grilla_Excel against a script of dialogs and
 * answers, and look at the returned path, which is empty when nothing was exported. They share the
 * stored setting that holds the last export folder, so the fixture sets it before each test and
 * deletes it after.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

#include "common/platform/settings_store.h"
#include "corvanel/base/bases.h"
#include "corvanel/base/carpeta_datos.h"
#include "corvanel/shared/ExcelFile.h"
#include "corvanel/shared/exportar_grilla.h"
#include "corvanel/shared/frmAux.h"
#include "reportes_prueba.h"
#include "test_support.h"

using platform::DialogKind;
using reportes_prueba::Celdas_Xlrd;
using reportes_prueba::Hex;
using reportes_prueba::Leer;
using testing_support::ScriptedDialogs;
using testing_support::TempFolder;

namespace {

// Gives every font the same width, so results do not depend on the fonts installed. The test with
// six font sizes passes its own measure instead.
float Sin_Medir(const Fuente&) { return 100; }

// The records of a written file after its header and formats, each as its
// number and data.
std::vector<std::pair<int, QByteArray>> Registros(const QByteArray& b) {
  std::vector<std::pair<int, QByteArray>> registros;
  // A record is a two-byte number, a two-byte length, both low byte first, and then the data. The
  // loop ends when fewer than the four header bytes are left.
  for (qsizetype i = 0; i + 4 <= b.size();) {
    const int numero = static_cast<uchar>(b[i]) | static_cast<uchar>(b[i + 1]) << 8;
    const int largo = static_cast<uchar>(b[i + 2]) | static_cast<uchar>(b[i + 3]) << 8;
    if (numero != 0x09 && numero != 0x1E && numero != 0x1F) registros.emplace_back(numero, b.mid(i + 4, largo));
    // Skipped records must be stepped over too, or the next header would be read from the middle
    // of their data.
    i += 4 + largo;
  }
  return registros;
}

// Keeps the order of the file, so an index into the result is the position in which that kind of
// record was written.
std::vector<QByteArray> De(const std::vector<std::pair<int, QByteArray>>& registros, int numero) {
  std::vector<QByteArray> datos;
  for (const auto& [n, d] : registros)
    if (n == numero) datos.push_back(d);
  return datos;
}

}  // namespace

TEST(Escribir_Grilla_Excel, TitleRowWidthsFontsAndCellsReadBackByXlrd) {
  TempFolder carpeta;
  const QString ruta = carpeta.file(QStringLiteral("grilla.xls"));
  auto g = reportes_prueba::Grilla(3, 3);
  g->setColWidth(0, 1000);
  g->setColWidth(1, 20000);  // wider than a sheet column may be
  g->setColWidth(2, 0);
  g->setTextMatrix(2, 1, QString(300, QLatin1Char('x')) + QStringLiteral("ñ"));
  g->setTextMatrix(1, 1, QString());
  // The current cell is row 1, column 2, and the font size and alignment below apply to it alone.
  // With a title the grid starts at sheet row 2, so this cell is later looked up at sheet row 3.
  g->setRow(1);
  g->setCol(2);
  g->setCellFontSize(10.5f);
  g->setCellAlignment(7);

  ASSERT_EQ(Funciones::Escribir_Grilla_Excel(*g, ruta, QStringLiteral("Título"), Sin_Medir), 0);
  const auto registros = Registros(Leer(ruta));
  const auto anchos = De(registros, 0x24);
  ASSERT_EQ(anchos.size(), 3u);
  // The bytes are first column, last column and a width in 1/256 of a character, low byte first:
  // 00 0B is 0x0B00 = 2816 = 11 × 256.
  EXPECT_EQ(anchos[0], Hex("00 00 00 0B"));  // 1000 twips: 11 characters
  EXPECT_EQ(anchos[1], Hex("01 01 00 7F"));  // at most 127
  EXPECT_EQ(anchos[2], Hex("02 02 00 00"));  // hidden
  const auto fuentes = De(registros, 0x31);
  ASSERT_EQ(fuentes.size(), 3u);  // the grid's font, 10.5 made 10, the title's
  // Font heights are in twentieths of a point: C8 is 200, so 10 points, and the title's F0 is 240,
  // so 12 points.
  EXPECT_EQ(fuentes[1].left(2), Hex("C8 00"));
  EXPECT_EQ(fuentes[2], Hex("F0 00 04 00 05") + QByteArray("Arial"));
  // A text record holds row, column, three attribute bytes, the text length and the text. The top
  // two bits of the second attribute byte are the font index counted from 0: 0x80 gives 2, the
  // third font, and 0x40 gives 1, the second.
  const auto celdas = De(registros, 0x04);
  // The title at row 1, column 2, in the title font (the third) and left.
  EXPECT_EQ(celdas.front(), Hex("00 00 01 00 00 80 01 06") + QByteArray("T\xEDtulo"));
  // The cell with its own alignment 7 (right): code 3; font 2.
  bool visto = false;
  for (const QByteArray& c : celdas)
    if (c.left(4) == Hex("03 00 02 00")) {
      EXPECT_EQ(c.mid(4, 3), Hex("00 40 03"));
      visto = true;
    }
  // Without this check the test would pass when no record matched, because the comparison inside
  // the loop would not run.
  EXPECT_TRUE(visto);

  const QString leido = Celdas_Xlrd(ruta);
  // Each line read back is row,column:text. The title takes row 0 and row 1 stays blank, so grid
  // row 0 appears as row 2. The emptied cell at 3,1 yields no line.
  EXPECT_TRUE(leido.startsWith(QStringLiteral("0,1:Título\n2,0:0.0\n2,1:0.1\n2,2:0.2\n3,0:1.0\n3,2:1.2\n")))
      << leido.toStdString();
  // A text over 255 characters is cut to 255.
  EXPECT_TRUE(leido.contains(QStringLiteral("4,1:") + QString(255, QLatin1Char('x')) + QLatin1Char('\n')));
}

TEST(Escribir_Grilla_Excel, MergedAndInvisibleCells) {
  TempFolder carpeta;
  const QString ruta = carpeta.file(QStringLiteral("m.xls"));
  auto g = reportes_prueba::Grilla(3, 3);
  g->setTextMatrix(1, 1, QStringLiteral("1.0"));  // same as its left neighbour
  g->setTextMatrix(2, 2, QStringLiteral("1.2"));  // same as the cell above
  g->setMergeRow(1, true);
  g->setMergeCol(2, true);
  g->setRow(2);
  g->setCol(0);
  // Text in the same colour as its background cannot be seen in the grid. Such a cell reads back
  // as a single space rather than its text.
  g->setCellForeColor(0x123456);
  g->setCellBackColor(0x123456);
  // Row merging needs merging on; column merging does not.
  ASSERT_EQ(Funciones::Escribir_Grilla_Excel(*g, ruta, QString(), Sin_Medir), 0);
  // Cell 2,2 is gone because its column merges it with the equal cell above, while 1,1 is still
  // written although its row is marked for merging.
  EXPECT_EQ(Celdas_Xlrd(ruta), QStringLiteral("0,0:0.0\n0,1:0.1\n0,2:0.2\n1,0:1.0\n1,1:1.0\n1,2:1.2\n2,0: \n2,1:2.1\n"));
  g->setMergeCells(controls::FlexGrid::flexMergeFree);
  ASSERT_EQ(Funciones::Escribir_Grilla_Excel(*g, ruta, QString(), Sin_Medir), 0);
  // With merging on, 1,1 disappears as well, since it repeats its left neighbour 1,0.
  EXPECT_EQ(Celdas_Xlrd(ruta), QStringLiteral("0,0:0.0\n0,1:0.1\n0,2:0.2\n1,0:1.0\n1,2:1.2\n2,0: \n2,1:2.1\n"));
}

TEST(Escribir_Grilla_Excel, MoreThanFourFontsAreReducedToFour) {
  TempFolder carpeta;
  const QString ruta = carpeta.file(QStringLiteral("f.xls"));
  auto g = reportes_prueba::Grilla(2, 6);
  for (int c = 0; c < 6; ++c) {
    g->setRow(1);
    g->setCol(c);
    // Row 1 gets the sizes 8, 10, 12, 14, 16 and 18, so there are more fonts than the two-bit
    // index of a cell can address.
    g->setCellFontSize(static_cast<float>(8 + 2 * c));
  }
  int medidas = 0;
  ASSERT_EQ(Funciones::Escribir_Grilla_Excel(*g, ruta, QString(), [&](const Fuente& f) {
              // The width grows with the size, so the sizes can be told apart by measure, and the
              // counter shows that the measure was really used.
              ++medidas;
              return static_cast<float>(f.Tamaño * 10);
            }),
            0);
  EXPECT_GE(medidas, 5);
  EXPECT_EQ(De(Registros(Leer(ruta)), 0x31).size(), 4u);
  EXPECT_FALSE(Celdas_Xlrd(ruta).startsWith(QStringLiteral("ERROR")));
}

TEST(Escribir_Grilla_Excel, AFailureKeepsTheOldFile) {
  TempFolder carpeta;
  auto g = reportes_prueba::Grilla(2, 2);
  EXPECT_NE(Funciones::Escribir_Grilla_Excel(*g, QStringLiteral("/no/existe/x.xls"), QString(), Sin_Medir), 0);
  // A name that is taken by a folder cannot be replaced: it stays, and no
  // half-written file is left beside it.
  const QString ocupado = carpeta.file(QStringLiteral("ocupado.xls"));
  ASSERT_TRUE(QDir().mkpath(ocupado + QStringLiteral("/dentro")));
  EXPECT_NE(Funciones::Escribir_Grilla_Excel(*g, ocupado, QString(), Sin_Medir), 0);
  EXPECT_TRUE(QFileInfo(ocupado + QStringLiteral("/dentro")).isDir());
  // Folders are not listed here, so ocupado.xls itself does not count. Hidden files are included
  // so that a leftover with a dot name would be noticed.
  EXPECT_EQ(QDir(carpeta.path()).entryList(QDir::Files | QDir::Hidden).size(), 0);
}

// An empty answer means the grid can be exported, otherwise the answer is a text. 255 columns pass
// and 256 do not.
TEST(Grilla_No_Exportable, TooManyColumnsOrRows) {
  auto g = reportes_prueba::Grilla(2, 2);
  EXPECT_TRUE(Funciones::Grilla_No_Exportable(*g, true).isEmpty());
  g->setCols(256);
  EXPECT_FALSE(Funciones::Grilla_No_Exportable(*g, false).isEmpty());
  // The columns go back to an accepted number so that the row count alone decides. 16383 rows pass
  // with the second argument false and are refused with it true.
  g->setCols(255);
  g->setRows(16383);
  EXPECT_TRUE(Funciones::Grilla_No_Exportable(*g, false).isEmpty());
  EXPECT_FALSE(Funciones::Grilla_No_Exportable(*g, true).isEmpty());
}

// Gives each test a small grid, a temporary folder and that folder stored as the last one exported
// to, so proposed names can be compared with full paths.
class ExportarGrillaTest : public ::testing::Test {
 protected:
  void SetUp() override {
    documentos_ = QDir(carpeta_.path()).filePath(QStringLiteral("Documents"));
    vb::SaveSetting(QStringLiteral("General"), QStringLiteral("Directorio_Archivo_Excel"), carpeta_.path());
  }
  void TearDown() override {
    vb::DeleteSetting(QStringLiteral("General"), QStringLiteral("Directorio_Archivo_Excel"));
  }

  // The file the save dialog proposed, from what it was asked.
  static QString Propuesto(const ScriptedDialogs& d, size_t i = 0) {
    // The index counts all dialogs seen, message boxes included, not just save dialogs.
    return d.Seen().at(i).details.value(QStringLiteral("fileName")).toString();
  }

  reportes_prueba::Casa_Temporal carpeta_;
  QString documentos_;
  std::unique_ptr<controls::FlexGrid> grilla_ = reportes_prueba::Grilla(3, 2);
  // Must stay declared after grilla_, because members are initialised in declaration order and
  // this one reads the grid. Tests compare it afterwards to see that the export left the grid's
  // visibility as it was.
  const bool visible_ = grilla_->Visible();
};

TEST_F(ExportarGrillaTest, TitleNamesTheFileAndTheFolderIsRemembered) {
  TempFolder otra;
  const QString elegido = otra.file(QStringLiteral("Mis datos"));
  QString titulo = QStringLiteral("Lista:  de   animales");
  ScriptedDialogs d;
  d.Expect(DialogKind::SaveFile, {}, vb::vbOK, elegido);
  const QString ruta = Funciones::Exportar_Grilla_Excel(*grilla_, &titulo);
  // The title is changed through the pointer: the colon is gone and the three spaces before
  // "animales" become one. The cleaned text serves both as file name and as the sheet's title.
  EXPECT_EQ(titulo, QStringLiteral("Lista  de animales"));
  EXPECT_EQ(Propuesto(d), carpeta_.file(QStringLiteral("Lista  de animales.xls")));
  // The name was chosen without an extension, so .xls is added.
  EXPECT_EQ(ruta, elegido + QStringLiteral(".xls"));
  EXPECT_TRUE(Celdas_Xlrd(ruta).startsWith(QStringLiteral("0,0:Lista  de animales\n2,0:0.0\n")));  // two columns: title in the first
  // The folder of the chosen file replaces the stored one and becomes the starting point of the
  // next export.
  EXPECT_EQ(vb::GetSetting(QStringLiteral("General"), QStringLiteral("Directorio_Archivo_Excel")), otra.path());
  EXPECT_EQ(grilla_->Visible(), visible_);
}

TEST_F(ExportarGrillaTest, WithoutTitleTheNameIsDatosAndTheDate) {
  testing_support::FixedClock reloj(vb::DateSerial(2024, 3, 5));
  ScriptedDialogs d;
  d.Expect(DialogKind::SaveFile, {}, vb::vbCancel);
  EXPECT_TRUE(Funciones::Exportar_Grilla_Excel(*grilla_).isEmpty());
  // The fixed clock makes the name predictable: 5 March 2024 is written day first with a two-digit
  // year, 05-03-24.
  EXPECT_EQ(Propuesto(d), carpeta_.file(QStringLiteral("Datos - 05-03-24.xls")));
}

TEST_F(ExportarGrillaTest, AMissingFolderGivesWayToTheDocumentsFolder) {
  vb::SaveSetting(QStringLiteral("General"), QStringLiteral("Directorio_Archivo_Excel"),
                  carpeta_.file(QStringLiteral("ya no está")));
  QString titulo = QStringLiteral("T");
  ScriptedDialogs d;
  d.Expect(DialogKind::SaveFile, {}, vb::vbCancel);
  Funciones::Exportar_Grilla_Excel(*grilla_, &titulo);
  EXPECT_EQ(QFileInfo(Propuesto(d)).absolutePath(), QFileInfo(documentos_).absoluteFilePath());
}

TEST_F(ExportarGrillaTest, AnExistingFileIsReplacedOnlyWhenTheUserSaysYes) {
  // The upper-case extension matters: it is accepted as it is, and the path returned further down
  // has no second .xls added.
  const QString existente = carpeta_.file(QStringLiteral("viejo.XLS"));
  QFile f(existente);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("viejo");
  f.close();
  QString titulo = QStringLiteral("T");
  {
    // Answering No brings the save dialog back, while Cancel ends the export with an empty path.
    // Both leave the old contents in place.
    ScriptedDialogs d;
    d.Expect(DialogKind::SaveFile, {}, vb::vbOK, existente)
        .Expect(DialogKind::MessageBox, QStringLiteral("ya existe, ¿desea sobreescribirlo?"), vb::vbNo)
        .Expect(DialogKind::SaveFile, {}, vb::vbOK, existente)
        .Expect(DialogKind::MessageBox, QStringLiteral("ya existe"), vb::vbCancel);
    EXPECT_TRUE(Funciones::Exportar_Grilla_Excel(*grilla_, &titulo).isEmpty());
    // Dialog 0 is the first save dialog, 1 the question and 2 the second save dialog, which
    // proposes the file just refused.
    EXPECT_EQ(Propuesto(d, 2), existente);
  }
  EXPECT_EQ(Leer(existente), QByteArray("viejo"));
  {
    ScriptedDialogs d;
    d.Expect(DialogKind::SaveFile, {}, vb::vbOK, existente)
        .Expect(DialogKind::MessageBox, QStringLiteral("ya existe"), vb::vbYes);
    EXPECT_EQ(Funciones::Exportar_Grilla_Excel(*grilla_, &titulo), existente);
  }
  // The old text has given way to a spreadsheet, which opens with record number 9 and a data
  // length of 4.
  EXPECT_TRUE(Leer(existente).startsWith(Hex("09 00 04 00")));
}

TEST_F(ExportarGrillaTest, AGridTooWideIsRefusedBeforeAnything) {
  grilla_->setCols(300);
  ScriptedDialogs d;
  // The message is the one dialog scripted: the width is checked before a file name is asked for.
  d.Expect(DialogKind::MessageBox, QStringLiteral("más de 255 columnas"), vb::vbOK);
  EXPECT_TRUE(Funciones::Exportar_Grilla_Excel(*grilla_).isEmpty());
}

TEST_F(ExportarGrillaTest, AFailedWriteIsReportedAndNothingIsOffered) {
  const QString ocupado = carpeta_.file(QStringLiteral("ocupado.xls"));
  // A folder with something in it holds the chosen name, so the write fails even after the user
  // agrees to replace it.
  ASSERT_TRUE(QDir().mkpath(ocupado + QStringLiteral("/dentro")));
  QString titulo = QStringLiteral("T");
  ScriptedDialogs d;
  d.Expect(DialogKind::SaveFile, {}, vb::vbOK, ocupado)
      .Expect(DialogKind::MessageBox, QStringLiteral("ya existe"), vb::vbYes)
      .Expect(DialogKind::MessageBox, QStringLiteral("No se pudo guardar el archivo"), vb::vbOK);
  EXPECT_TRUE(Funciones::Exportar_Grilla_Excel(*grilla_, &titulo).isEmpty());
  EXPECT_EQ(grilla_->Visible(), visible_);
}

namespace {

// Slashes and backslashes become hyphens in the proposed name, and dots stay. Thus "../../etc/x"
// gives "..-..-etc-x.xls", a plain name with no folder part, and ".." plus the extension gives
// "...xls".
TEST_F(ExportarGrillaTest, PathSignsInATitleStayInTheProposedFolder) {
  const struct {
    const char* titulo;
    const char* nombre;
  } casos[] = {
      {"Vacas 1/2", "Vacas 1-2.xls"},
      {"../../etc/x", "..-..-etc-x.xls"},
      {"a\\b", "a-b.xls"},
      {"..", "...xls"},
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.titulo);
    QString titulo = QString::fromUtf8(caso.titulo);
    ScriptedDialogs d;
    d.Expect(DialogKind::SaveFile, {}, vb::vbCancel);
    EXPECT_TRUE(Funciones::Exportar_Grilla_Excel(*grilla_, &titulo).isEmpty());
    const QString propuesto = Propuesto(d);
    EXPECT_EQ(propuesto, carpeta_.file(QString::fromUtf8(caso.nombre)));
    EXPECT_EQ(QFileInfo(propuesto).absolutePath(), QFileInfo(carpeta_.path()).absoluteFilePath());
    // The sheet's title row keeps the title as it was written.
    EXPECT_EQ(titulo, QString::fromUtf8(caso.titulo));
  }
}

// The chosen name is a link to a database, so comparing names alone would not reveal the clash.
// The refusal comes without the question about overwriting, and both the database contents and the
// link must remain.
TEST_F(ExportarGrillaTest, ADatabaseInUseIsNeverTheSpreadsheetsFile) {
  const QString anterior = Funciones::Carpeta_Datos();
  // The data folder is shared by the whole program, so it is pointed at the temporary folder here
  // and put back at the end.
  Funciones::Fijar_Carpeta_Datos(carpeta_.path());
  ASSERT_TRUE(QDir().mkpath(Funciones::Carpeta_Bases()));
  for (const QString& base : {Funciones::Ruta_Base_Trabajo(), Funciones::Ruta_Base_Toros()}) {
    SCOPED_TRACE(base.toStdString());
    QFile f(base);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("SQLite format 3");
    f.close();
    const QString enlace = carpeta_.file(QStringLiteral("informe.xls"));
    // The second pass finds the link left by the first, and QFile::link does not replace an
    // existing name. Removing a link leaves its target alone.
    QFile::remove(enlace);
    ASSERT_TRUE(QFile::link(base, enlace));
    QString titulo = QStringLiteral("Informe");
    ScriptedDialogs d;
    d.Expect(DialogKind::SaveFile, {}, vb::vbOK, enlace)
        .Expect(DialogKind::MessageBox, QStringLiteral("es la base de datos en uso"), vb::vbOK);
    EXPECT_TRUE(Funciones::Exportar_Grilla_Excel(*grilla_, &titulo).isEmpty());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("SQLite format 3"));
    f.close();
    EXPECT_TRUE(QFileInfo(enlace).isSymLink());
  }
  Funciones::Fijar_Carpeta_Datos(anterior);
}

}  // namespace
