// The laboratory result file: the heading, the fixed columns, the line
// ends, the refusal of a file with malformed lines, and the results shared
// out over the lines of the sheet.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QLocale>

#include "corvanel/milkrecording/importacion_laboratorio.h"
#include "test_support.h"

namespace {

using namespace Importacion_Laboratorio;

// A result line with each field right-aligned in its columns.
QByteArray Linea(const QString& muestra, const QString& grasa, const QString& proteina, const QString& lactosa,
                 const QString& celulas) {
  // Columns from 0: sample 0-9, fat 10-15, protein 16-23, lactose 24-32, eight blanks, cells
  // 41-49, so a full line is 50 characters. rightJustified pads but does not cut, so a field wider
  // than its columns pushes the later ones to the right.
  const QString linea = muestra.rightJustified(10) + grasa.rightJustified(6) + proteina.rightJustified(8) +
                        lactosa.rightJustified(9) + QString(8, u' ') + celulas.rightJustified(9);
  // Latin-1 gives one byte per character, which keeps the byte columns equal to the character
  // columns.
  return linea.toLatin1();
}

// The end goes after the last line too; a test that needs an unfinished last line passes the bytes
// of Linea directly.
QByteArray Archivo(const QList<QByteArray>& lineas, const QByteArray& fin = "\r\n") {
  QByteArray texto;
  for (const QByteArray& l : lineas) texto += l + fin;
  return texto;
}

class ImportacionLaboratorio : public ::testing::Test {
 protected:
  // The texts of the entries follow the default locale, so the expected "3.45" needs one with a
  // decimal point, whatever the machine is set to.
  void SetUp() override { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
  // The default locale belongs to the whole process; without this a test that changes it would
  // carry over into the next one.
  void TearDown() override { QLocale::setDefault(QLocale::system()); }
};

TEST_F(ImportacionLaboratorio, ResultsBeginOnTheThirdLineAfterTheHeading) {
  const QByteArray texto = Archivo({"LABORATORIO", "Informe de resultados", "", "Tambo 12",
                                    "Identif   Grasa  Prot.   Lactosa           RCS", Linea("7", "1", "1", "1", "1"),
                                    "--------", Linea("12", "3.45", "3.1", "4.9", "250"),
                                    Linea("Total", "", "", "", "")});
  const Lectura l = Leer_Contenido(texto);
  ASSERT_TRUE(l.Valida()) << l.Error.toStdString();
  ASSERT_EQ(l.Resultados.size(), 1u);
  const Resultado& r = l.Resultados[0];
  // Lines are counted from 1 at the top of the file, not from the heading.
  EXPECT_EQ(r.Linea, 8);
  EXPECT_EQ(r.Muestra, 12);
  EXPECT_FLOAT_EQ(r.Grasa, 3.45f);
  EXPECT_FLOAT_EQ(r.Proteina, 3.1f);
  EXPECT_FLOAT_EQ(r.Lactosa, 4.9f);
  // The file gives the count in thousands: 250 becomes 250000.
  EXPECT_EQ(r.Celulas, 250000);
}

// Without a heading every line is read; a title reads below 1 and is no result.
TEST_F(ImportacionLaboratorio, WithoutHeadingEveryLineIsReadAndTitlesAreSkipped) {
  const Lectura l = Leer_Contenido(Archivo({"Resultados del mes", Linea("3", "3.2", "", "", "")}));
  ASSERT_TRUE(l.Valida());
  ASSERT_EQ(l.Resultados.size(), 1u);
  EXPECT_EQ(l.Resultados[0].Linea, 2);
  // An empty field reads as 0 and is not an error.
  EXPECT_FLOAT_EQ(l.Resultados[0].Proteina, 0);
}

TEST_F(ImportacionLaboratorio, EveryKindOfLineEndGivesTheSameLines) {
  const QList<QByteArray> lineas{"Identif", "", "", Linea("1", "3", "", "", ""), "", Linea("2", "4", "", "", "")};
  for (const char* fin : {"\r\n", "\n", "\r"}) {
    const Lectura l = Leer_Contenido(Archivo(lineas, fin));
    ASSERT_EQ(l.Resultados.size(), 2u) << fin;
    EXPECT_EQ(l.Resultados[1].Linea, 6);
  }
  // The last line without its end is read all the same.
  EXPECT_EQ(Leer_Contenido(Linea("5", "3", "", "", "")).Resultados.size(), 1u);
}

TEST_F(ImportacionLaboratorio, FieldsAreReadInTheirColumns) {
  // Sample blanks ignored also between digits; a short line gives empty fields.
  const Lectura l = Leer_Contenido(Archivo({"   1 2    3.21", Linea("8", "", "", "", "      250")}));
  ASSERT_TRUE(l.Valida()) << l.Error.toStdString();
  ASSERT_EQ(l.Resultados.size(), 2u);
  // The first ten characters are "   1 2    ", read as 12. The line stops after "3.21", inside the
  // fat columns, so the fields beyond it are empty.
  EXPECT_EQ(l.Resultados[0].Muestra, 12);
  EXPECT_FLOAT_EQ(l.Resultados[0].Grasa, 3.21f);
  EXPECT_EQ(l.Resultados[0].Celulas, 0);
  EXPECT_EQ(l.Resultados[1].Celulas, 250000);
}

// Windows-1252 text: one byte per column, whatever the characters.
TEST_F(ImportacionLaboratorio, TextIsWindows1252) {
  QByteArray titulo = "Identif  \x80\xe9\xf1";
  // The quote byte takes the place of the first padding blank, so the later columns do not move.
  const Lectura l = Leer_Contenido(Archivo({titulo, "", "", "\x93" + Linea("4", "3", "3", "3", "3").mid(1)}));
  // No results is still valid here: Leer_Contenido does not refuse it, while Leer_Archivo does,
  // with its own message.
  EXPECT_TRUE(l.Valida());
  ASSERT_EQ(l.Resultados.size(), 0u);  // the quote mark is no number: no result
  // The extra bytes begin at column 50, past the cell count, and must not disturb it.
  const Lectura m = Leer_Contenido(Archivo({"Identif", "", "", Linea("4", "3", "3", "3", "3") + " \xe9\x80"}));
  ASSERT_EQ(m.Resultados.size(), 1u);
  EXPECT_EQ(m.Resultados[0].Celulas, 3000);
}

// One malformed line refuses the file and is named; lines that hold no
// number where a value goes are not malformed.
TEST_F(ImportacionLaboratorio, AMalformedLineRefusesTheWholeFile) {
  // Each case spoils one field and names the one expected in the message. A blank between digits
  // is wrong in lactose, though it is ignored in the sample number. 9999999999 fits the ten
  // columns but not a 32-bit integer; 1e39 fits a double but not a float, and 1e309 fits neither.
  const struct {
    QByteArray linea;
    const char* campo;
  } casos[] = {
      {Linea("12", "3,21", "3.1", "4.9", "250"), "grasa"},
      {Linea("12", "3.2", "3.1x", "4.9", "250"), "proteína"},
      {Linea("12", "3.2", "3.1", "4 9", "250"), "lactosa"},
      {Linea("12", "3.2", "3.1", "4.9", "250,5"), "células somáticas"},
      {Linea("9999999999", "3.2", "3.1", "4.9", "250"), "número de muestra"},
      // Numbers beyond any stored value.
      {Linea("1e309", "3.2", "3.1", "4.9", "250"), "número de muestra"},
      {Linea("12", "1e309", "3.1", "4.9", "250"), "grasa"},
      {Linea("12", "3.2", "-1e309", "4.9", "250"), "proteína"},
      {Linea("12", "3.2", "3.1", "1e39", "250"), "lactosa"},
      {Linea("12", "3.2", "3.1", "4.9", "1e309"), "células somáticas"},
  };
  for (const auto& caso : casos) {
    const Lectura l = Leer_Contenido(
        Archivo({"Identif", "", "", Linea("11", "3", "3", "3", "300"), caso.linea, Linea("13", "3", "", "", "")}));
    EXPECT_FALSE(l.Valida()) << caso.campo;
    EXPECT_TRUE(l.Resultados.empty());
    EXPECT_TRUE(l.Error.contains(QStringLiteral("Línea 5, ") + QString::fromUtf8(caso.campo))) << l.Error.toStdString();
    EXPECT_FALSE(l.Error.contains(QStringLiteral("Línea 4"))) << l.Error.toStdString();
  }
  // Fields such as "abc", "-" and "n/d" hold no number and read as 0. The second line has a
  // malformed fat, "3,2", but its sample is 0, so it is no result and its fields do not refuse the
  // file.
  const Lectura bien = Leer_Contenido(Archivo({Linea("12", "abc", "  ", "-", "n/d"), Linea("0", "3,2", "", "", "")}));
  ASSERT_TRUE(bien.Valida()) << bien.Error.toStdString();
  ASSERT_EQ(bien.Resultados.size(), 1u);
  EXPECT_FLOAT_EQ(bien.Resultados[0].Grasa, 0);
}

TEST_F(ImportacionLaboratorio, EveryMalformedLineIsNamedInOneMessage) {
  const Lectura l = Leer_Contenido(Archivo({Linea("1", "3,2", "", "", ""), Linea("2", "3", "", "", "1.5.2")}));
  // The message quotes the field without its padding blanks.
  EXPECT_TRUE(l.Error.contains(QStringLiteral("Línea 1, grasa: \"3,2\"")));
  EXPECT_TRUE(l.Error.contains(QStringLiteral("Línea 2, células somáticas: \"1.5.2\"")));
}

TEST_F(ImportacionLaboratorio, AnUnreadableFileHasItsMessage) {
  testing_support::TempFolder carpeta;
  const Lectura l = Leer_Archivo(carpeta.file(QStringLiteral("no_esta.txt")));
  EXPECT_FALSE(l.Valida());
  EXPECT_TRUE(l.Error.contains(QStringLiteral("No se pudo leer"))) << l.Error.toStdString();
  QFile archivo(carpeta.file(QStringLiteral("lab.txt")));
  ASSERT_TRUE(archivo.open(QIODevice::WriteOnly));
  archivo.write(Archivo({"Identif", "", "", Linea("3", "3.5", "", "", "")}));
  // Closing writes out the buffered bytes, so that Leer_Archivo finds the whole file.
  archivo.close();
  EXPECT_EQ(Leer_Archivo(archivo.fileName()).Resultados.size(), 1u);
}

// A file with "Identif" on its fifth line, a count of 250 thousand and a
// sample typed on two lines: read from the eighth line, the upper line
// first; a malformed file changes nothing.
TEST_F(ImportacionLaboratorio, PreparesTheWholeImportFromAFile) {
  testing_support::TempFolder carpeta;
  // The QFile closes, and so flushes, when the lambda returns. EXPECT_TRUE is used because
  // ASSERT_TRUE does a plain return, which does not compile in a lambda that returns a value.
  const auto escribir = [&](const QString& nombre, const QByteArray& texto) {
    QFile archivo(carpeta.file(nombre));
    EXPECT_TRUE(archivo.open(QIODevice::WriteOnly));
    archivo.write(texto);
    return archivo.fileName();
  };
  const QString bueno = escribir(
      QStringLiteral("bueno.txt"),
      Archivo({"Laboratorio", "", "", "", "Identif  Grasa", Linea("21", "9", "9", "9", "9"),
               Linea("21", "9", "9", "9", "9"), Linea("21", "3.5", "3.2", "", "      250"), Linea("21", "3.9", "", "", "")},
              "\n"));
  Hoja_Visible hoja;
  hoja.Muestras = {"", "21", "7", "21"};
  QString error;
  const std::optional<Reparto> r = Preparar(bueno, hoja, error);
  ASSERT_TRUE(r.has_value()) << error.toStdString();
  EXPECT_EQ(r->Marcadas, std::vector<int>({1, 3}));
  ASSERT_EQ(r->Entradas.size(), 4u);
  EXPECT_EQ(r->Entradas[2].Linea, 1);
  EXPECT_EQ(r->Entradas[2].Celda, kCelda_Cel_Som);
  EXPECT_EQ(r->Entradas[2].Texto, "250000");
  EXPECT_EQ(r->Entradas[3].Linea, 3);
  EXPECT_EQ(r->Entradas[3].Texto, "3.9");

  // The first line is good and its sample is on the sheet, yet no Reparto comes back, not even a
  // partial one.
  const QString malo = escribir(QStringLiteral("malo.txt"),
                                Archivo({Linea("21", "3.5", "", "", ""), Linea("7", "3,5", "", "", "")}));
  EXPECT_FALSE(Preparar(malo, hoja, error).has_value());
  EXPECT_TRUE(error.contains(QStringLiteral("Línea 2, grasa"))) << error.toStdString();
}

// ---- Sharing the results out over the sheet.

Resultado R(qint32 muestra, float grasa, float proteina = 0, float lactosa = 0, qint64 celulas = 0) {
  // Linea, the line in the file, is not set: the Linea checked in the tests below is that of an
  // entry, which is a line of the sheet.
  Resultado r;
  r.Muestra = muestra;
  r.Grasa = grasa;
  r.Proteina = proteina;
  r.Lactosa = lactosa;
  r.Celulas = celulas;
  return r;
}

TEST_F(ImportacionLaboratorio, ASampleOnTwoLinesFillsTheUpperThenTheLower) {
  Hoja_Visible hoja;
  hoja.Muestras = {"5", "", "7", "5"};
  // The third result for sample 5 finds no line left and sample 9 is not on the sheet; both are
  // dropped without an entry or a mark.
  const Reparto r = Repartir({R(5, 3.1f), R(5, 3.2f), R(5, 3.3f), R(9, 4.0f)}, hoja);
  EXPECT_EQ(r.Marcadas, std::vector<int>({0, 3}));
  ASSERT_EQ(r.Entradas.size(), 2u);
  EXPECT_EQ(r.Entradas[0].Linea, 0);
  EXPECT_EQ(r.Entradas[0].Texto, "3.1");
  EXPECT_EQ(r.Entradas[1].Linea, 3);
  EXPECT_EQ(r.Entradas[1].Texto, "3.2");
}

TEST_F(ImportacionLaboratorio, ValuesGoToTheFirstCellOfEachShownGroup) {
  Hoja_Visible hoja;
  hoja.Muestras = {"12"};
  // With the lactose group hidden, the 4.9 below gives no entry; the other groups are shown by
  // default.
  hoja.Lactosa = false;
  const Reparto r = Repartir({R(12, 3.45f, 3.215f, 4.9f, 12345000)}, hoja);
  ASSERT_EQ(r.Entradas.size(), 3u);
  EXPECT_EQ(r.Entradas[0].Celda, kCelda_Grasa);
  EXPECT_EQ(r.Entradas[0].Texto, "3.45");
  EXPECT_EQ(r.Entradas[1].Celda, kCelda_Proteina);
  EXPECT_EQ(r.Entradas[1].Texto, "3.21");  // the cell's four characters
  EXPECT_EQ(r.Entradas[2].Celda, kCelda_Cel_Som);
  EXPECT_EQ(r.Entradas[2].Texto, "12345000");  // the whole count
}

TEST_F(ImportacionLaboratorio, ValuesOfZeroEnterNothingAndDecimalsFollowTheLocale) {
  // This replaces the locale from SetUp for this test; TearDown undoes it.
  QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Argentina));
  Hoja_Visible hoja;
  hoja.Muestras = {"3"};
  // Fat 0 and lactose -1 both enter nothing, which leaves protein and cells. The count is written
  // without a thousands separator, "250000" and not "250.000".
  const Reparto r = Repartir({R(3, 0, 3.1f, -1, 250000)}, hoja);
  ASSERT_EQ(r.Entradas.size(), 2u);
  EXPECT_EQ(r.Entradas[0].Celda, kCelda_Proteina);
  EXPECT_EQ(r.Entradas[0].Texto, "3,1");
  EXPECT_EQ(r.Entradas[1].Texto, "250000");
  EXPECT_EQ(r.Marcadas, std::vector<int>({0}));
}

}  // namespace

namespace {

// Only a regular file of a sane size is read, a UTF-16 copy of a good file
// is refused with its own message, and a file without a result line says
// so.
TEST_F(ImportacionLaboratorio, OnlyARegularEightBitFileWithResultsIsTakenIn) {
  testing_support::TempFolder carpeta;
  const auto escribir = [&](const char* nombre, const QByteArray& bytes) {
    QFile archivo(carpeta.file(QString::fromLatin1(nombre)));
    EXPECT_TRUE(archivo.open(QIODevice::WriteOnly));
    archivo.write(bytes);
    return archivo.fileName();
  };
  const QByteArray bueno = Archivo({"Identif", "", "", Linea("3", "3.5", "", "", "")});
  const QString texto = QString::fromLatin1(bueno);
  // Each UTF-16 unit is copied as two bytes in the machine's own order; the mark FF FE stands for
  // little-endian, so the two agree on such a machine.
  const QString utf16 = escribir("utf16.txt", QByteArray("\xFF\xFE", 2) +
                                                  QByteArray(reinterpret_cast<const char*>(texto.utf16()),
                                                             texto.size() * 2));
  // The same bytes without the mark: the encoding has to be recognised from the content alone.
  const QString utf16SinMarca =
      escribir("utf16b.txt", QByteArray(reinterpret_cast<const char*>(texto.utf16()), texto.size() * 2));
  const QString sinResultados = escribir("vacio.txt", Archivo({"LABORATORIO", "Identif", "", "", "  fin"}));
  const QString grande = escribir("grande.txt", QByteArray());
  // truncate extends the empty file to one byte over the limit without writing that many bytes.
  ASSERT_EQ(::truncate(QFile::encodeName(grande).constData(), kTamano_Maximo + 1), 0);
  // Not text: a picture, and a program whose bytes happen to hold a line
  // that begins with a number.
  const QString imagen = escribir("imagen.txt", QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\x01\0", 20));
  // The literal is split because E would otherwise be taken as another hexadecimal digit of \x7f;
  // the same holds before "cd" below. The explicit length gives the count of bytes.
  QByteArray programa("\x7f" "ELF\x02\x01\x01", 7);
  // 512 control bytes with no zero among them, so a search for zero bytes alone would not tell
  // this from text.
  for (int i = 0; i < 64; ++i) programa += QByteArray("\x01\x02\x03\x04\x05\x06\x07\x08", 8);
  // The sample columns hold 12 and the fat columns no number, so by its columns this line would
  // pass as a result; only the check for text can refuse the file.
  programa += "\n        12   ab\x10\x11" "cd\x12\x13\x14\n";
  const QString binario = escribir("programa.txt", programa);
  const QString binarioConIdentif = escribir("programa2.txt", "Identif\n\n\n" + programa.mid(1).replace('\0', '\x01'));
  const QString tuberia = carpeta.file(QStringLiteral("tuberia"));
  // Opening a pipe for reading normally waits for a writer, and there is none here; the kind of
  // file has to be known before a blocking open, or the test would hang.
  ASSERT_EQ(::mkfifo(QFile::encodeName(tuberia).constData(), 0600), 0);

  struct Caso {
    QString ruta;
    QString mensaje;
  };
  // /dev/zero never reaches an end, so it too must be refused by its kind and not after reading
  // it.
  const QList<Caso> casos{
      {tuberia, QStringLiteral("no es un archivo común")},
      {QStringLiteral("/dev/zero"), QStringLiteral("no es un archivo común")},
      {carpeta.path(), QStringLiteral("no es un archivo común")},
      {grande, QStringLiteral("es demasiado grande")},
      {utf16, QStringLiteral("UTF-16")},
      {utf16SinMarca, QStringLiteral("UTF-16")},
      {sinResultados, QStringLiteral("no tiene ninguna línea de resultados")},
      {imagen, QStringLiteral("no es un archivo de texto")},
      {binario, QStringLiteral("no es un archivo de texto")},
      {binarioConIdentif, QStringLiteral("no es un archivo de texto")},
  };
  for (const Caso& caso : casos) {
    // Adds the path to any failure in this round, which tells the cases apart.
    SCOPED_TRACE(caso.ruta.toStdString());
    const Lectura l = Leer_Archivo(caso.ruta);
    EXPECT_FALSE(l.Valida());
    EXPECT_TRUE(l.Resultados.empty());
    EXPECT_TRUE(l.Error.contains(caso.mensaje)) << l.Error.toStdString();
    // The message must also name the file, not only the reason.
    EXPECT_TRUE(l.Error.contains(caso.ruta)) << l.Error.toStdString();
  }
  // The same content in eight-bit text is accepted, so the two UTF-16 refusals come from the
  // encoding and not from the lines.
  EXPECT_EQ(Leer_Archivo(escribir("bueno.txt", bueno)).Resultados.size(), 1u);
}

}  // namespace
