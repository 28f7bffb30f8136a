/*
 * Turns text and stored values into numbers with a status in place of an exception. ReadVal and
 * ReadNumber do the parsing, catch the RuntimeError of the conversions and map overflow to
 * OutOfRange and other errors to NoNumber. The typed readers then pass that reading through
 * InRange, which keeps a failed status, rounds if asked and applies the limits. Values held in a
 * QVariant go through ReadDouble first, whichever type is wanted.
 */
#include "common/platform/safe_number.h"

#include <cmath>

#include "common/platform/vb_error.h"
#include "common/platform/vb_values.h"
#include "common/platform/vb_variant.h"

namespace vb {

namespace {

bool IsBlank(QChar c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r'; }

bool IsRadixDigit(QChar c, int base) {
  if (base == 8) return c >= u'0' && c <= u'7';
  const QChar l = c.toLower();
  return (c >= u'0' && c <= u'9') || (l >= u'a' && l <= u'f');
}

// Whether Val finds a number at the start of the text (blanks aside).
bool BeginsWithNumber(const QString& text) {
  // Three characters that are not blank are enough to decide: the longest openings needed are like
  // "&HF" and "-.5". "- .5" is therefore judged as "-.5".
  QString t;
  for (QChar c : text) {
    if (!IsBlank(c)) t += c;
    if (t.size() >= 3) break;
  }
  if (t.isEmpty()) return false;
  if (t[0] == u'&') {
    if (t.size() < 2) return false;
    const QChar k = t[1].toUpper();
    if (k == u'H') return t.size() > 2 && IsRadixDigit(t[2], 16);
    if (k == u'O') return t.size() > 2 && IsRadixDigit(t[2], 8);
    // An ampersand with neither H nor O introduces octal digits, so "&17" counts as a number and
    // "&9" does not.
    return IsRadixDigit(t[1], 8);
  }
  qsizetype i = (t[0] == u'+' || t[0] == u'-') ? 1 : 0;
  auto isDigit = [&](qsizetype k) { return k < t.size() && t[k] >= u'0' && t[k] <= u'9'; };
  if (isDigit(i)) return true;
  // A point needs a digit right behind it: ".5" begins a number, "." and "-." do not.
  return i < t.size() && t[i] == u'.' && isDigit(i + 1);
}

// A reading of a double checked against [min, max], made whole first when asked.
template <typename T>
NumberReading<T> InRange(const NumberReading<double>& r, double min, double max, bool whole) {
  NumberReading<T> out;
  out.status = r.status;
  if (!r.ok()) return out;
  // Rounding comes before the limits are checked. For a qint16, 32767.4 becomes 32767 and fits,
  // while 32767.5 goes to the even 32768 and is OutOfRange.
  const double x = whole ? RoundHalfEven(r.value) : r.value;
  if (!std::isfinite(x) || x < min || x > max) {
    out.status = NumberStatus::OutOfRange;
    return out;
  }
  // The cast is reached just with a finite value inside the limits, which the callers keep within
  // what T can hold.
  out.value = static_cast<T>(x);
  return out;
}

NumberReading<double> Finite(double x) {
  if (!std::isfinite(x)) return {NumberStatus::OutOfRange, 0.0};
  return {NumberStatus::Ok, x};
}

}  // namespace

NumberReading<double> ReadVal(const QString& text) {
  // Val answers 0 for a text without a number, so this test is what tells "abc" from "0".
  if (!BeginsWithNumber(text)) return {NumberStatus::NoNumber, 0.0};
  try {
    return Finite(Val(text));
  } catch (const RuntimeError& e) {
    if (e.Number() == err::Overflow) return {NumberStatus::OutOfRange, 0.0};
    return {NumberStatus::NoNumber, 0.0};
  }
}

NumberReading<double> ReadNumber(const QString& text) {
  try {
    if (const std::optional<double> d = ParseNumber(text)) return Finite(*d);
  } catch (const RuntimeError& e) {
    if (e.Number() == err::Overflow) return {NumberStatus::OutOfRange, 0.0};
    return {NumberStatus::NoNumber, 0.0};
  }
  // "1e400" and the like are numbers too large, not texts.
  const NumberReading<double> val = ReadVal(text);
  // Just the overflow is taken over from ReadVal. An Ok there proves no more than that the text
  // begins with a number, so "12abc" must not pass on the strength of its 12.
  if (val.status == NumberStatus::OutOfRange) return val;
  return {NumberStatus::NoNumber, 0.0};
}

NumberReading<qint32> ReadLong(const QString& text, qint32 min, qint32 max) {
  return InRange<qint32>(ReadVal(text), min, max, true);
}

NumberReading<qint16> ReadInteger(const QString& text, qint16 min, qint16 max) {
  return InRange<qint16>(ReadVal(text), min, max, true);
}

NumberReading<double> ReadDouble(const QString& text, double min, double max) {
  return InRange<double>(ReadVal(text), min, max, false);
}

NumberReading<qint32> ReadWholePart(const QString& text, qint32 min, qint32 max) {
  NumberReading<double> r = ReadVal(text);
  // Cut before the range check, so "2147483647.9" becomes 2147483647 and fits, where ReadLong
  // would round it up and out of range. "-2.9" gives -2.
  if (r.ok()) r.value = std::trunc(r.value);
  return InRange<qint32>(r, min, max, false);
}

NumberReading<double> ReadDouble(const QVariant& value, double min, double max) {
  NumberReading<double> r;
  if (IsNull(value) || IsEmpty(value)) {
    r.status = NumberStatus::NoNumber;
  } else if (value.metaType().id() == QMetaType::QString) {
    // Text follows the rules of ReadNumber here, not those of ReadVal as in the QString overload.
    r = ReadNumber(value.toString());
  } else {
    try {
      r = Finite(CDbl(value));
    } catch (const RuntimeError& e) {
      r.status = e.Number() == err::Overflow ? NumberStatus::OutOfRange : NumberStatus::NoNumber;
    }
  }
  return InRange<double>(r, min, max, false);
}

NumberReading<qint32> ReadLong(const QVariant& value, qint32 min, qint32 max) {
  // ReadDouble is called with its full default range; the rounding and the caller's limits are
  // applied once, in InRange.
  return InRange<qint32>(ReadDouble(value), min, max, true);
}

NumberReading<qint16> ReadInteger(const QVariant& value, qint16 min, qint16 max) {
  return InRange<qint16>(ReadDouble(value), min, max, true);
}

}  // namespace vb
