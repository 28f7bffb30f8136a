/*
 * Converts variant values between numbers, dates, booleans and texts, and compares them, raising
 * errors for overflow, misplaced Null or an unsuitable type. KindOf sorts a value into a kind, and
 * the conversions and Compare branch on it; CInt, CLng and CSng of a variant go through CDbl. Text
 * becomes a number in two ways: ParseNumber needs the whole text and tries the locale first, while
 * Val reads a leading number and knows only ".". Numbers are written by NumberText, or by
 * DecimalDigits for a fixed count of decimals.
 */
#include "common/platform/vb_values.h"

#include <QLocale>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

#include "common/platform/locale_settings.h"
#include "common/platform/vb_datetime.h"
#include "common/platform/vb_error.h"
#include "common/platform/vb_strings.h"

namespace vb {
namespace {

enum class Kind { Empty, Null, Number, Integer, Boolean, DateValue, Text, Other };

// Date is not a built-in Qt type, so it is compared by meta-type before the switch. A type that
// falls to Other makes CDbl and CDate raise a type mismatch.
Kind KindOf(const QVariant& v) {
  if (IsEmpty(v)) return Kind::Empty;
  if (IsNull(v)) return Kind::Null;
  if (v.metaType() == QMetaType::fromType<Date>()) return Kind::DateValue;
  switch (v.metaType().id()) {
    case QMetaType::Bool: return Kind::Boolean;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar: return Kind::Integer;
    case QMetaType::Double:
    case QMetaType::Float: return Kind::Number;
    case QMetaType::QString:
    case QMetaType::QChar:
    case QMetaType::QByteArray: return Kind::Text;
    default: return Kind::Other;
  }
}

// A Single compared with a Double is compared at single precision.
bool IsSingleBesideDouble(const QVariant& a, const QVariant& b) {
  const int ta = a.metaType().id(), tb = b.metaType().id();
  return (ta == QMetaType::Float && tb == QMetaType::Double) || (ta == QMetaType::Double && tb == QMetaType::Float);
}

// Empty is left out because Compare turns it into a text or an integer before asking.
bool IsNumberLike(Kind k) {
  return k == Kind::Number || k == Kind::Integer || k == Kind::Boolean || k == Kind::DateValue;
}

// Digits of a hexadecimal or octal number, with the program's wrap-around:
// up to 16 bits the value is a signed 16-bit one (&HFFFF = -1), up to 32
// bits a signed 32-bit one; nothing when there are more.
std::optional<double> RadixValue(const QString& digits, int base) {
  quint64 value = 0;
  for (QChar c : digits) {
    const char16_t u = c.toLower().unicode();
    value = value * base + static_cast<quint64>(u <= u'9' ? u - u'0' : u - u'a' + 10);
    // Checked after each digit, so the 64-bit value cannot wrap around however long the text is.
    if (value > 0xFFFFFFFFull) return std::nullopt;
  }
  // The value decides, not the count of digits: &H8000 and &H00008000 both give -32768, while
  // &H10000 gives 65536.
  if (value <= 0xFFFF) return static_cast<qint16>(static_cast<quint16>(value));
  return static_cast<qint32>(static_cast<quint32>(value));
}

bool IsRadixDigit(QChar c, int base) {
  if (base == 8) return c >= u'0' && c <= u'7';
  return (c >= u'0' && c <= u'9') || (c.toLower() >= u'a' && c.toLower() <= u'f');
}

// "&H1F", "&O17", "&17": the number, or nothing when the text is not one.
// With `whole` (a text read as a whole number), the digits must fill the
// text and more than 32 bits of them are no number; without it (Val's
// reading), more than 32 bits are an overflow.
std::optional<double> ReadRadix(const QString& t, bool whole) {
  if (t.size() < 2 || t[0] != u'&') return std::nullopt;
  // Without a letter the base is octal: "&17" gives 15.
  int base = 8;
  qsizetype i = 1;
  if (t[1].toUpper() == u'H') {
    base = 16;
    i = 2;
  } else if (t[1].toUpper() == u'O') {
    i = 2;
  }
  QString digits;
  while (i < t.size() && IsRadixDigit(t[i], base)) digits += t[i++];
  if (whole && (digits.isEmpty() || i < t.size())) return std::nullopt;
  if (digits.isEmpty()) return 0.0;
  const std::optional<double> value = RadixValue(digits, base);
  if (!value && !whole) Raise(err::Overflow);
  return value;
}

double FromAscii(const std::string& s) {
  double d = 0;
  // from_chars reads "." whatever the locale and leaves d untouched when the number is out of
  // range, so the exponent's sign has to tell the two ends apart: "1e-400" gives 0, "1e400" raises
  // the overflow.
  const auto r = std::from_chars(s.data(), s.data() + s.size(), d);
  if (r.ec == std::errc::result_out_of_range) {
    // Too large overflows; too small is 0.
    const auto e = s.find('e');
    if (e != std::string::npos && s.compare(e + 1, 1, "-") == 0) return 0.0;
    Raise(err::Overflow);
  }
  return d;
}

// General text of a number with `precision` significant digits.
// The locale's separator (`decimalSeparator` null) is looked up only for a
// number that has decimals.
QString NumberText(double x, int precision, QChar decimalSeparator = QChar()) {
  // Also covers negative zero, which Round(-0.001, 2) returns and which would otherwise be written
  // "-0".
  if (x == 0) return QStringLiteral("0");
  if (!std::isfinite(x)) Raise(err::Overflow);
  char buf[64];
  // The general format changes to an exponent when the whole digits exceed the precision: with 15
  // digits, 1e14 gives "100000000000000" and 1e15 gives "1E+15". Trailing zeros are dropped.
  const auto r = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::general, precision);
  if (decimalSeparator.isNull() && std::find(buf, r.ptr, '.') != r.ptr) decimalSeparator = platform::DecimalSeparator();
  // The exponent's letter upper-case and the separator put in as the
  // characters are copied.
  QString text(r.ptr - buf, Qt::Uninitialized);
  QChar* out = text.data();
  for (const char* c = buf; c != r.ptr; ++c) *out++ = *c == 'e' ? QChar(u'E') : *c == '.' ? decimalSeparator : QChar(QLatin1Char(*c));
  return text;
}

double TextToNumber(const QVariant& v) {
  const QString text = v.toString();
  const std::optional<double> d = ParseNumber(text);
  if (!d) Raise(err::TypeMismatch);
  return *d;
}

}  // namespace

// Int goes down and Fix goes towards zero: -2.5 gives -3 and -2.
double Int(double x) { return std::floor(x); }
double Fix(double x) { return std::trunc(x); }
// nearbyint follows the current rounding mode, by default half to even: 2.5 gives 2, 3.5 gives 4.
double RoundHalfEven(double x) { return std::nearbyint(x); }

// Writes |x| with "." as separator; the sign is left to the caller. Rounding works on 15 decimal
// digits, not on the binary value: 1.015 with 2 decimals keeps "101", meets a 5 followed by zeros,
// and goes up to "102" because its last digit is odd, giving "1.02". 1.005 keeps "100", which ends
// in an even digit, and gives "1.00".
QString DecimalDigits(double x, int decimals) {
  if (!std::isfinite(x)) Raise(err::Overflow);
  if (decimals < 0) decimals = 0;
  // 15 significant digits: "d.dddddddddddddde±x".
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(x), std::chars_format::scientific, 14);
  const std::string sci(buf, r.ptr);
  const std::string digits = sci.substr(0, 1) + sci.substr(2, 14);
  const int exponent = std::stoi(sci.substr(sci.find('e') + 1));
  // The whole number |x| * 10^decimals, rounded, as digits.
  const int keep = exponent + 1 + decimals;
  std::string scaled;
  // The number is below a tenth of the last decimal's unit and rounds to 0: 0.001 with 1 decimal
  // has keep = -1.
  if (keep < 0) {
    scaled = "0";
  } else if (keep >= 15) {
    scaled = digits + std::string(keep - 15, '0');
  } else {
    scaled = digits.substr(0, keep);
    const char next = digits[keep];
    const bool restNonZero = digits.find_first_not_of('0', keep + 1) != std::string::npos;
    const bool lastOdd = keep > 0 && (digits[keep - 1] - '0') % 2 == 1;
    if (next > '5' || (next == '5' && (restNonZero || lastOdd))) {
      // Carries through the nines: 9.99 with 1 decimal keeps "99", which turns into "00" and gets
      // a "1" in front, giving "10.0". With keep = 0 there is no digit to raise, and 0.07 becomes
      // "0.1" by the same insertion.
      int i = keep - 1;
      while (i >= 0 && scaled[i] == '9') scaled[i--] = '0';
      if (i >= 0) {
        ++scaled[i];
      } else {
        scaled.insert(scaled.begin(), '1');
      }
    }
    if (scaled.empty()) scaled = "0";
  }
  // Pads so that a digit stands before the point: 0.05 with 2 decimals has "5", becomes "005" and
  // gives "0.05".
  if (static_cast<int>(scaled.size()) <= decimals) scaled.insert(0, decimals + 1 - scaled.size(), '0');
  const std::size_t intLength = scaled.size() - decimals;
  std::size_t firstNonZero = scaled.find_first_not_of('0');
  if (firstNonZero == std::string::npos || firstNonZero >= intLength) firstNonZero = intLength - 1;
  std::string out = scaled.substr(firstNonZero, intLength - firstNonZero);
  if (decimals > 0) out += '.' + scaled.substr(intLength);
  return QString::fromLatin1(out.data(), static_cast<qsizetype>(out.size()));
}

double Round(double x, int decimals) {
  // Rounding to a whole number uses the double itself; the path below rounds its 15 digits and
  // puts the sign back.
  if (decimals == 0) return RoundHalfEven(x);
  const double r = FromAscii(DecimalDigits(x, decimals).toStdString());
  return x < 0 ? -r : r;
}

qint16 CInt(double x) {
  const double r = RoundHalfEven(x);
  // The limits apply after rounding: 32767.4 fits, 32767.5 becomes 32768 and overflows. The
  // negated test also catches NaN, for which both comparisons are false.
  if (!(r >= -32768.0 && r <= 32767.0)) Raise(err::Overflow);
  return static_cast<qint16>(r);
}

qint32 CLng(double x) {
  const double r = RoundHalfEven(x);
  if (!(r >= -2147483648.0 && r <= 2147483647.0)) Raise(err::Overflow);
  return static_cast<qint32>(r);
}

float CSng(double x) {
  if (!std::isfinite(x) || std::fabs(x) > std::numeric_limits<float>::max()) Raise(err::Overflow);
  return static_cast<float>(x);
}

qint16 CInt(const QVariant& v) { return CInt(CDbl(v)); }
qint32 CLng(const QVariant& v) { return CLng(CDbl(v)); }
float CSng(const QVariant& v) { return CSng(CDbl(v)); }

double CDbl(const QVariant& v) {
  switch (KindOf(v)) {
    case Kind::Empty: return 0.0;
    case Kind::Null: Raise(err::InvalidUseOfNull);
    // True counts as -1, so Compare finds it equal to the number -1.
    case Kind::Boolean: return v.toBool() ? -1.0 : 0.0;
    case Kind::DateValue: return v.value<Date>().serial;
    case Kind::Integer:
    case Kind::Number: return v.toDouble();
    case Kind::Text: return TextToNumber(v);
    case Kind::Other: break;
  }
  Raise(err::TypeMismatch);
}

// The words are tried first, in either language and any case. Other texts must be numbers: "2" is
// true, "abc" raises a type mismatch.
bool CBool(const QVariant& v) {
  if (KindOf(v) == Kind::Text) {
    const QString t = v.toString().trimmed();
    for (const char* yes : {"True", "Verdadero"}) {
      if (t.compare(QLatin1String(yes), Qt::CaseInsensitive) == 0) return true;
    }
    for (const char* no : {"False", "Falso"}) {
      if (t.compare(QLatin1String(no), Qt::CaseInsensitive) == 0) return false;
    }
  }
  if (KindOf(v) == Kind::Boolean) return v.toBool();
  return CDbl(v) != 0.0;
}

Date CDate(const QVariant& v) {
  switch (KindOf(v)) {
    case Kind::Empty: return Date::Zero();
    case Kind::Null: Raise(err::InvalidUseOfNull);
    case Kind::DateValue: return v.value<Date>();
    case Kind::Text: {
      const std::optional<Date> d = ParseDateText(v.toString());
      if (!d) Raise(err::TypeMismatch);
      return *d;
    }
    case Kind::Other: Raise(err::TypeMismatch);
    default: break;
  }
  // Numbers and booleans arrive here and are taken as serial dates, so the range must be checked
  // before the Date is built.
  const double serial = CDbl(v);
  if (!Date::InRange(serial)) Raise(err::Overflow);
  return Date(serial);
}

// Narrower than CDate: a number gives false here, though CDate accepts it as a serial date.
bool IsDate(const QVariant& v) {
  switch (KindOf(v)) {
    case Kind::DateValue: return true;
    case Kind::Text: return ParseDateText(v.toString()).has_value();
    default: return false;
  }
}

// A date is not numeric here, though CDbl converts it; Empty is, since it counts as 0. Null gives
// false without an error.
bool IsNumeric(const QVariant& v) {
  const Kind k = KindOf(v);
  if (k == Kind::Empty || k == Kind::Number || k == Kind::Integer || k == Kind::Boolean) return true;
  return k == Kind::Text && ParseNumber(v.toString()).has_value();
}

QString CStr(double x) { return NumberText(x, 15); }
// Seven digits hide what widening a float brings in: 0.1 would show as 0.100000001490116 with
// fifteen.
QString CStr(float x) { return NumberText(static_cast<double>(x), 7); }
QString CStr(int x) { return QString::number(x); }
QString CStr(long x) { return QString::number(x); }
QString CStr(long long x) { return QString::number(x); }
QString CStr(bool x) { return x ? QStringLiteral("Verdadero") : QStringLiteral("Falso"); }
QString CStr(const Date& d) { return DateText(d); }
QString CStr(const QString& s) { return s; }
QString CStr(const char* s) { return QString::fromUtf8(s); }

QString CStr(const QVariant& v) {
  switch (KindOf(v)) {
    case Kind::Empty: return {};
    case Kind::Null: Raise(err::InvalidUseOfNull);
    case Kind::Boolean: return CStr(v.toBool());
    case Kind::DateValue: return CStr(v.value<Date>());
    case Kind::Integer: return v.toString();
    case Kind::Number:
      return v.metaType().id() == QMetaType::Float ? CStr(v.toFloat()) : CStr(v.toDouble());
    default: return v.toString();
  }
}

// Reads the number a text begins with and ignores the rest; a text without one gives 0. Blanks are
// dropped first, even between digits: "1 234 km" gives 1234. For "-.5e2x" the parts are no whole
// digits, fraction "5" and exponent "e2", joined as "0.5e2" and negated to -50.
double Val(const QString& text) {
  QString t;
  t.reserve(text.size());
  for (QChar c : text) {
    if (c != u' ' && c != u'\t' && c != u'\n' && c != u'\r') t += c;
  }
  if (const std::optional<double> radix = ReadRadix(t, false)) return *radix;
  std::string whole, fraction, exponent;
  bool negative = false;
  qsizetype i = 0;
  if (i < t.size() && (t[i] == u'+' || t[i] == u'-')) negative = t[i++] == u'-';
  auto isDigit = [&](qsizetype k) { return k < t.size() && t[k] >= u'0' && t[k] <= u'9'; };
  while (isDigit(i)) whole += static_cast<char>(t[i++].unicode());
  if (i < t.size() && t[i] == u'.') {
    ++i;
    while (isDigit(i)) fraction += static_cast<char>(t[i++].unicode());
  }
  if ((!whole.empty() || !fraction.empty()) && i < t.size() &&
      QStringLiteral("eEdD").contains(t[i])) {
    // An exponent letter counts only with digits behind it: "12e" gives 12, "1D3" gives 1000. It
    // is rewritten as "e", the letter FromAscii looks for.
    qsizetype k = i + 1;
    std::string sign;
    if (k < t.size() && (t[k] == u'+' || t[k] == u'-')) sign = t[k++] == u'-' ? "-" : "";
    std::string digits;
    while (isDigit(k)) digits += static_cast<char>(t[k++].unicode());
    if (!digits.empty()) exponent = "e" + sign + digits;
  }
  if (whole.empty() && fraction.empty()) return 0.0;
  std::string number = (whole.empty() ? "0" : whole) + (fraction.empty() ? "" : "." + fraction) + exponent;
  const double d = FromAscii(number);
  return negative ? -d : d;
}

namespace {

// Up to fifteen digits, with at most one of the locale's decimal separator
// between two of them: the number the locale reads, read without it.
std::optional<double> PlainDecimal(QStringView t) {
  constexpr qsizetype kMost = 16;
  if (t.size() > kMost) return std::nullopt;
  char digits[kMost];
  qsizetype separator = -1;
  for (qsizetype i = 0; i < t.size(); ++i) {
    const char16_t c = t[i].unicode();
    if (c >= u'0' && c <= u'9') {
      digits[i] = static_cast<char>(c);
    } else if ((c == u'.' || c == u',') && separator < 0 && i > 0 && i + 1 < t.size() &&
               t[i] == platform::DecimalSeparator()) {
      // The separator is stored as ".", the only one from_chars reads.
      separator = i;
      digits[i] = '.';
    } else {
      return std::nullopt;
    }
  }
  // Sixteen digits without a separator fit the buffer but exceed the limit, and are left to the
  // fuller reading in ParseNumber.
  if (t.size() - (separator >= 0 ? 1 : 0) > 15) return std::nullopt;
  double d = 0;
  if (std::from_chars(digits, digits + t.size(), d).ec != std::errc()) return std::nullopt;
  return d;
}

}  // namespace

// Gives nothing instead of raising, so IsNumeric can test a text and CDbl can choose the error.
// The quick reading comes first, then "&" numbers, the default locale and last the C locale, which
// reads "1.25" where the locale writes a comma.
std::optional<double> ParseNumber(const QString& text) {
  const QString t = text.trimmed();
  if (t.isEmpty()) return std::nullopt;
  if (const std::optional<double> plain = PlainDecimal(t)) return plain;
  if (t[0] == u'&') return ReadRadix(t, true);
  bool ok = false;
  double d = QLocale().toDouble(t, &ok);
  if (!ok) {
    // A number written with "." in a locale that writes ",".
    QLocale c = QLocale::c();
    // Without this the C locale would accept commas as group separators and read "1,234.5" as
    // 1234.5.
    c.setNumberOptions(QLocale::RejectGroupSeparator);
    d = c.toDouble(t, &ok);
  }
  if (!ok || !std::isfinite(d)) return std::nullopt;
  return d;
}

QString Str(double x) {
  const QString text = NumberText(x, 15, QChar(u'.'));
  // A blank takes the place of the minus sign: 2.5 gives " 2.5", -2.5 gives "-2.5".
  return x < 0 ? text : u' ' + text;
}

// A negative number is written in 64-bit two's complement: -1 gives sixteen "F".
QString Hex(qint64 x) { return QString::number(static_cast<quint64>(x), 16).toUpper(); }

std::optional<int> Compare(const QVariant& a, const QVariant& b, bool textCompare) {
  Kind ka = KindOf(a), kb = KindOf(b);
  if (ka == Kind::Null || kb == Kind::Null) return std::nullopt;
  if (ka == Kind::Empty && kb == Kind::Empty) return 0;
  // Empty adapts to the other side: it is the empty text beside a text and 0 beside a number.
  if (ka == Kind::Empty) ka = kb == Kind::Text ? Kind::Text : Kind::Integer;
  if (kb == Kind::Empty) kb = ka == Kind::Text ? Kind::Text : Kind::Integer;
  if (ka == Kind::Text && kb == Kind::Text) {
    return StrComp(IsEmpty(a) ? QString() : a.toString(), IsEmpty(b) ? QString() : b.toString(), textCompare);
  }
  if (IsNumberLike(ka) && IsNumberLike(kb)) {
    if (ka == Kind::Integer && kb == Kind::Integer) {
      // Whole numbers are compared as 64-bit integers because a double is not exact for all of
      // them above 2^53.
      const qint64 x = a.toLongLong(), y = b.toLongLong();
      return (x > y) - (x < y);
    }
    if (IsSingleBesideDouble(a, b)) {
      // 0.1 as a float and 0.1 as a double differ once widened, but are equal here.
      const float x = static_cast<float>(CDbl(a)), y = static_cast<float>(CDbl(b));
      return (x > y) - (x < y);
    }
    const double x = CDbl(a), y = CDbl(b);
    return (x > y) - (x < y);
  }
  // The text is not read as a number: 10 sorts before both "9" and "10", so Equals(10, "10") is
  // false.
  if (IsNumberLike(ka) && kb == Kind::Text) return -1;
  if (ka == Kind::Text && IsNumberLike(kb)) return 1;
  Raise(err::TypeMismatch);
}

bool Equals(const QVariant& a, const QVariant& b, bool textCompare) {
  const std::optional<int> c = Compare(a, b, textCompare);
  // Null equals nothing, not even another Null, because Compare gives no result for it.
  return c && *c == 0;
}

}  // namespace vb
