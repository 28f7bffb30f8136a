// The bull register brought up to date from an update table: new bulls,
// known bulls overwritten, rows skipped for their number, the birth date
// kept when the file has none, all in one transaction.

#include <gtest/gtest.h>

#include <shapefil.h>

#include <QDir>
#include <QFile>
#include <QListWidget>

#include "common/dao/database.h"
#include "common/platform/vb_error.h"
#include "corvanel/base/bases.h"
#include "corvanel/semen/frmMensaje.h"
#include "corvanel/semen/padron_toros.h"
#include "test_support.h"
#include "tests/corvanel/mainwindow/archivos_prueba.h"
#include "tests/corvanel/semen/semen_prueba.h"

namespace {

using archivos_prueba::Escribir_Toros;
using archivos_prueba::Fila_Toro;

// Each test writes its update table to this one path, in a temporary folder of its own. The
// register itself comes from the base fixture, so a test first puts the bulls it needs there with
// Toro.
class PadronToros : public prueba_semen::Semen {
 protected:
  QString Ruta() const { return carpeta_.file(QStringLiteral("Toro.dbf")); }
  testing_support::TempFolder carpeta_;
};

TEST_F(PadronToros, AddsReplacesKeepsTheBirthDateAndSkipsRowsWithoutANumber) {
  // Bull 500 has a birth date that its row in the file lacks, so the stored date must outlive the
  // overwrite. Bull 900 is not in the file at all and must come out untouched.
  Toro(500, QStringLiteral("R1"), QStringLiteral("VIEJO"), prueba_conjuntos::Dia(2010, 5, 6));
  Toro(900, QStringLiteral("R9"), QStringLiteral("SIN CAMBIO"));
  Escribir_Toros(Ruta(), {{"1234", "NUEVO", "  R5 ", "20150102"},
                          {"500", "RENOMBRADO", "R2", ""},
                          {"AB12", "MALO", "X", "20150102"},
                          {"777", "PRIMERO", "A", "20000101"},
                          {"777", "SEGUNDO", "B", ""},
                          {"888", "BORRADO", "C", "", true}});
  int errores = 0;
  const Padron_Toros::Resultado r = Padron_Toros::Importar(Ruta(), Base_Toros, {}, [&] { ++errores; });
  EXPECT_EQ(errores, 1);
  EXPECT_EQ(r.Errores, 1);
  // Five of the six rows count as read, as the deleted one is left out. Guardadas counts rows
  // written, not bulls: 1234, 500 and both rows of 777 make four.
  EXPECT_EQ(r.Filas, 5);
  EXPECT_EQ(r.Guardadas, 4);
  // For 777 the later row wins with its name and RP, while the date of the earlier row stays
  // because the later has none. The list runs by number, not by text, so 900 comes before 1234.
  EXPECT_EQ(archivos_prueba::Registro_Toros(), (QStringList{QStringLiteral("500|R2|RENOMBRADO|2010-05-06"),
                                     QStringLiteral("777|B|SEGUNDO|2000-01-01"),
                                     QStringLiteral("900|R9|SIN CAMBIO|"),
                                     QStringLiteral("1234|R5|NUEVO|2015-01-02")}));
}

// The reader keeps its place in the file between rows: rows read in any
// order, again, or after a deleted row's mark give each its own fields.
TEST_F(PadronToros, RowsReadInAnyOrderGiveTheirOwnFields) {
  Escribir_Toros(Ruta(), {{"11", "UNO", "A", ""}, {"22", "DOS", "B", "", true}, {"33", "TRES", "C", ""}});
  const Padron_Toros::Tabla_DBF tabla(Ruta());
  ASSERT_TRUE(tabla.Valida());
  // The order takes in a jump back (2 to 0), the same row twice, and both ways in and out of the
  // deleted row 1. A reader that only moved forward, or skipped deleted rows by itself, would give
  // another row's fields.
  for (const int fila : {2, 0, 0, 1, 2, 1, 0}) {
    SCOPED_TRACE(fila);
    EXPECT_EQ(tabla.Borrada(fila), fila == 1);
    // Row 2 gives 11 * 3 = 33 and the letter C. Row 1 is checked as well, so a deleted row's
    // fields stay readable and leaving it out is up to the caller.
    EXPECT_EQ(tabla.HBA(fila), 11 * (fila + 1));
    EXPECT_EQ(tabla.RP(fila), QString(QChar(u'A' + fila)));
  }
}

TEST_F(PadronToros, ANumberBeyondTheStoredRangeIsSkippedAndCounted) {
  // The first two write numbers past the 2147483647 of a 32-bit integer, one in digits and one
  // with an exponent; 1e400 is too large even for a double. The good row comes last to show that
  // the import goes on after the skipped ones.
  Escribir_Toros(Ruta(), {{"9999999999", "GRANDE", "X", ""},
                          {"1e10", "EXPONENTE", "Y", ""},
                          {"1e400", "DESBORDE", "Z", ""},
                          {"1234", "BUENO", "R", ""}});
  int errores = 0;
  const Padron_Toros::Resultado r = Padron_Toros::Importar(Ruta(), Base_Toros, {}, [&] { ++errores; });
  EXPECT_EQ(errores, 3);
  EXPECT_EQ(r.Errores, 3);
  EXPECT_EQ(r.Guardadas, 1);
  EXPECT_EQ(archivos_prueba::Registro_Toros(), QStringList{QStringLiteral("1234|R|BUENO|")});
}

TEST_F(PadronToros, TextsAreReadInTheFilesCodePage) {
  // In Windows-1252 the byte D1 is Ñ and 80 is the euro sign, which Latin-1 does not have, so the
  // two code pages can be told apart. The literal is split because the A would otherwise be read
  // as a further hex digit of the escape.
  Escribir_Toros(Ruta(), {{"1", "PE\xD1" "A \x80", "", ""}});
  Padron_Toros::Importar(Ruta(), Base_Toros);
  EXPECT_EQ(archivos_prueba::Registro_Toros(), QStringList{QStringLiteral("1||PEÑA €|")});
}

// A date field's eight digits are a birth date when they name a day of the
// calendar; blanks around them are allowed, anything else is no date.
TEST_F(PadronToros, BirthDatesAreTheDaysTheDateFieldNames) {
  // An empty guardada means that no date is stored. 2000 was a leap year and 1900 was not, so only
  // the first has a 29 February; the values with a blank at the front have just seven digits left.
  struct Caso {
    QByteArray fnac;
    const char* guardada;
  } casos[] = {{"20150102", "2015-01-02"}, {"20000229", "2000-02-29"}, {"19000229", ""},
               {"20151301", ""},           {"00000000", ""},           {" 2015010", ""},
               {"2015010A", ""},           {"19991231", "1999-12-31"}, {"\xA0" "2015010", ""}};
  std::vector<Fila_Toro> filas;
  QStringList esperado;
  // Numbers from 100 up keep the same count of digits, so the register lists the bulls in the
  // order of the cases.
  for (int i = 0; i < static_cast<int>(std::size(casos)); ++i) {
    filas.push_back({QByteArray::number(100 + i), "T", "R", casos[i].fnac});
    esperado << QStringLiteral("%1|R|T|%2").arg(100 + i).arg(QString::fromLatin1(casos[i].guardada));
  }
  Escribir_Toros(Ruta(), filas);
  // A bad date does not cost the row: every case is saved, some without a date.
  EXPECT_EQ(Padron_Toros::Importar(Ruta(), Base_Toros).Guardadas, static_cast<int>(std::size(casos)));
  EXPECT_EQ(archivos_prueba::Registro_Toros(), esperado);
}

// A file whose header names another code page (here 850) is read in it,
// the blanks around its RP left out.
TEST_F(PadronToros, TextsAreReadInTheCodePageTheHeaderNames) {
  // The table is built by hand here so that its header can carry the code page mark LDID/2, which
  // stands for 850.
  DBFHandle t = DBFCreateEx(QFile::encodeName(Ruta()).constData(), "LDID/2");
  ASSERT_NE(t, nullptr);
  DBFAddField(t, "HBAT", FTString, 10, 0);
  DBFAddField(t, "NOMB", FTString, 30, 0);
  DBFAddField(t, "RPTR", FTString, 10, 0);
  DBFAddNativeFieldType(t, "FNAC", 'D', 8, 0);
  DBFWriteStringAttribute(t, 0, 0, " 42 ");
  // In code page 850 the byte A5 is Ñ and 82 is é; read as Windows-1252 they would be a yen sign
  // and a low quotation mark.
  DBFWriteStringAttribute(t, 0, 1, "PE\xA5" "A \x82");
  DBFWriteStringAttribute(t, 0, 2, "  \xA5" "1 ");
  DBFWriteAttributeDirectly(t, 0, 3, const_cast<char*>("20010203"));
  // Closing writes the last row and the header to disk, so it has to come before the import opens
  // the file.
  DBFClose(t);
  EXPECT_EQ(Padron_Toros::Importar(Ruta(), Base_Toros).Guardadas, 1);
  EXPECT_EQ(archivos_prueba::Registro_Toros(), QStringList{QStringLiteral("42|Ñ1|PEÑA é|2001-02-03")});
}

TEST_F(PadronToros, AFileLackingAFieldOrUnreadableIsRefusedAndTheRegisterStays) {
  Toro(500, QStringLiteral("R1"), QStringLiteral("VIEJO"));
  const QStringList antes = archivos_prueba::Registro_Toros();
  // The last argument lists the fields to write; NOMB is the one left out.
  Escribir_Toros(Ruta(), {{"1234", "NUEVO", "R5", ""}}, {QStringLiteral("HBAT"), QStringLiteral("RPTR"),
                                                          QStringLiteral("FNAC")});
  EXPECT_FALSE(Padron_Toros::Es_Archivo_Toros(Ruta()));
  EXPECT_EQ(testing_support::ErrorOf([&] { Padron_Toros::Importar(Ruta(), Base_Toros); }), vb::err::FileNotFoundDb);
  archivos_prueba::Escribir(Ruta(), "no es una tabla");
  EXPECT_FALSE(Padron_Toros::Es_Archivo_Toros(Ruta()));
  EXPECT_EQ(archivos_prueba::Registro_Toros(), antes);
}

// A damaged header claiming far more rows than the file holds: the file is
// refused before any row is read, with no progress told.
TEST_F(PadronToros, AHeaderClaimingMoreRowsThanTheFileHoldsIsRefused) {
  Toro(500, QStringLiteral("R1"), QStringLiteral("VIEJO"));
  const QStringList antes = archivos_prueba::Registro_Toros();
  // 3 is just one row more than the file has, 2147483647 is the largest int, and 4294967295 turns
  // into -1 if the count is taken as signed.
  for (const quint32 filas : {3u, 2147483628u, 2147483647u, 4294967295u}) {
    SCOPED_TRACE(filas);
    QByteArray bytes = Escribir_Toros(Ruta(), {{"1", "UNO", "", ""}, {"2", "DOS", "", ""}});
    // Bytes 4 to 7 of a DBF header hold the row count, lowest byte first, so 3 is written as 03 00
    // 00 00. The rest of the file stays sound, and it is written anew on each pass.
    for (int i = 0; i < 4; ++i) bytes[4 + i] = static_cast<char>((filas >> (8 * i)) & 0xFF);
    archivos_prueba::Escribir(Ruta(), bytes);
    EXPECT_FALSE(Padron_Toros::Es_Archivo_Toros(Ruta()));
    bool avance = false;
    EXPECT_EQ(testing_support::ErrorOf([&] {
                Padron_Toros::Importar(Ruta(), Base_Toros, [&](int, int) { avance = true; });
              }),
              vb::err::FileNotFoundDb);
    EXPECT_FALSE(avance);
    EXPECT_EQ(archivos_prueba::Registro_Toros(), antes);
  }
}

TEST(PadronTorosAvance, TheTotalIsTheNextMultipleOfTwentyOneAboveTheRowsWithinAnInt) {
  // The total lies strictly above the rows, so 21 gives 42 and not 21. For 2147483647 the next
  // multiple would be 2147483667, which no int holds, so the largest one that fits is given, one
  // below the rows.
  const std::pair<int, int> casos[] = {{0, 21},          {20, 21},         {21, 42},
                                       {2147483624, 2147483625}, {2147483625, 2147483646},
                                       {2147483628, 2147483646}, {2147483647, 2147483646}};
  for (const auto& [filas, total] : casos) EXPECT_EQ(Padron_Toros::Total_Avance(filas), total) << filas;
}

TEST_F(PadronToros, AFailingRowUndoesTheRowsBeforeIt) {
  // A trigger stands for a row the register refuses.
  Base_Toros.Execute(QStringLiteral("CREATE TRIGGER rechazo BEFORE INSERT ON Toros WHEN NEW.HBA_Toro = 3 "
                                    "BEGIN SELECT RAISE(ABORT, 'rechazado'); END"));
  // Rows 1 and 2 go in before the trigger aborts on row 3, so an empty register afterwards shows
  // that they were rolled back.
  Escribir_Toros(Ruta(), {{"1", "UNO", "", ""}, {"2", "DOS", "", ""}, {"3", "TRES", "", ""}});
  EXPECT_NE(testing_support::ErrorOf([&] { Padron_Toros::Importar(Ruta(), Base_Toros); }), 0);
  EXPECT_TRUE(archivos_prueba::Registro_Toros().isEmpty());
  // A transaction left open would still hold the register after the failure.
  EXPECT_FALSE(Base_Toros.InTransaction());
}

TEST_F(PadronToros, AnOpenReaderOfTheRegisterDoesNotBlockTheImport) {
  Toro(500, QStringLiteral("R1"), QStringLiteral("VIEJO"));
  // The data tree's own view: another connection, a table on its index.
  dao::Database otra = dao::DefaultWorkspace().OpenDatabase(Funciones::Ruta_Base_Toros(), false, true);
  dao::Recordset toros = otra.OpenRecordset(QStringLiteral("Toros"), dao::RecordsetType::Table);
  toros.SetIndex(QStringLiteral("ÍndHBA"));
  // The seek leaves the other connection standing on bull 500, and its recordset stays open until
  // the test ends, so the import has to write while it is there.
  toros.Seek(QStringLiteral("="), {500});
  ASSERT_FALSE(toros.NoMatch());
  Escribir_Toros(Ruta(), {{"1", "UNO", "", ""}});
  Padron_Toros::Importar(Ruta(), Base_Toros);
  EXPECT_EQ(archivos_prueba::Registro_Toros().size(), 2);
}

// The progress steps: every 21 rows read from the first, on the total
// rounded up to the next multiple of 21 above the rows.
TEST_F(PadronToros, ProgressIsToldEveryTwentyOneRows) {
  struct Caso {
    int filas;
    std::vector<std::pair<int, int>> pasos;
  };
  // With 21 rows the last is number 20 counting from 0, so the step at 21 is not reached, though
  // the total is already 42. The 22nd row brings that second step.
  for (const Caso& caso : {Caso{20, {{0, 21}}}, Caso{22, {{0, 42}, {21, 42}}}, Caso{21, {{0, 42}}}}) {
    std::vector<Fila_Toro> filas;
    for (int i = 0; i < caso.filas; ++i) filas.push_back({QByteArray::number(i + 1), "T", "", ""});
    Escribir_Toros(Ruta(), filas);
    std::vector<std::pair<int, int>> pasos;
    Padron_Toros::Importar(Ruta(), Base_Toros, [&](int leidas, int total) { pasos.push_back({leidas, total}); });
    EXPECT_EQ(pasos, caso.pasos) << caso.filas;
  }
}

TEST_F(PadronToros, TheWindowListsOneLinePerSkippedRowAndClosesItself) {
  Escribir_Toros(Ruta(), {{"X1", "A", "", ""}, {"1", "B", "", ""}, {"Y", "C", "", ""}});
  frmMensaje ventana;
  const Padron_Toros::Resultado r = ventana.Importar(Ruta(), Base_Toros);
  EXPECT_EQ(r.Guardadas, 1);
  EXPECT_FALSE(ventana.isVisible());
  // X1 and Y are no numbers and give one line each; the row between them is saved and adds none.
  ASSERT_EQ(ventana.lstErrores()->count(), 2);
  EXPECT_EQ(ventana.lstErrores()->item(0)->text(), QStringLiteral("Error en archivo de toros"));
  EXPECT_EQ(ventana.windowTitle(), QStringLiteral("Actualizando"));
}

}  // namespace
