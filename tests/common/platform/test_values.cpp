/*
 * Checks how the vb functions round, convert, read, print and compare values, mostly through
 * tables whose rows run in one loop, with SCOPED_TRACE telling which row failed. ErrorOf runs a
 * call and gives the number of the error it raised, or 0 if there was none, so failures are
 * compared like ordinary results. A ScopedRegional switches the regional settings until its scope
 * ends, so the place where it is declared decides which checks see the decimal comma.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "common/platform/vb_error.h"
#include "common/platform/vb_values.h"
#include "platform_test_helpers.h"

using platform_testing::Argentina;
using platform_testing::ScopedRegional;

using platform_testing::ErrorOf;

namespace {


// Decodes the literal as UTF-8, so that "ñ" and "árbol" in the comparison table arrive as their
// real characters.
QVariant V(const char* text) { return QVariant(QString::fromUtf8(text)); }

}  // namespace

TEST(VbValues, WholeNumbersRoundHalfToEven) {
  // A half goes to the even neighbour: 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2, while 2.5001 is
  // past the half and gives 3. The 16-bit range applies after rounding, so 32767.4 and -32768.5
  // still fit.
  struct Case {
    double x;
    int whole;
  } cases[] = {{0.5, 0},   {1.5, 2},    {2.5, 2},       {3.5, 4},        {-0.5, 0},      {-1.5, -2},
               {-2.5, -2}, {2.4999, 2}, {2.5001, 3},    {32767.4, 32767}, {-32768.5, -32768}, {7, 7}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.x);
    EXPECT_EQ(vb::CInt(c.x), c.whole);
    EXPECT_EQ(vb::CLng(c.x), c.whole);
    EXPECT_EQ(vb::RoundHalfEven(c.x), c.whole);
  }
  EXPECT_EQ(vb::CLng(2147483646.5), 2147483646);
  // Rounds to -2147483648, the lowest 32-bit value. It is written as a subtraction because
  // 2147483648 by itself does not fit an int.
  EXPECT_EQ(vb::CLng(-2147483648.4), -2147483647 - 1);
  // Int goes down to the next whole number and Fix cuts towards zero, so they differ only below
  // zero: -3 against -2 for -2.5.
  EXPECT_EQ(vb::Int(-2.5), -3);
  EXPECT_EQ(vb::Fix(-2.5), -2);
  EXPECT_EQ(vb::Int(2.7), 2);
  EXPECT_EQ(vb::Fix(2.7), 2);
}

TEST(VbValues, OutOfRangeIsOverflow) {
  EXPECT_EQ(ErrorOf([] { vb::CInt(32767.5); }), vb::err::Overflow);  // rounds to 32768
  EXPECT_EQ(ErrorOf([] { vb::CInt(-32768.6); }), vb::err::Overflow);
  EXPECT_EQ(ErrorOf([] { vb::CInt(40000); }), vb::err::Overflow);
  // The tie goes to the even neighbour 2147483648, one more than 32 bits hold.
  EXPECT_EQ(ErrorOf([] { vb::CLng(2147483647.5); }), vb::err::Overflow);
  EXPECT_EQ(ErrorOf([] { vb::CLng(3e9); }), vb::err::Overflow);
  // NaN has no whole value and is reported as an overflow, not as a type mismatch.
  EXPECT_EQ(ErrorOf([] { vb::CLng(std::nan("")); }), vb::err::Overflow);
  EXPECT_EQ(ErrorOf([] { vb::CSng(1e39); }), vb::err::Overflow);
  EXPECT_EQ(ErrorOf([] { vb::CSng(std::numeric_limits<double>::infinity()); }), vb::err::Overflow);
  // The text is a valid number, so the failure is one of range; a text that is no number gives
  // TypeMismatch instead.
  EXPECT_EQ(ErrorOf([] { vb::CInt(V("70000")); }), vb::err::Overflow);
  // Just under the largest float, about 3.4028e38, so no error is raised and ErrorOf gives 0.
  EXPECT_EQ(ErrorOf([] { vb::CSng(3.4e38); }), 0);
}

TEST(VbValues, DecimalRoundingWorksOnTheDecimalForm) {
  // Ties are judged on the decimal digits, not on the stored binary value: 2.675 is held as
  // slightly less than that, yet counts as an exact tie and goes to the even 2.68. In the same way
  // 9.995 carries over to 10.00 and 0.005 drops to 0.00. The digits come without a sign, so -2.345
  // gives "2.34".
  struct Case {
    double x;
    int decimals;
    const char* text;
  } cases[] = {
      {1.125, 2, "1.12"},  {0.375, 2, "0.38"},   {3.05, 2, "3.05"},     {0.5, 0, "0"},
      {1.5, 0, "2"},       {9.995, 2, "10.00"},  {0.005, 2, "0.00"},    {0.0051, 2, "0.01"},
      {0.0, 3, "0.000"},   {-2.345, 2, "2.34"},  {1234.5, 0, "1234"},   {2.675, 2, "2.68"},
      {1e17, 0, "100000000000000000"},           {0.000001, 2, "0.00"}, {99.96, 1, "100.0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(vb::DecimalDigits(c.x, c.decimals), QString::fromLatin1(c.text));
  }
  EXPECT_DOUBLE_EQ(vb::Round(1.125, 2), 1.12);
  // Unlike DecimalDigits, Round keeps the sign.
  EXPECT_DOUBLE_EQ(vb::Round(-0.375, 2), -0.38);
  EXPECT_DOUBLE_EQ(vb::Round(2.5), 2.0);
}

TEST(VbValues, ValReadsTheLeadingNumberWithAPoint) {
  ScopedRegional regional(Argentina(), QStringLiteral("dd/MM/yy"));  // Val ignores the locale
  // Reading stops at the first character that cannot continue the number, so "1,5" gives 1 and
  // "2.5.3" gives 2.5, but blanks, tabs and line breaks inside are skipped. D works as an exponent
  // letter like E, and a bare & means octal. Up to 16 bits a hexadecimal text wraps as a signed
  // 16-bit number: &HFFFF is -1 and &H8000 is -32768, whereas &H10000 is 65536.
  struct Case {
    const char* text;
    double value;
  } cases[] = {
      {"12abc", 12},      {" 1 2 3", 123},    {"&H1F", 31},      {"&h1f", 31},     {"&O17", 15},
      {"&17", 15},        {"&HFFFF", -1},     {"&H8000", -32768}, {"&H10000", 65536}, {"&HFFFFFFFF", -1},
      {"1.5e2", 150},     {"1.5D2", 150},     {"2E-3", 0.002},   {"-3.25", -3.25}, {"+4", 4},
      {"abc", 0},         {"", 0},            {".5", 0.5},       {"1,5", 1},       {"  -  7", -7},
      {"1e", 1},          {"2.5.3", 2.5},     {"\t12\n3", 123},  {"1E+3x", 1000},  {"&H", 0},
      {"-", 0},           {"0012", 12},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_DOUBLE_EQ(vb::Val(QString::fromUtf8(c.text)), c.value);
  }
  // Too large a number is an error and not infinity, while too small a one, as in 1e-400 below,
  // quietly becomes 0.
  EXPECT_EQ(ErrorOf([] { vb::Val(QStringLiteral("1e400")); }), vb::err::Overflow);
  EXPECT_EQ(ErrorOf([] { vb::Val(QStringLiteral("&H1FFFFFFFF")); }), vb::err::Overflow);
  EXPECT_DOUBLE_EQ(vb::Val(QStringLiteral("1e-400")), 0.0);
}

TEST(VbValues, NumberTextsFollowTheLocale) {
  // A Double prints with at most 15 significant digits, which turns 0.1 + 0.2 into 0.3. The
  // exponent form starts at 1E+15 for large numbers and below 0.0001 for small ones. Negative zero
  // prints without its sign.
  struct Case {
    double x;
    const char* point;
    const char* comma;
  } doubles[] = {
      {2.5, "2.5", "2,5"},
      {1e20, "1E+20", "1E+20"},
      {1e15, "1E+15", "1E+15"},
      {1e14, "100000000000000", "100000000000000"},
      {0.00001, "1E-05", "1E-05"},
      {0.000015, "1.5E-05", "1,5E-05"},
      {0.0001, "0.0001", "0,0001"},
      {1.0 / 3, "0.333333333333333", "0,333333333333333"},
      {0.1 + 0.2, "0.3", "0,3"},
      {-1234.5, "-1234.5", "-1234,5"},
      {-0.0, "0", "0"},
      {3, "3", "3"},
  };
  for (const auto& c : doubles) {
    SCOPED_TRACE(c.point);
    EXPECT_EQ(vb::CStr(c.x), QString::fromLatin1(c.point));
    // Declared only after the first check, so that one still sees the decimal point; it ends with
    // each pass, and the next row starts with the point again.
    ScopedRegional regional(Argentina(), QStringLiteral("dd/MM/yy"));
    EXPECT_EQ(vb::CStr(c.x), QString::fromLatin1(c.comma));
    // Str keeps the point even under the comma settings and puts a blank where the minus sign
    // would stand: 2.5 gives " 2.5".
    EXPECT_EQ(vb::Str(c.x), (c.x < 0 ? QString() : QStringLiteral(" ")) + QString::fromLatin1(c.point));
  }
  // A Single prints with at most 7 significant digits, so 2/3 ends in 0.6666667 and 1e7 already
  // takes the exponent form.
  struct SingleCase {
    float x;
    const char* text;
  } singles[] = {{0.1f, "0.1"},       {1e7f, "1E+07"},    {1234567.0f, "1234567"},
                 {123.456f, "123.456"}, {2.0f / 3, "0.6666667"}, {-0.5f, "-0.5"}};
  for (const auto& c : singles) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(vb::CStr(c.x), QString::fromLatin1(c.text));
    // The variant must remember that it holds a float: printed as a Double, 0.1f would show as
    // 0.100000001490116.
    EXPECT_EQ(vb::CStr(QVariant(c.x)), QString::fromLatin1(c.text));
  }
  EXPECT_EQ(vb::CStr(42), QStringLiteral("42"));
  EXPECT_EQ(vb::CStr(true), QStringLiteral("Verdadero"));
  EXPECT_EQ(vb::CStr(QVariant(false)), QStringLiteral("Falso"));
  EXPECT_EQ(vb::CStr("abc"), QStringLiteral("abc"));
  EXPECT_EQ(vb::Hex(255), QStringLiteral("FF"));
}

// Typed numbers: plain digits with the locale's decimal separator are read
// as the locale reads them; a point in a comma locale, group separators,
// signs, exponents and over-long digit runs keep their own readings.
TEST(VbValues, TypedNumbersReadAsTheLocaleReadsThem) {
  // With a decimal comma, "3.125" is 3125 because exactly three digits follow the point and form a
  // group, whereas "25.4" cannot be grouped and stays 25.4. In "123456789012.345" the digits
  // before the point are too many for a leading group, so the point is a decimal one again. No
  // value means that the text is no number.
  struct Case {
    const char* text;
    std::optional<double> point;  // in a locale writing "." for decimals
    std::optional<double> comma;  // in a locale writing ","
  } cases[] = {
      {"25", 25, 25},
      {" 007 ", 7, 7},
      {"0", 0, 0},
      {"25.4", 25.4, 25.4},
      {"25,4", std::nullopt, 25.4},
      {"3.125", 3.125, 3125},
      {"1,000", 1000, 1},
      {"0,1", std::nullopt, 0.1},
      {"12345.6789", 12345.6789, 12345.6789},
      {"999999999999999", 999999999999999, 999999999999999},
      {"9999999999999999", 9999999999999999.0, 9999999999999999.0},
      {"123456789012.345", 123456789012.345, 123456789012.345},
      {"-3", -3, -3},
      {"1e3", 1000, 1000},
      {".5", 0.5, 0.5},
      {"5.", 5, 5},
      {"1.2.3", std::nullopt, std::nullopt},
      {"12a", std::nullopt, std::nullopt},
      {"", std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const QString text = QString::fromLatin1(c.text);
    {
      ScopedRegional regional(QLocale(QLocale::English, QLocale::UnitedStates), QStringLiteral("MM/dd/yy"));
      EXPECT_EQ(vb::ParseNumber(text), c.point);
    }
    ScopedRegional regional(Argentina(), QStringLiteral("dd/MM/yy"));
    EXPECT_EQ(vb::ParseNumber(text), c.comma);
  }
}

// Hexadecimal and octal texts of up to 32 bits are numbers, with the
// program's wrap-around; longer ones are no number for a whole-text reading
// (a typed box, a stored setting) and an overflow for Val.
TEST(VbValues, HexadecimalAndOctalTextsBeyond32BitsAreNoNumber) {
  // &O37777777777 is 2^32 - 1, the largest value that fits, and wraps to -1; &O40000000000 is 2^32
  // and the first that does not.
  struct Case {
    const char* text;
    std::optional<double> number;
  } cases[] = {
      {"&H7FFF", 32767},
      {"&HFFFF", -1},
      {"&H10000", 65536},
      {"&HFFFFFFFF", -1},
      {"&O37777777777", -1},
      {"&H1FFFFFFFF", std::nullopt},
      {"&HFFFFFFFFFFFF", std::nullopt},
      {"&O77777777777777", std::nullopt},
      {"&O40000000000", std::nullopt},
      {"&HFFFFFFFFFFFFFFFFFF", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const QString text = QString::fromLatin1(c.text);
    EXPECT_EQ(vb::ParseNumber(text), c.number);
    EXPECT_EQ(vb::IsNumeric(text), c.number.has_value());
    if (c.number) {
      EXPECT_EQ(vb::Val(text), *c.number);
    } else {
      EXPECT_EQ(ErrorOf([&] { vb::Val(text); }), vb::err::Overflow);
      EXPECT_EQ(ErrorOf([&] { vb::CDbl(QVariant(text)); }), vb::err::TypeMismatch);
    }
  }
}

TEST(VbValues, VariantConversions) {
  ScopedRegional regional(Argentina(), QStringLiteral("dd/MM/yy"));
  // The NAN of an error row is never compared, since a nonzero error takes the other branch. True
  // counts as -1, Empty as 0 and a Date as its own number, while Null is an error of its own kind.
  struct Case {
    QVariant v;
    double number;  // CDbl, or NAN for an error
    int error;
  } cases[] = {
      {V("2,5"), 2.5, 0},
      {V("1.000"), 1000, 0},      // "." groups thousands here
      {V("2.5"), 2.5, 0},         // but a plain "." decimal is still a number
      {V(" 7 "), 7, 0},
      {V("&H1F"), 31, 0},
      {V("-1,5E2"), -150, 0},
      {V("abc"), NAN, vb::err::TypeMismatch},
      {V("12abc"), NAN, vb::err::TypeMismatch},
      {V(""), NAN, vb::err::TypeMismatch},
      {V("&HZZ"), NAN, vb::err::TypeMismatch},
      {vb::Empty(), 0, 0},
      {vb::Null(), NAN, vb::err::InvalidUseOfNull},
      {QVariant(true), -1, 0},
      {QVariant::fromValue(vb::Date(38061.5)), 38061.5, 0},
      {QVariant(qint64(1) << 40), 1099511627776.0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.v.toString().toStdString());
    if (c.error) {
      EXPECT_EQ(ErrorOf([&] { vb::CDbl(c.v); }), c.error);
      EXPECT_EQ(ErrorOf([&] { vb::CLng(c.v); }), c.error);
    } else {
      // CLng is not tried on the rows that give a number, because 2^40 among them does not fit 32
      // bits.
      EXPECT_DOUBLE_EQ(vb::CDbl(c.v), c.number);
    }
  }
  // The text is first read with the decimal comma and then rounded half to even: 2.5 gives 2, and
  // 3.5 on the next line gives 4.
  EXPECT_EQ(vb::CInt(V("2,5")), 2);
  EXPECT_EQ(vb::CLng(V("3,5")), 4);
  EXPECT_FLOAT_EQ(vb::CSng(V("0,1")), 0.1f);
  EXPECT_EQ(vb::CStr(QVariant(2.5)), QStringLiteral("2,5"));
  EXPECT_EQ(vb::CStr(vb::Empty()), QString());
  EXPECT_EQ(ErrorOf([] { vb::CStr(vb::Null()); }), vb::err::InvalidUseOfNull);

  // Both the Spanish and the English word are understood, and a numeric text counts by its value;
  // other text is a type mismatch.
  EXPECT_TRUE(vb::CBool(V("Verdadero")));
  EXPECT_FALSE(vb::CBool(V("false")));
  EXPECT_FALSE(vb::CBool(V("0")));
  EXPECT_TRUE(vb::CBool(QVariant(2)));
  EXPECT_EQ(ErrorOf([] { vb::CBool(V("x")); }), vb::err::TypeMismatch);

  EXPECT_TRUE(vb::IsNumeric(V("12,5")));
  EXPECT_TRUE(vb::IsNumeric(vb::Empty()));
  EXPECT_TRUE(vb::IsNumeric(QVariant(12)));
  EXPECT_FALSE(vb::IsNumeric(V("12abc")));
  EXPECT_FALSE(vb::IsNumeric(vb::Null()));
  // A Date is not numeric although CDbl converts it, so IsNumeric does not tell whether CDbl would
  // succeed.
  EXPECT_FALSE(vb::IsNumeric(QVariant::fromValue(vb::Date(1))));
}

TEST(VbValues, VariantComparison) {
  // The result is -1, 0 or 1, or no value as soon as one side is Null. The two 64-bit numbers
  // differ by 1 above 2^53, where doubles would make them equal, so they must be compared as whole
  // numbers. Empty acts as 0 beside a number and as "" beside a text. 3.1f widened to a Double is
  // not 3.1, hence the comparison in single precision.
  const QVariant empty = vb::Empty(), null = vb::Null();
  struct Case {
    QVariant a, b;
    bool text;
    std::optional<int> result;
  } cases[] = {
      {QVariant(1), QVariant(2), false, -1},
      {QVariant(2.5), QVariant(2), false, 1},
      {QVariant(2), QVariant(2.0), false, 0},
      {QVariant(qint64(9007199254740993)), QVariant(qint64(9007199254740992)), false, 1},
      {V("a"), V("b"), false, -1},
      {V("a"), V("A"), false, 1},
      {V("a"), V("A"), true, 0},
      {V("ñ"), V("o"), false, 1},   // binary: by character code
      {V("ñ"), V("o"), true, -1},   // textual: Spanish order
      {V("árbol"), V("arbol"), true, 1},
      {QVariant(5), V("abc"), false, -1},  // a number sorts below any text
      {V("5"), QVariant(5), false, 1},
      {empty, QVariant(0), false, 0},
      {empty, V(""), false, 0},
      {empty, V("a"), false, -1},
      {empty, empty, false, 0},
      {QVariant::fromValue(vb::Date(1)), QVariant(1), false, 0},
      {QVariant(true), QVariant(-1), false, 0},
      {QVariant::fromValue(3.1f), QVariant(3.1), false, 0},  // a Single beside a Double: single precision
      {QVariant(3.1), QVariant::fromValue(3.1f), false, 0},
      {QVariant::fromValue(3.1f), QVariant(3.2), false, -1},
      {null, QVariant(1), false, std::nullopt},
      {null, null, false, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.a.toString().toStdString() + " vs " + c.b.toString().toStdString());
    EXPECT_EQ(vb::Compare(c.a, c.b, c.text), c.result);
    // A missing result compared with 0 is false, so Null equals nothing, not even another Null.
    EXPECT_EQ(vb::Equals(c.a, c.b, c.text), c.result == 0);
  }
}
