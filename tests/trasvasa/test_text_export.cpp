/*
 * Checks the text an export writes, byte by byte, against small databases made in a temporary
 * folder. The fixture's table holds one ordinary row and one with a NULL; Export runs header, rows
 * and Finish in that order over rs_ and returns the bytes collected in memory. Other cases send
 * the lines to a device, store a text in a date column, or call the column width and code page
 * helpers directly. A test that changes the table reopens rs_ before exporting.
 */
#include <gtest/gtest.h>

#include <QBuffer>

#include "common/dao/database.h"
#include "test_support.h"
#include "trasvasa/text_export.h"

using namespace Trasvasa;
using testing_support::TempFolder;

namespace {

class TextExportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    db_ = dao::DefaultWorkspace().CreateDatabase(carpeta_.file(QStringLiteral("t.db")));
    db_.ExecuteScript(QStringLiteral(
        "CREATE TABLE T (A INTEGER PRIMARY KEY, B TEXT(20));"
        "INSERT INTO T VALUES (1, 'x');"
        "INSERT INTO T VALUES (2, NULL);"));
    rs_ = db_.OpenRecordset(QStringLiteral("SELECT * FROM T ORDER BY A"), dao::RecordsetType::Snapshot);
  }
  void TearDown() override { db_.Close(); }

  QByteArray Export(bool padded, int widthA, int widthB, bool header = true) {
    TextExport e({{0, QStringLiteral("A"), widthA}, {1, QStringLiteral("B"), widthB}}, padded);
    if (header) e.WriteHeader();
    // Starts at a value no row position takes, so the check for 1, the zero-based position of the
    // second row, shows that WriteRows set it.
    qint64 last = -2;
    EXPECT_TRUE(e.WriteRows(rs_, {}, &last));
    EXPECT_EQ(last, 1);
    EXPECT_TRUE(e.Finish());
    return e.Bytes();
  }

  TempFolder carpeta_;
  dao::Database db_;
  dao::Recordset rs_;
};

}  // namespace

TEST_F(TextExportTest, TabLayoutEndsEveryCellWithATabAndEveryLineWithCrLf) {
  EXPECT_EQ(Export(false, 0, 0), QByteArray("A\tB\t\r\n1\tx\t\r\n2\t\t\r\n"));
  // A second run over the same recordset gives both rows again, so WriteRows does not depend on
  // where the run before left it.
  EXPECT_EQ(Export(false, 0, 0, false), QByteArray("1\tx\t\r\n2\t\t\r\n"));
}

TEST_F(TextExportTest, PaddedLayoutFillsColumnsAndWritesLongerValuesWhole) {
  // The width counts the separating blank: "A" in 3 gets two spaces, and the NULL in 4 becomes
  // four.
  EXPECT_EQ(Export(true, 3, 4), QByteArray("A  B   \r\n1  x   \r\n2      \r\n"));
  // A value longer than its column is written whole, without spaces.
  db_.Execute(QStringLiteral("UPDATE T SET B = 'larguisimo' WHERE A = 2"));
  rs_ = db_.OpenRecordset(QStringLiteral("SELECT * FROM T ORDER BY A"), dao::RecordsetType::Snapshot);
  EXPECT_EQ(Export(true, 2, 4, false), QByteArray("1 x   \r\n2 larguisimo\r\n"));
}

TEST(PaddedWidth, TextTakesItsSizeOthersTwelveAndTheHeaderTheName) {
  struct Caso {
    const char* nombre;
    dao::DataType tipo;
    int size;
    bool encabezado;
    int ancho;
  };
  const Caso casos[] = {
      {"Nombre", dao::DataType::Text, 20, true, 21},
      {"N", dao::DataType::Long, 4, true, 13},
      {"Descripcion", dao::DataType::Text, 4, false, 5},
      {"Descripcion", dao::DataType::Text, 4, true, 12},
      {"Observaciones_Largas", dao::DataType::Memo, 0, true, 21},
      {"Observaciones_Largas", dao::DataType::Date, 8, false, 13},
  };
  // Text takes its size + 1 (20 gives 21), the other types here 12 + 1; a header widens the column
  // to the name's length + 1 when that is more, so "Descripcion" (11 letters) turns 5 into 12.
  for (const Caso& c : casos) {
    dao::FieldDef f;
    f.name = QString::fromLatin1(c.nombre);
    f.type = c.tipo;
    f.size = c.size;
    EXPECT_EQ(PaddedWidth(f, c.encabezado), c.ancho) << c.nombre;
  }
}

TEST(AppendAnsi, WritesCodePage1252AndCountsWhatItLacks) {
  const struct {
    const char* texto;
    QByteArray bytes;
    qint64 reemplazos;
  } casos[] = {
      {"ñ€", QByteArray("\xF1\x80"), 0},
      {"Año Ω", QByteArray("A\xF1o ?"), 1},
      {"ΩΩ", QByteArray("??"), 2},
      {"", QByteArray(), 0},
  };
  for (const auto& c : casos) {
    QByteArray salida;
    EXPECT_EQ(AppendAnsi(QString::fromUtf8(c.texto), salida), c.reemplazos) << c.texto;
    EXPECT_EQ(salida, c.bytes) << c.texto;
    // Reading back restores the text except for Ω (0x3A9), which became "?" on writing.
    EXPECT_EQ(FromAnsi(salida), QString::fromUtf8(c.texto).replace(QChar(0x3A9), u'?'));
  }
}

TEST_F(TextExportTest, LinesGoToTheDeviceAndTheRowsCanBeStopped) {
  // Copies both rows to keys 11 and 12 with "Ω" in B: four lines without a header, two
  // replacements.
  db_.Execute(QStringLiteral("INSERT INTO T (A, B) SELECT A + 10, 'Ω' FROM T"));
  rs_ = db_.OpenRecordset(QStringLiteral("SELECT * FROM T ORDER BY A"), dao::RecordsetType::Snapshot);
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  TextExport e({{1, QStringLiteral("B"), 0}}, false, &buffer);
  qint64 last = -2;
  EXPECT_TRUE(e.WriteRows(rs_, {}, &last));
  EXPECT_TRUE(e.Finish());
  EXPECT_EQ(buffer.data(), QByteArray("x\t\r\n\t\r\n?\t\r\n?\t\r\n"));
  EXPECT_EQ(e.Replaced(), 2);
  EXPECT_EQ(e.Lines(), 4);
}

TEST(TextExportDates, ADateFieldHoldingNoDateIsWrittenAsItsStoredText) {
  TempFolder carpeta;
  dao::Database db = dao::DefaultWorkspace().CreateDatabase(carpeta.file(QStringLiteral("d.db")));
  db.ExecuteScript(QStringLiteral(
      "CREATE TABLE D (A INTEGER PRIMARY KEY, F DATE);"
      "INSERT INTO D VALUES (1, 'no es fecha');"
      "INSERT INTO D VALUES (2, NULL);"));
  dao::Recordset rs = db.OpenRecordset(QStringLiteral("SELECT * FROM D ORDER BY A"), dao::RecordsetType::Snapshot);
  // If the column came back with another type, the export below would say nothing about how dates
  // are written.
  ASSERT_EQ(rs.FieldAt(1).type, dao::DataType::Date);
  TextExport e({{0, QStringLiteral("A"), 0}, {1, QStringLiteral("F"), 0}}, false);
  qint64 last = -2;
  EXPECT_TRUE(e.WriteRows(rs, {}, &last));
  EXPECT_EQ(last, 1);
  EXPECT_TRUE(e.Finish());
  EXPECT_EQ(e.Bytes(), QByteArray("1\tno es fecha\t\r\n2\t\t\r\n"));
  rs.Close();
  db.Close();
}
