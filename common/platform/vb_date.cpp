/*
 * Converts between the serial day count and Qt's dates, times and ISO text. The From functions
 * build a serial, with invalid Qt values falling back to zero, and the readers go through Split,
 * which raises on a serial out of range. FromIso reports bad text by an empty result instead.
 */
#include "common/platform/vb_date.h"

#include <cmath>

#include "common/platform/vb_error.h"

namespace vb {
namespace {

// Day 0 of the count: 1/1/1900 is serial 2.
const QDate kZeroDate(1899, 12, 30);
constexpr double kMsPerDay = 86400000.0;

// 06:00 is 21600000 ms, which gives 0.25; an invalid time counts as midnight.
double TimeFraction(const QTime& t) {
  return t.isValid() ? t.msecsSinceStartOfDay() / kMsPerDay : 0.0;
}

// Whole days and milliseconds into the day, the time rounded to the
// millisecond; a time that rounds to midnight moves to the next day. A
// serial out of the range of dates is an overflow.
void Split(double serial, qint64& days, qint64& ms) {
  if (!Date::InRange(serial)) Raise(err::Overflow);
  // Truncates towards zero and takes the fraction without its sign, so -1.25 splits into day -1
  // and 21600000 ms, that is 06:00.
  const double whole = std::trunc(serial);
  days = static_cast<qint64>(whole);
  ms = std::llround(std::fabs(serial - whole) * kMsPerDay);
  if (ms >= 86400000) {
    ms -= 86400000;
    days += serial < 0 ? -1 : 1;
  }
}

}  // namespace

Date Date::FromQDate(const QDate& d) {
  if (!d.isValid()) return Date();
  return Date(static_cast<double>(kZeroDate.daysTo(d)));
}

Date Date::FromQTime(const QTime& t) { return Date(TimeFraction(t)); }

Date Date::FromParts(const QDate& d, const QTime& t) {
  const double days = d.isValid() ? static_cast<double>(kZeroDate.daysTo(d)) : 0.0;
  const double frac = TimeFraction(t);
  // Before the zero date the time is subtracted, to match how Split reads it: day -1 at 06:00 is
  // -1.25, while -0.75 would be read as day 0 at 18:00.
  return Date(days < 0 ? days - frac : days + frac);
}

Date Date::FromQDateTime(const QDateTime& dt) {
  if (!dt.isValid()) return Date();
  return FromParts(dt.date(), dt.time());
}

std::optional<Date> Date::FromIso(const QString& text) {
  const QString t = text.trimmed();
  // Eight characters with a colon in third place can only be a time alone.
  if (t.size() == 8 && t[2] == u':') {
    const QTime time = QTime::fromString(t, QStringLiteral("HH:mm:ss"));
    if (!time.isValid()) return std::nullopt;
    return FromQTime(time);
  }
  const QDate date = QDate::fromString(t.left(10), QStringLiteral("yyyy-MM-dd"));
  if (!date.isValid()) return std::nullopt;
  if (t.size() == 10) return FromQDate(date);
  // Anything longer than a date needs a full time after a blank or "T"; "2024-05-01 10:30" has 16
  // characters and is refused.
  if (t.size() < 19 || (t[10] != u' ' && t[10] != u'T')) return std::nullopt;
  const QTime time = QTime::fromString(t.mid(11, 8), QStringLiteral("HH:mm:ss"));
  if (!time.isValid()) return std::nullopt;
  return FromParts(date, time);
}

QDate Date::toQDate() const {
  qint64 days, ms;
  Split(serial, days, ms);
  return kZeroDate.addDays(days);
}

QTime Date::toQTime() const {
  qint64 days, ms;
  Split(serial, days, ms);
  return QTime::fromMSecsSinceStartOfDay(static_cast<int>(ms));
}

QDateTime Date::toQDateTime() const { return QDateTime(toQDate(), toQTime()); }

Date Date::DatePart() const { return FromQDate(toQDate()); }

Date Date::TimePart() const { return FromQTime(toQTime()); }

// Works on the time rounded to the millisecond, so a tiny remainder left by adding serials doesn't
// count as a time.
bool Date::HasTime() const { return toQTime().msecsSinceStartOfDay() != 0; }

QString Date::toIsoDate() const { return toQDate().toString(QStringLiteral("yyyy-MM-dd")); }

QString Date::toIsoTime() const {
  // Whole seconds, rounded as the program shows times.
  const int ms = toQTime().msecsSinceStartOfDay();
  // Adding 500 before the division rounds to the nearest second: 1499 ms give 1 and 1500 give 2.
  const int secs = (ms + 500) / 1000;
  return QTime::fromMSecsSinceStartOfDay((secs % 86400) * 1000).toString(QStringLiteral("HH:mm:ss"));
}

QString Date::toIso() const {
  return HasTime() ? toIsoDate() + u' ' + toIsoTime() : toIsoDate();
}

}  // namespace vb
