#pragma once
// Conversions of values as the program makes them.
//
// - A fraction made whole is rounded to the nearest whole number, a half
//   going to the even neighbour (0.5 → 0, 1.5 → 2, 2.5 → 2, -2.5 → -2).
// - A value outside the range of its target raises error 6 (overflow); a
//   text that is no number raises error 13 (type mismatch); Null raises 94.
// - Numbers are read from and written to text with the locale's decimal
//   separator (CStr, CDbl of a text), except by Val and Str, which always
//   use ".".
// - Values of any kind travel as QVariant: Empty (invalid) reads as 0, ""
//   or the zero date; Null is a QVariant holding nullptr (vb_variant.h);
//   a vb::Date counts as its serial number.

#include <QString>
#include <QVariant>
#include <optional>

#include "common/platform/vb_date.h"
#include "common/platform/vb_variant.h"

namespace vb {

// Whole parts: Int rounds down (Int(-2.5) = -3), Fix toward zero (-2).
double Int(double x);
double Fix(double x);
// Nearest whole number, a half to the even neighbour.
double RoundHalfEven(double x);
// Rounded to `decimals` places, a half to the even neighbour, on the
// number's 15-digit decimal form (so Round(1.125, 2) = 1.12).
double Round(double x, int decimals = 0);

// Integer (16-bit), Long (32-bit) and Single conversions.
qint16 CInt(double x);
qint32 CLng(double x);
float CSng(double x);
qint16 CInt(const QVariant& v);
qint32 CLng(const QVariant& v);
float CSng(const QVariant& v);
double CDbl(const QVariant& v);
// Any number but 0 is True; texts "True"/"False" ("Verdadero"/"Falso") or numbers.
bool CBool(const QVariant& v);
// A date: a vb::Date as it is, a number as a serial, a text read by
// ParseDateText (vb_datetime.h); error 13 for a text that is no date.
Date CDate(const QVariant& v);
// True for a date value or a text that reads as a date.
bool IsDate(const QVariant& v);
// True for a number (True and False too), Empty, or a text that reads as a
// number (CDbl); false for a date, Null and other texts.
bool IsNumeric(const QVariant& v);

// Text of a value: whole numbers in plain digits; a Double with up to 15
// significant digits, a Single with up to 7, no trailing zeros, the
// locale's decimal separator, and exponent form ("1E+20", "1,5E-05") for
// very large or small values; a date in the short-date pattern, with its
// time of day when it has one ("15/03/2004 08:30:00", "08:30:00" for the
// zero date); True and False as "Verdadero" and "Falso".
QString CStr(const QVariant& v);
QString CStr(double x);
QString CStr(float x);
QString CStr(int x);
QString CStr(long x);
QString CStr(long long x);
QString CStr(bool x);
QString CStr(const Date& d);
QString CStr(const QString& s);
QString CStr(const char* s);

// The number a text begins with: blanks, tabs and line breaks are skipped
// anywhere, then an optional sign, digits, a "." and digits, and an
// exponent ("E" or "D"); "&H" and "&O" (or "&") begin hexadecimal and octal
// numbers. 0 when the text begins with no number; a hexadecimal or octal
// number of more than 32 bits raises the overflow error (6).
double Val(const QString& text);
// The text as a number in the locale's format (CDbl's reading): the whole
// text, blanks around it aside; "&H…" and "&O…" of up to 32 bits too.
// Nothing when it is no number, a longer "&H…" or "&O…" included.
std::optional<double> ParseNumber(const QString& text);

// Text of a number with "." as decimal point and a leading blank when it is
// not negative (" 12", "-3.5").
QString Str(double x);
// Upper-case hexadecimal digits.
QString Hex(qint64 x);

// Plain decimal text of |x| rounded to exactly `decimals` places, a half to
// the even neighbour, with "." ("1.12" for 1.125 and 2 places); the sign is
// left to the caller. Formatting builds on it.
QString DecimalDigits(double x, int decimals);

// Comparison of two values the way the program compares variants: numbers
// (and dates, booleans) by value, texts as texts (binary, or textual with
// `textCompare`), a number below any text, Empty as 0 beside a number and
// as "" beside a text; a Single beside a Double at single precision. -1, 0
// or 1; nothing when either value is Null.
std::optional<int> Compare(const QVariant& a, const QVariant& b, bool textCompare = false);
// Compare gives 0; false whenever a Null is involved.
bool Equals(const QVariant& a, const QVariant& b, bool textCompare = false);

}  // namespace vb
