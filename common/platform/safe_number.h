#pragma once
// Numbers read from text that came from outside the program: typed boxes,
// values of the settings store, stored rows and imported files. A reading
// never raises: it answers with the number, "no number" or "out of range",
// and the caller decides what the user sees.
//
// - ReadVal reads as Val does (vb_values.h): the number the text begins
//   with, blanks skipped, "." as decimal point, "&H…"/"&O…" whole numbers.
//   A text that begins with no number is NoNumber (its value 0, Val's
//   answer); a number too large for a Double ("1e400", 400 digits, more
//   than 32 bits of hexadecimal digits) is OutOfRange.
// - ReadNumber reads the whole text as CDbl does (the locale's decimal
//   separator; ParseNumber in vb_values.h).
// - ReadLong, ReadInteger and ReadDouble take Val's reading, make it whole
//   as CLng and CInt do (a half to the even neighbour) and check it against
//   [min, max]; a value outside is OutOfRange. ReadWholePart cuts the
//   fraction off instead.
// - The QVariant forms read a stored value: Null and Empty are NoNumber, a
//   number is taken as it is, a text is read as CDbl reads it, a date as its
//   serial number; anything that is not a finite number is NoNumber or
//   OutOfRange.

#include <QString>
#include <QVariant>
#include <limits>

namespace vb {

enum class NumberStatus { Ok, NoNumber, OutOfRange };

// The value is 0 unless the status is Ok.
template <typename T>
struct NumberReading {
  NumberStatus status = NumberStatus::NoNumber;
  T value{};

  bool ok() const { return status == NumberStatus::Ok; }
  explicit operator bool() const { return ok(); }
  // The number, or `fallback` when there is none in range.
  T value_or(T fallback) const { return ok() ? value : fallback; }
};

NumberReading<double> ReadVal(const QString& text);
NumberReading<double> ReadNumber(const QString& text);

NumberReading<qint32> ReadLong(const QString& text, qint32 min = std::numeric_limits<qint32>::min(),
                               qint32 max = std::numeric_limits<qint32>::max());
NumberReading<qint16> ReadInteger(const QString& text, qint16 min = std::numeric_limits<qint16>::min(),
                                  qint16 max = std::numeric_limits<qint16>::max());
NumberReading<double> ReadDouble(const QString& text, double min = std::numeric_limits<double>::lowest(),
                                 double max = std::numeric_limits<double>::max());

// Val's reading cut toward zero to its whole part (as a conversion of the
// number to an integer cuts it), checked against [min, max].
NumberReading<qint32> ReadWholePart(const QString& text, qint32 min = std::numeric_limits<qint32>::min(),
                                    qint32 max = std::numeric_limits<qint32>::max());

NumberReading<double> ReadDouble(const QVariant& value, double min = std::numeric_limits<double>::lowest(),
                                 double max = std::numeric_limits<double>::max());
NumberReading<qint32> ReadLong(const QVariant& value, qint32 min = std::numeric_limits<qint32>::min(),
                               qint32 max = std::numeric_limits<qint32>::max());
NumberReading<qint16> ReadInteger(const QVariant& value, qint16 min = std::numeric_limits<qint16>::min(),
                                  qint16 max = std::numeric_limits<qint16>::max());

}  // namespace vb
