/*
 * Checks the spreadsheet writer byte by byte against the old binary Excel format, in which a
 * record is a two-byte number, a two-byte length and that many bytes of data, low byte first. The
 * fixture measures what a fresh file begins with, creates the file again, and lets a test look at
 * what its own calls appended. Refused calls have to leave the file as it was, and page breaks
 * wait for the close.
 */
#include <gtest/gtest.h>

#include "corvanel/shared/ExcelFile.h"
#include "reportes_prueba.h"
#include "test_support.h"

using reportes_prueba::Hex;
using reportes_prueba::Leer;

namespace {

// The file header and the table of formats that every file begins with.
qsizetype Largo_Inicio(const QString& ruta) {
  ExcelFile x;
  x.CreateFile(ruta);
  x.CloseFile();
  // Closing adds the four bytes of the end record, 0A 00 00 00, which are taken off to leave the
  // length of the beginning.
  return Leer(ruta).size() - 4;
}

class ExcelFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ruta_ = carpeta_.file(QStringLiteral("libro.xls"));
    // Measured before x_ opens the file, because the measuring writes to the same path; CreateFile
    // then starts it afresh.
    inicio_ = Largo_Inicio(ruta_);
    ASSERT_EQ(x_.CreateFile(ruta_), 0);
  }
  // What the calls since CreateFile wrote.
  QByteArray Agregado() { return Leer(ruta_).mid(inicio_); }

  testing_support::TempFolder carpeta_;
  QString ruta_;
  qsizetype inicio_ = 0;
  ExcelFile x_;
};

}  // namespace

TEST(ExcelFile, AFileWithNoCellsIsTheHeaderTheFormatsAndTheEnd) {
  testing_support::TempFolder carpeta;
  const QString ruta = carpeta.file(QStringLiteral("vacio.xls"));
  ExcelFile x;
  ASSERT_EQ(x.CreateFile(ruta), 0);
  ASSERT_EQ(x.CloseFile(), 0);
  const QByteArray b = Leer(ruta);
  EXPECT_TRUE(b.startsWith(Hex("09 00 04 00 02 00 10 00 1F 00 02 00 17 00 1E 00 08 00 07 47 65 6E 65 72 61 6C")));
  EXPECT_TRUE(b.endsWith(Hex("1E 00 02 00 01 40 0A 00 00 00")));  // format 23 "@", then EOF
  // Format 5, with its quotes and backslashes as they stand.
  EXPECT_TRUE(b.contains(QByteArray("\x17#,##0\\ \"$\";\\-#,##0\\ \"$\"")));
  int formatos = 0;
  // Walks from record to record, starting behind the 8 bytes of the file header. The record 1F 00
  // 02 00 17 00 at 8 has length 2, so the next one starts at 8 + 4 + 2 = 14.
  for (qsizetype i = 8; i + 4 <= b.size();) {
    const int numero = static_cast<uchar>(b[i]) | static_cast<uchar>(b[i + 1]) << 8;
    const int largo = static_cast<uchar>(b[i + 2]) | static_cast<uchar>(b[i + 3]) << 8;
    if (numero == 0x1E) ++formatos;
    i += 4 + largo;
  }
  EXPECT_EQ(formatos, 24);
}

TEST(ExcelFile, CloseWithoutCreateDoesNothing) {
  ExcelFile x;
  EXPECT_EQ(x.CloseFile(), 0);
}

TEST_F(ExcelFileTest, LabelRecordHoldsZeroBasedPlaceAttributesAndText) {
  EXPECT_EQ(x_.WriteValue(2, 0, 1, 0, 1, 1, QStringLiteral("Hola")), 0);
  EXPECT_EQ(Agregado(), Hex("04 00 0C 00 00 00 00 00 00 00 01 04 48 6F 6C 61"));
}

TEST_F(ExcelFileTest, TextsAreWrittenInWindows1252) {
  // Row 2 and column 3 become 1 and 2, font 64 is the 40 in the attributes, and the length 0A is 8
  // fixed bytes plus one byte for each of the two letters.
  EXPECT_EQ(x_.WriteValue(2, 64, 3, 0, 2, 3, QStringLiteral("ñ€")), 0);
  EXPECT_EQ(Agregado(), Hex("04 00 0A 00 01 00 02 00 00 40 03 02 F1 80"));
}

TEST_F(ExcelFileTest, TextLengthLimits) {
  // The text's length has a single byte, so 255 is the longest. The data is then 8 + 255 = 263
  // bytes, 0x0107, written 07 01; one letter more gives error 6 and writes nothing.
  EXPECT_EQ(x_.WriteValue(2, 0, 0, 0, 1, 1, QString(255, QLatin1Char('a'))), 0);
  const QByteArray largo = Agregado();
  EXPECT_EQ(largo.size(), 4 + 263);
  EXPECT_EQ(largo.left(4), Hex("04 00 07 01"));
  EXPECT_EQ(static_cast<uchar>(largo[11]), 255);

  EXPECT_EQ(x_.WriteValue(2, 0, 0, 0, 1, 1, QString(256, QLatin1Char('a'))), 6);
  EXPECT_EQ(Agregado(), largo);  // nothing added

  EXPECT_EQ(x_.WriteValue(2, 0, 0, 0, 1, 1, QString()), 0);
  EXPECT_EQ(Agregado().mid(largo.size()), Hex("04 00 08 00 00 00 00 00 00 00 00 00"));
}

TEST_F(ExcelFileTest, NumbersAndIntegers) {
  // 300 is 0x012C, stored as 2C 01 after seven bytes of place and attributes; 1.5 takes the eight
  // bytes of a double in the same position.
  EXPECT_EQ(x_.WriteValue(0, 0, 0, 0, 1, 2, 300), 0);
  EXPECT_EQ(x_.WriteValue(1, 0, 0, 0, 2, 1, 1.5), 0);
  EXPECT_EQ(Agregado(), Hex("02 00 09 00 00 00 01 00 00 00 00 2C 01 "
                            "03 00 0F 00 01 00 00 00 00 00 00 00 00 00 00 00 00 F8 3F"));
}

TEST_F(ExcelFileTest, ValuesThatDoNotFitAreRefusedBeforeWriting) {
  struct Caso {
    qint32 tipo, fuente, alineacion, oculta, fila, columna;
    QVariant valor;
    int error;
  };
  // Error 6 is a number out of range: 40000 for a signed 16-bit integer, 256 for an attribute
  // byte, row 0 where rows count from 1. Error 13 is a text that is no number. An unknown type, 3,
  // gives no error but writes nothing either.
  const Caso casos[] = {
      {0, 0, 0, 0, 1, 1, 40000, 6},
      {0, 0, 0, 0, 1, 1, QStringLiteral("abc"), 13},
      {1, 0, 0, 0, 1, 1, QStringLiteral("x"), 13},
      {2, 0, 256, 0, 1, 1, QStringLiteral("x"), 6},
      {2, 256, 0, 0, 1, 1, QStringLiteral("x"), 6},
      {2, 0, 0, -1, 1, 1, QStringLiteral("x"), 6},
      {2, 0, 0, 0, 0, 1, QStringLiteral("x"), 6},
      {3, 0, 0, 0, 1, 1, QStringLiteral("x"), 0},
  };
  for (const Caso& c : casos) {
    EXPECT_EQ(x_.WriteValue(c.tipo, c.fuente, c.alineacion, c.oculta, c.fila, c.columna, c.valor), c.error)
        << c.tipo << " " << c.valor.toString().toStdString();
  }
  EXPECT_TRUE(Agregado().isEmpty());
}

TEST_F(ExcelFileTest, PageBreaksAreSortedAndWrittenOnClose) {
  // Given out of order, the breaks come out as a count of 3 and the rows less one: 9, 19 and 29.
  for (const int fila : {30, 10, 20}) EXPECT_EQ(x_.InsertHorizPageBreak(fila), 0);
  EXPECT_TRUE(Agregado().isEmpty());
  ASSERT_EQ(x_.CloseFile(), 0);
  EXPECT_EQ(Agregado(), Hex("1B 00 08 00 03 00 09 00 13 00 1D 00 0A 00 00 00"));
}

TEST_F(ExcelFileTest, SheetRecords) {
  x_.setPrintGridLines(true);
  EXPECT_EQ(x_.SetMargin(ExcelFile::xlsLeftMargin, 0.5), 0);
  // Column 2 is stored as 1, and the width in 256ths of a character: 11 * 256 = 0x0B00. The font's
  // height is in twentieths of a point, 10 * 20 = 200 = C8.
  EXPECT_EQ(x_.SetColumnWidth(2, 2, 11), 0);
  EXPECT_EQ(x_.SetFont(QStringLiteral("Arial"), 10, 5), 0);
  EXPECT_EQ(x_.SetHeader(QStringLiteral("A")), 0);
  EXPECT_EQ(Agregado(), Hex("2B 00 02 00 01 00 "
                            "26 00 08 00 00 00 00 00 00 00 E0 3F "
                            "24 00 04 00 01 01 00 0B "
                            "31 00 0A 00 C8 00 05 00 05 41 72 69 61 6C "
                            "14 00 02 00 01 41"));
}

TEST_F(ExcelFileTest, SheetRecordsOutOfRangeAreRefused) {
  // 127 is the widest column, since 128 * 256 = 32768 no longer fits a signed 16-bit number.
  // Columns run from 1 to 256.
  EXPECT_EQ(x_.SetColumnWidth(1, 1, 128), 6);
  EXPECT_EQ(x_.SetColumnWidth(0, 0, 10), 6);
  EXPECT_EQ(x_.SetColumnWidth(257, 257, 10), 6);
  EXPECT_EQ(x_.SetFont(QString(256, QLatin1Char('a')), 10, 0), 6);
  EXPECT_EQ(x_.SetFooter(QString(256, QLatin1Char('a'))), 6);
  EXPECT_TRUE(Agregado().isEmpty());
}

TEST(ExcelFile, AFileThatCannotBeCreatedGivesAnError) {
  ExcelFile x;
  EXPECT_NE(x.CreateFile(QStringLiteral("/no/existe/libro.xls")), 0);
  EXPECT_NE(x.WriteValue(2, 0, 0, 0, 1, 1, QStringLiteral("a")), 0);
}
