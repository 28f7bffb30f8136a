// Key filters of the alphanumeric, numeric and date boxes, and the texts of
// dates, ages, spans of days and month columns.

#include <gtest/gtest.h>

#include <QLocale>

#include "common/platform/vb_datetime.h"
#include "common/util/fechas_texto.h"
#include "common/util/globales.h"
#include "common/util/key_filters.h"
#include "test_support.h"

namespace {

TEST(TeclaAlfanumerica, BlankBackspaceLettersAndDigits) {
  // The list type is spelled out because characters and integers are mixed, and the compiler could
  // not deduce one from them.
  for (int key : std::initializer_list<int>{' ', 8, 'a', 'Z', '7', 0xF1 /* ñ */, 0xC1 /* Á */})
    EXPECT_TRUE(Funciones::Tecla_Alfanumerica(key)) << key;
  // Enter (13) is refused here, while the numeric filter below lets it pass. 300 checks a code
  // that does not fit in a byte.
  for (int key : std::initializer_list<int>{'-', '\'', '.', 13, 0, 0xB0 /* ° */, 300})
    EXPECT_FALSE(Funciones::Tecla_Alfanumerica(key)) << key;
}

class NumericKeyTest : public ::testing::Test {
 protected:
  // The separator is a global that the filter reads, so it is put back to the point (46) for the
  // tests that follow.
  void TearDown() override { Separador_Decimal = 46; }
};

TEST_F(NumericKeyTest, CommaLocale) {
  // 44 is the code of the comma.
  Separador_Decimal = 44;
  struct Case {
    const char* text;
    qint16 key;
    bool accepted;
    qint16 keyAfter;
  };
  // The key can be rewritten even when it is refused: with "12,5" a point turns into a comma and
  // is then rejected as a second separator. A refused letter or minus sign keeps its code, so
  // callers must go by the returned value and not by the key.
  const Case cases[] = {
      {"12", '.', true, ','},  // the keypad's point becomes the comma
      {"12", ',', true, ','}, {"12,5", ',', false, ','}, {"12,5", '.', false, ','},
      {"", ',', false, ','},  // no leading separator
      {"", '.', false, ','},  {"", '-', false, '-'},     {"12", 13, true, 13},
      {"12", 8, true, 8},     {"", '0', true, '0'},      {"1", 'a', false, 'a'},
  };
  for (const Case& c : cases) {
    // The filter changes its argument, so it works on a copy and the table stays as written.
    qint16 key = c.key;
    EXPECT_EQ(Funciones::Tecla_Numerica(key, QString::fromLatin1(c.text)), c.accepted)
        << c.text << " " << c.key;
    EXPECT_EQ(key, c.keyAfter) << c.text << " " << c.key;
  }
}

TEST_F(NumericKeyTest, PointLocale) {
  Separador_Decimal = 46;
  qint16 key = '.';
  EXPECT_TRUE(Funciones::Tecla_Numerica(key, QStringLiteral("3")));
  EXPECT_EQ(key, '.');
  // The replacement works in one direction only: with the point as separator a comma is not turned
  // into a point but refused.
  key = ',';
  EXPECT_FALSE(Funciones::Tecla_Numerica(key, QStringLiteral("3")));
  key = '.';
  EXPECT_FALSE(Funciones::Tecla_Numerica(key, QStringLiteral("3.1")));
}

TEST(TeclaFecha, DayAndMonthDigits) {
  struct Case {
    const char* text;
    qint16 caret;
    qint16 key;
    const char* textAfter;
    qint16 keyAfter;
    qint16 caretAfter;
  };
  // Carets count from 0: the day is at 0 and 1, the month at 3 and 4, the year from 6. A key of 0
  // afterwards means that it was swallowed. No day starts with 5, so "5" at caret 0 writes the
  // zero itself and moves the caret to 1, where the key then lands and gives "05". "2" and "3" are
  // left alone because 20 to 31 may follow, and so is "1" in the month because of 10 to 12.
  const Case cases[] = {
      {"__/__/__", 0, '5', "0_/__/__", '5', 1},  // "5" fills the second day position
      {"__/__/__", 0, '2', "__/__/__", '2', 0}, {"__/__/__", 0, '3', "__/__/__", '3', 0},
      {"3_/__/__", 1, '2', "3_/__/__", 0, 1},  // day 32
      {"3_/__/__", 1, '1', "3_/__/__", '1', 1}, {"3_/__/__", 1, '0', "3_/__/__", '0', 1},
      {"0_/__/__", 1, '0', "0_/__/__", 0, 1},  // day 00
      {"__/__/__", 1, '0', "__/__/__", 0, 1},   {"2_/__/__", 1, '9', "2_/__/__", '9', 1},
      {"12/__/__", 3, '9', "12/0_/__", '9', 4},  // "9" becomes month 09
      {"12/__/__", 3, '1', "12/__/__", '1', 3}, {"12/1_/__", 4, '3', "12/1_/__", 0, 4},  // month 13
      {"12/1_/__", 4, '2', "12/1_/__", '2', 4}, {"12/0_/__", 4, '0', "12/0_/__", 0, 4},  // month 00
      {"12/__/__", 4, '0', "12/__/__", 0, 4},   {"12/0_/__", 4, '9', "12/0_/__", '9', 4},
      {"12/12/__", 6, '9', "12/12/__", '9', 6},  // the year is free
      {"12/12/__", 6, 'a', "12/12/__", 0, 6},    // letters are swallowed
      {"1_/__/__", 1, '/', "1_/__/__", 0, 1},   {"1_/__/__", 1, 8, "1_/__/__", 8, 1},  // backspace passes
  };
  for (const Case& c : cases) {
    // The text passed is the one before the key goes in. The filter returns text, key and caret
    // together, since one key can change all three.
    const Funciones::Resultado_Tecla_Fecha r =
        Funciones::Tecla_Fecha(c.key, c.caret, QString::fromLatin1(c.text));
    const std::string what =
        std::string(c.text) + " caret " + std::to_string(c.caret) + " key " + std::to_string(c.key);
    EXPECT_EQ(r.Texto, QString::fromLatin1(c.textAfter)) << what;
    EXPECT_EQ(r.Tecla, c.keyAfter) << what;
    EXPECT_EQ(r.Posicion, c.caretAfter) << what;
  }
}

// The arguments are a start counted from 0 and a length: (2, 4) covers the first slash, the two
// month places and the second slash. A length past the end is cut, so (6, 5) gives just the last
// two places.
TEST(MascaraFecha, PiecesOfTheEmptyMask) {
  EXPECT_EQ(Funciones::Mascara_Fecha(3, 2), "__");
  EXPECT_EQ(Funciones::Mascara_Fecha(2, 4), "/__/");
  EXPECT_EQ(Funciones::Mascara_Fecha(0, 8), "__/__/__");
  EXPECT_EQ(Funciones::Mascara_Fecha(5, 0), "");
  EXPECT_EQ(Funciones::Mascara_Fecha(6, 5), "__");
}


TEST(TextoEdad, AgesAsOfTheFifteenthOfMay2003) {
  // The clock stays fixed while this object lives, so the ages do not depend on the day the tests
  // run.
  const testing_support::FixedClock today(vb::DateSerial(2003, 5, 15));
  struct Case {
    int year, month, day;
    const char* age;
  };
  // Days are shown beside a single month but dropped from two months on: 13 April gives "1 mes y 2
  // días", while 10 March gives "2 meses" without its 5 days. With years the odd days go too. A
  // birth date after today gives asterisks.
  const Case cases[] = {
      {2003, 5, 15, "0 día"},         {2003, 5, 14, "1 día"},
      {2003, 5, 10, "5 días"},        {2003, 4, 10, "1 mes y 5 días"},
      {2003, 4, 14, "1 mes"},         {2003, 4, 13, "1 mes y 2 días"},
      {2003, 3, 10, "2 meses"},       {2002, 5, 16, "11 meses"},
      {2002, 5, 15, "1 año"},         {2001, 3, 10, "2 años y 2 meses"},
      {2002, 4, 15, "1 año y 1 mes"}, {1990, 5, 15, "13 años"},
      {2003, 6, 1, " *** "},          {2003, 5, 16, " *** "},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Funciones::Texto_Edad(vb::DateSerial(c.year, c.month, c.day)), QString::fromUtf8(c.age))
        << c.day << "/" << c.month << "/" << c.year;
}

TEST(TextoEdad, BornOnTheTwentyNinthOfFebruary) {
  const testing_support::FixedClock today(vb::DateSerial(2005, 3, 1));
  // 29/02/2004 plus one year is 28/02/2005: one year and one day.
  EXPECT_EQ(Funciones::Texto_Edad(vb::DateSerial(2004, 2, 29)), QString::fromUtf8("1 año"));
  // This clock takes over while the first one still exists. From 31 January to 31 March counts as
  // two whole months, although February has no 31st.
  const testing_support::FixedClock later(vb::DateSerial(2004, 3, 31));
  EXPECT_EQ(Funciones::Texto_Edad(vb::DateSerial(2004, 1, 31)), QString::fromUtf8("2 meses"));
}

TEST(DateTexts, ShortDateDaysAndMonthColumns) {
  EXPECT_EQ(Funciones::Fecha_Corta(vb::DateSerial(2004, 3, 5)), "05/03/04");
  EXPECT_EQ(Funciones::Fecha_Corta(vb::DateSerial(1999, 12, 31)), "31/12/99");

  // Zero is plural here, while Texto_Edad() writes "0 día" for someone born today.
  EXPECT_EQ(Funciones::Texto_Dias(0), QString::fromUtf8("0 días"));
  EXPECT_EQ(Funciones::Texto_Dias(1), QString::fromUtf8("1 día"));
  EXPECT_EQ(Funciones::Texto_Dias(45), QString::fromUtf8("45 días"));

  const vb::Date january = vb::DateSerial(2003, 1, 10);
  EXPECT_EQ(Funciones::Nombre_Mes_Siguiente(january, -1), "Diciembre 02");
  EXPECT_EQ(Funciones::Nombre_Mes_Siguiente(january, -2), "Noviembre 02");
  EXPECT_EQ(Funciones::Nombre_Mes_Siguiente(january, 12), "Enero 04");
  // This name is spelled "Setiembre", but the long date further down writes "septiembre"; the two
  // texts are not interchangeable.
  EXPECT_EQ(Funciones::Nombre_Mes_Siguiente(january, 8), "Setiembre 03");
  // 40 months are 3 years and 4 months, from January 2003 to May 2006. Going back 25 passes
  // January 2001 and ends in December 2000, shown as "00".
  EXPECT_EQ(Funciones::Nombre_Mes_Siguiente(january, 40), "Mayo 06");
  EXPECT_EQ(Funciones::Nombre_Mes_Siguiente(january, -25), "Diciembre 00");

  // Months outside 1 to 12 run into other years: 0 is the December before and -12 the one a year
  // earlier. Multiples of 12 need care: 24 is December 2004, not a month 0 of 2005, and 25 is
  // January 2005.
  EXPECT_EQ(Funciones::Nombre_Mes(0, 2003), "Diciembre 02");
  EXPECT_EQ(Funciones::Nombre_Mes(-12, 2003), "Diciembre 01");
  EXPECT_EQ(Funciones::Nombre_Mes(25, 2003), "Enero 05");
  EXPECT_EQ(Funciones::Nombre_Mes(24, 2003), "Diciembre 04");
}

}  // namespace

TEST(DateTexts, LongDateIsSpanishWhateverTheLocale) {
  // A default-built QLocale takes the current default, which is kept here to be put back at the
  // end.
  const QLocale anterior;
  struct Caso {
    int anio, mes, dia;
    const char* texto;
  };
  for (const QLocale& locale : {QLocale::c(), QLocale(QLocale::English, QLocale::UnitedStates),
                                QLocale(QLocale::German, QLocale::Germany)}) {
    SCOPED_TRACE(locale.name().toStdString());
    QLocale::setDefault(locale);
    // The day has no leading zero, as in "1 de enero", and day and month names stay in lower case
    // under each of the locales.
    for (const Caso& c : {Caso{2026, 12, 13, "domingo, 13 de diciembre de 2026"},
                          Caso{2025, 1, 1, "miércoles, 1 de enero de 2025"},
                          Caso{2024, 2, 29, "jueves, 29 de febrero de 2024"},
                          Caso{2003, 9, 6, "sábado, 6 de septiembre de 2003"}}) {
      EXPECT_EQ(Funciones::Fecha_Larga(vb::DateSerial(c.anio, c.mes, c.dia)), QString::fromUtf8(c.texto));
    }
  }
  // The checks above do not stop the test when they fail, so the default locale is put back even
  // then.
  QLocale::setDefault(anterior);
}
