/*
 * Checks the vb::Read functions, which turn text or a stored QVariant into a number and report
 * trouble in a status instead of raising an error. Every reading answers with Ok, NoNumber or
 * OutOfRange next to the value, and optional limits narrow the range. ReadVal takes the number a
 * text begins with, while ReadNumber wants the whole text to be one in the regional format, so
 * that test first installs the Argentine settings.
 */
#include <gtest/gtest.h>

#include <QVariant>
#include <cmath>
#include <limits>

#include "common/platform/safe_number.h"
#include "common/platform/vb_date.h"
#include "common/platform/vb_variant.h"
#include "platform_test_helpers.h"

using platform_testing::Argentina;
using platform_testing::ScopedRegional;
using vb::NumberStatus;

// Blanks between digits are skipped and reading stops at the first character that cannot continue
// the number, so " 1 2 abc" gives 12. Four hexadecimal digits are read as a signed 16-bit value,
// hence &HFFFF is -1, and a bare & means octal: &17 is 1*8+7 = 15. Too small a number is Ok and
// becomes 0; too large a one is OutOfRange. A failed reading carries the value 0.
TEST(SafeNumber, ValReadingAnswersInsteadOfRaising) {
  struct Case {
    const char* text;
    NumberStatus status;
    double value;
  } cases[] = {
      {"12", NumberStatus::Ok, 12},
      {" 1 2 abc", NumberStatus::Ok, 12},
      {"-3.5", NumberStatus::Ok, -3.5},
      {".5", NumberStatus::Ok, 0.5},
      {"&H1F", NumberStatus::Ok, 31},
      {"&HFFFF", NumberStatus::Ok, -1},
      {"&17", NumberStatus::Ok, 15},
      {"1e-400", NumberStatus::Ok, 0},
      {"", NumberStatus::NoNumber, 0},
      {"abc", NumberStatus::NoNumber, 0},
      {"-", NumberStatus::NoNumber, 0},
      {"&H", NumberStatus::NoNumber, 0},
      {"e5", NumberStatus::NoNumber, 0},
      {"1e400", NumberStatus::OutOfRange, 0},
      {"-1e309", NumberStatus::OutOfRange, 0},
      {"&HFFFFFFFFFFFFFFFFFF", NumberStatus::OutOfRange, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto r = vb::ReadVal(QString::fromLatin1(c.text));
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.value, c.value);
  }
  // Overflow has to be noticed without an exponent too: 400 nines are nearly 1e400, far above the
  // largest double.
  const auto digits400 = vb::ReadVal(QString(400, u'9'));
  EXPECT_EQ(digits400.status, NumberStatus::OutOfRange);
}

TEST(SafeNumber, WholeNumbersAreRoundedAndCheckedAgainstTheirRange) {
  // Halves go to the even neighbour: 2.5 gives 2, but 3.5 gives 4.
  EXPECT_EQ(vb::ReadLong(QStringLiteral("2.5")).value, 2);
  EXPECT_EQ(vb::ReadLong(QStringLiteral("3.5")).value, 4);
  EXPECT_EQ(vb::ReadLong(QStringLiteral("2147483647")).value, 2147483647);
  // One above the largest qint32 must be refused, not wrapped round to a negative number.
  EXPECT_EQ(vb::ReadLong(QStringLiteral("2147483648")).status, NumberStatus::OutOfRange);
  EXPECT_EQ(vb::ReadLong(QStringLiteral("-2147483648")).value, std::numeric_limits<qint32>::min());
  EXPECT_EQ(vb::ReadLong(QStringLiteral("3000000000")).status, NumberStatus::OutOfRange);
  EXPECT_EQ(vb::ReadLong(QStringLiteral("1e300")).status, NumberStatus::OutOfRange);
  EXPECT_EQ(vb::ReadLong(QStringLiteral("x")).status, NumberStatus::NoNumber);
  // The limits belong to the range: 99999 passes with 1 to 99999, while 0 is refused although it
  // would fit a Long.
  EXPECT_EQ(vb::ReadLong(QStringLiteral("0"), 1, 99999).status, NumberStatus::OutOfRange);
  EXPECT_EQ(vb::ReadLong(QStringLiteral("99999"), 1, 99999).value, 99999);
  EXPECT_EQ(vb::ReadInteger(QStringLiteral("32767")).value, 32767);
  EXPECT_EQ(vb::ReadInteger(QStringLiteral("32768")).status, NumberStatus::OutOfRange);
  EXPECT_EQ(vb::ReadDouble(QStringLiteral("1e300")).value, 1e300);
  EXPECT_EQ(vb::ReadDouble(QStringLiteral("5"), 0, 4).status, NumberStatus::OutOfRange);
  EXPECT_EQ(vb::ReadLong(QStringLiteral("7")).value_or(-1), 7);
  EXPECT_EQ(vb::ReadLong(QStringLiteral("1e400")).value_or(-1), -1);
  EXPECT_FALSE(vb::ReadLong(QStringLiteral("1e400")));
  // The fraction is cut towards zero before the range is checked, so -2.9 gives -2 and
  // 2147483647.9 still fits, where rounding would overflow.
  EXPECT_EQ(vb::ReadWholePart(QStringLiteral("2.9")).value, 2);
  EXPECT_EQ(vb::ReadWholePart(QStringLiteral("-2.9")).value, -2);
  EXPECT_EQ(vb::ReadWholePart(QStringLiteral("2147483647.9")).value, 2147483647);
  EXPECT_EQ(vb::ReadWholePart(QStringLiteral("3e9")).status, NumberStatus::OutOfRange);
}

TEST(SafeNumber, WholeTextIsReadInTheLocalesFormat) {
  ScopedRegional regional(Argentina(), QStringLiteral("dd/MM/yy"));
  EXPECT_EQ(vb::ReadNumber(QStringLiteral("1,5")).value, 1.5);
  EXPECT_EQ(vb::ReadNumber(QStringLiteral(" 7 ")).value, 7);
  EXPECT_EQ(vb::ReadNumber(QStringLiteral("12abc")).status, NumberStatus::NoNumber);
  EXPECT_EQ(vb::ReadNumber(QStringLiteral("")).status, NumberStatus::NoNumber);
  EXPECT_EQ(vb::ReadNumber(QStringLiteral("1e400")).status, NumberStatus::OutOfRange);
  EXPECT_EQ(vb::ReadNumber(QStringLiteral("&HFFFFFFFFFFFFFFFFFF")).status, NumberStatus::OutOfRange);
  EXPECT_EQ(vb::ReadNumber(QStringLiteral("&H10")).value, 16);
}

TEST(SafeNumber, StoredValuesAreReadWithoutRaising) {
  ScopedRegional regional(Argentina(), QStringLiteral("dd/MM/yy"));
  struct Case {
    QVariant value;
    NumberStatus status;
    qint32 whole;
  } cases[] = {
      {QVariant(), NumberStatus::NoNumber, 0},
      {vb::Null(), NumberStatus::NoNumber, 0},
      {QVariant(QStringLiteral("abc")), NumberStatus::NoNumber, 0},
      {QVariant(QStringLiteral("12")), NumberStatus::Ok, 12},
      {QVariant(QStringLiteral("1e400")), NumberStatus::OutOfRange, 0},
      {QVariant(42), NumberStatus::Ok, 42},
      {QVariant(2.5), NumberStatus::Ok, 2},
      {QVariant(1e12), NumberStatus::OutOfRange, 0},
      {QVariant(std::numeric_limits<double>::infinity()), NumberStatus::OutOfRange, 0},
      {QVariant(std::nan("")), NumberStatus::OutOfRange, 0},
      {QVariant(true), NumberStatus::Ok, -1},
  };
  // Infinity and NaN count as OutOfRange, not as NoNumber, and true reads as -1.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value.toString().toStdString());
    const auto r = vb::ReadLong(c.value);
    EXPECT_EQ(r.status, c.status);
    if (r.ok()) { EXPECT_EQ(r.value, c.whole); }
  }
  EXPECT_EQ(vb::ReadInteger(QVariant(50), 0, 2).status, NumberStatus::OutOfRange);
  EXPECT_EQ(vb::ReadDouble(QVariant(1.25)).value, 1.25);
}
