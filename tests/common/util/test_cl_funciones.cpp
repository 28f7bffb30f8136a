// Code texts of the current context and the handling of animal identifiers
// (RP) in Argentina and elsewhere.

#include <gtest/gtest.h>

#include <QStringList>
#include <algorithm>

#include "common/platform/vb_strings.h"
#include "common/util/cl_funciones.h"
#include "common/util/globales.h"

namespace {

// Sets the country (and the context) for one test and puts back the
// defaults afterwards.
class ContextTest : public ::testing::Test {
 protected:
  // The context is held in globals that outlive a test. gtest runs TearDown even after a failed
  // check, so a test can set them freely without leaking a country or a mask into the next one. A
  // new global changed by these tests needs its default put back here too.
  void TearDown() override {
    Codigo_Pais = 54;
    N_Entidad_Corriente = N_Productor_Corriente = N_Tambo_Corriente = 0;
    Formato_Entidad = QStringLiteral("000");
    Formato_Productor = QStringLiteral("0000");
    Formato_Tambo = QStringLiteral("00");
  }
};

using CodesTest = ContextTest;
using RpTest = ContextTest;

// The flag chooses the form of the text: false wraps the code in "< " and " >", true gives it
// bare. The producer's code is the farm's code without its last part.
TEST_F(CodesTest, FarmAndProducerCodesFollowTheMasks) {
  N_Entidad_Corriente = 1;
  N_Productor_Corriente = 1;
  N_Tambo_Corriente = 1;
  EXPECT_EQ(CL_Funciones::Codigo_Tambo_Actual(false), "< 001 - 0001 - 01 >");
  EXPECT_EQ(CL_Funciones::Codigo_Tambo_Actual(true), "001 - 0001 - 01");
  EXPECT_EQ(CL_Funciones::Codigo_Productor_Actual(false), "< 001 - 0001 >");
  EXPECT_EQ(CL_Funciones::Codigo_Productor_Actual(true), "001 - 0001");

  // A "0" in a mask writes a digit in its place even when the number has none there, while a "#"
  // writes nothing. So 1 under "000" is "001" and under "##0" it is "1".
  Formato_Entidad = QStringLiteral("##0");
  Formato_Productor = QStringLiteral("###0");
  Formato_Tambo = QStringLiteral("#0");
  EXPECT_EQ(CL_Funciones::Codigo_Tambo_Actual(true), "1 - 1 - 1");
  N_Entidad_Corriente = 12;
  N_Productor_Corriente = 3456;
  N_Tambo_Corriente = 7;
  EXPECT_EQ(CL_Funciones::Codigo_Tambo_Actual(false), "< 12 - 3456 - 7 >");
}

struct KeyCase {
  long country;
  const char* text;
  // Characters to the left of the caret: 0 is the first position, and 3 is the end of "A12".
  int caret;
  const char* key;  // the character typed (UTF-8), "\b" for backspace
  bool accepted;
  const char* keyAfter;  // the key as the filter leaves it
};

// Tecla_RP gives two results, the return value and the key it was passed, which it may rewrite.
// Each case starts from the text already in the box, because the same key can be right or wrong
// depending on that text and on the caret.
TEST_F(RpTest, KeyFilterOfTheRpBoxes) {
  const KeyCase cases[] = {
      // Argentina, first position: a prefix letter becomes a capital.
      {54, "", 0, "a", true, "A"},
      {54, "", 0, "á", false, "Á"},  // made a capital, then refused as accented
      {54, "", 0, "ñ", true, "Ñ"},
      {54, "", 0, "5", true, "5"},
      {54, "", 0, "-", false, "-"},
      {54, "A12", 0, "7", false, "7"},  // a prefix is already there
      {54, "A12", 0, "B", false, "B"},
      {54, "12", 0, "b", true, "B"},  // becomes the prefix
      // Argentina, later positions: digits only.
      {54, "A12", 3, "7", true, "7"},
      {54, "A12", 3, "x", false, "x"},
      {54, "A12", 1, "\b", false, "\b"},
      // Elsewhere: letters, digits, blanks, "-" and "_", as typed.
      {598, "", 0, "-", true, "-"},
      {598, "", 0, "_", true, "_"},
      {598, "", 0, " ", true, " "},
      {598, "AB", 2, "x", true, "x"},
      {598, "AB", 2, "7", true, "7"},
      {598, "AB", 2, "é", true, "é"},
      {598, "AB", 2, "\b", true, "\b"},
      {598, "", 0, "/", false, "/"},
      {598, "", 0, ".", false, "."},
  };
  for (const KeyCase& c : cases) {
    Codigo_Pais = c.country;
    // The filter works on an ANSI character code, so the first UTF-16 unit of the decoded text is
    // converted. The key must be a variable since the call can change it.
    qint16 key = static_cast<qint16>(vb::CharToAnsi(QString::fromUtf8(c.key)[0]));
    const bool accepted =
        CL_Funciones::Tecla_RP(key, QString::fromUtf8(c.text), static_cast<qint16>(c.caret));
    const QString what =
        QStringLiteral("%1: \"%2\" caret %3 key %4").arg(c.country).arg(c.text).arg(c.caret).arg(c.key);
    EXPECT_EQ(accepted, c.accepted) << what.toStdString();
    // Checked for refused keys as well: "á" is refused, yet the key comes back as "Á".
    EXPECT_EQ(key, vb::CharToAnsi(QString::fromUtf8(c.keyAfter)[0])) << what.toStdString();
  }
}

// In Argentina an RP is at most one letter followed by digits alone, and the number must not be
// zero. "00012" passes because its value is 12, while "000" and "A0" fail. "Ñ" counts as a letter,
// but accented vowels do not.
TEST_F(RpTest, RpValidityInArgentinaAndElsewhere) {
  Codigo_Pais = 54;
  for (const char* valid : {"A12", "12", "00012", "Ñ12", "a5", "999999999"})
    EXPECT_TRUE(CL_Funciones::RP_Valido(QString::fromUtf8(valid))) << valid;
  for (const char* invalid : {"AB12", "12A", "A", "A0", "0", "000", "É5", "á12", "Á12", "", "-12", "1 2"})
    EXPECT_FALSE(CL_Funciones::RP_Valido(QString::fromUtf8(invalid))) << invalid;

  // Elsewhere the characters are those the key filter lets through, in any order and with no
  // number needed. An empty RP is still refused.
  Codigo_Pais = 598;
  EXPECT_TRUE(CL_Funciones::RP_Valido(QStringLiteral("12-B_x 3")));
  EXPECT_TRUE(CL_Funciones::RP_Valido(QString::fromUtf8("Ñandú")));
  EXPECT_FALSE(CL_Funciones::RP_Valido(QStringLiteral("12/3")));
  EXPECT_FALSE(CL_Funciones::RP_Valido(QString()));
}

// A bull's identifier in Argentina may have several letters, then one "-" or blank, then digits.
// Zero is allowed here, so "A0" passes although RP_Valido refuses it. "A1-2" fails because the
// mark comes after a digit.
TEST_F(RpTest, BullIdentifierValidity) {
  Codigo_Pais = 54;
  for (const char* valid : {"ABC123", "A-12", "A 12", "0", "A0", "12"})
    EXPECT_TRUE(CL_Funciones::RP_Toro_Valido(QString::fromUtf8(valid))) << valid;
  for (const char* invalid : {"1A2", "A12B", "AB", "", "-12", "É12", "A1-2"})
    EXPECT_FALSE(CL_Funciones::RP_Toro_Valido(QString::fromUtf8(invalid))) << invalid;

  Codigo_Pais = 52;
  EXPECT_TRUE(CL_Funciones::RP_Toro_Valido(QStringLiteral("Toro-1 A")));
  EXPECT_FALSE(CL_Funciones::RP_Toro_Valido(QStringLiteral("T.1")));
}

// A key is the number padded to five digits, then the first character if it is not a digit or "/"
// if it is, then a character whose code is 40 plus the length of the RP. For "A12" that gives
// "00012", "A" and "+" (code 43, length 3). Halves go to the even number: "12.5" gives 12 and
// "13.5" gives 14.
TEST(ClaveOrdenRp, KeysAndTheOrderTheyGive) {
  const std::pair<const char*, const char*> keys[] =
      {
          {"12", "00012/*"}, {"012", "00012/+"}, {"A12", "00012A+"},
          {"B5", "00005B*"}, {"5", "00005/)"},   {"123456", "123456/."},
          {"A", "00000A)"},  {"", "00000("},     {"5E999", "00000/-"},  // a number too large for any value
          {"0", "00000/)"},  {"00000", "00000/-"}, {"000123", "00123/."}, {"99999", "99999/-"},
          {"A000007", "00007A/"}, {"Z99999999999999", "99999999999999Z7"},
          {"123456789012345", "123456789012345/7"}, {"1234567890123456", "1234567890123460/8"},
          {"12345678901234567", "12345678901234600/9"},  // fifteen digits written
          {"12.5", "00012/,"},  {"13.5", "00014/,"},  {"A1 2", "00012A,"}, {"A&H1F", "00031A-"}, {"&H1F", "00000&,"}, {"1 2", "00012/+"},
          {"-5", "00005-*"},  {"A-5", "-00005A+"}, {"1E3", "01000/+"}, {"7abc", "00007/,"},
          {"ñ12", "00012ñ+"},  {"٣", "00000٣)"},  // a digit other than 0 to 9 is no digit
      };
  for (const auto& [rp, key] : keys)
    EXPECT_EQ(CL_Funciones::Clave_Orden_RP(QString::fromUtf8(rp)), key) << rp;

  // "/" sorts before the letters, so with equal numbers the RP without a prefix comes first: "5"
  // before "B5". The length character then separates "12" from "012". No two keys here are equal,
  // so the result does not depend on how std::sort treats ties.
  QStringList rps{QStringLiteral("A12"),   QStringLiteral("12"), QStringLiteral("B5"),
                  QStringLiteral("012"),   QStringLiteral("5"),  QStringLiteral("99999"),
                  QStringLiteral("123456")};
  std::sort(rps.begin(), rps.end(), [](const QString& a, const QString& b) {
    return CL_Funciones::Clave_Orden_RP(a) < CL_Funciones::Clave_Orden_RP(b);
  });
  // A number of six digits sorts as text, before 99999.
  EXPECT_EQ(rps.join(QLatin1Char(' ')), "5 B5 12 012 A12 123456 99999");
}

}  // namespace
