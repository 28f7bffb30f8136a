/*
 * Does calendar arithmetic on dates and converts them from and to text. Months and years are
 * worked out on QDate parts, while days and smaller units go through a signed count of
 * milliseconds from the zero date. Arithmetic that leaves years 100 to 9999 raises error 5,
 * whereas the parsers answer bad text with nullopt. The current time comes through one replaceable
 * process-wide clock, which also supplies the year for a date typed without one.
 */
#include "common/platform/vb_datetime.h"

#include <QRegularExpression>
#include <QStringList>
#include <cmath>
#include <cstdlib>

#include "common/platform/locale_settings.h"
#include "common/platform/vb_error.h"
#include "common/platform/vb_format.h"
#include "common/platform/vb_values.h"

namespace vb {
namespace {

// Day 0 of the serial. A value on this day is treated as a bare time of day by DateText.
const QDate kZeroDate(1899, 12, 30);
constexpr qint64 kMsPerDay = 86400000;

// A function-local static is built at first use, so the clock exists even when asked for during
// static initialisation. Empty means the system clock.
Clock& CurrentClock() {
  static Clock clock;
  return clock;
}

// Rounds towards minus infinity, where C++ division truncates towards zero: FloorDiv(-1, 12) is
// -1, not 0. The carries below zero depend on this.
qint64 FloorDiv(qint64 a, qint64 b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// Milliseconds from the zero date, counting straight through (the serial's
// own encoding counts the time forward from the start of a day also before
// the zero date).
qint64 TotalMs(const Date& d) { return kZeroDate.daysTo(d.toQDate()) * kMsPerDay + d.toQTime().msecsSinceStartOfDay(); }

// Both end years are allowed. Code after this call can rely on a valid date, since Raise does not
// return.
void CheckRange(const QDate& date) {
  if (!date.isValid() || date.year() < 100 || date.year() > 9999) Raise(err::InvalidProcedureCall);
}

// The inverse of TotalMs. Flooring keeps the remainder within 0 to 86399999 before the zero date
// too: a total of -1 gives day -1 and the last millisecond of 29/12/1899.
Date FromTotalMs(qint64 total) {
  const qint64 days = FloorDiv(total, kMsPerDay);
  const QDate date = kZeroDate.addDays(days);
  CheckRange(date);
  return Date::FromParts(date, QTime::fromMSecsSinceStartOfDay(static_cast<int>(total - days * kMsPerDay)));
}

// Whole seconds into the day, rounded as the program shows times.
int SecondsOfDay(const Date& d) { return ((d.toQTime().msecsSinceStartOfDay() + 500) / 1000) % 86400; }

// The order of day, month and year in the short-date pattern, as "dmy", "mdy" or "ymd".
QString DateOrder() {
  // Lower-cased so that "MM" and "mm" count alike.
  const QString pattern = platform::ShortDatePattern().toLower();
  QString order;
  for (QChar c : pattern) {
    // Only the first appearance of a letter counts, so "dd/MM/yy" becomes "dmy".
    if ((c == u'd' || c == u'm' || c == u'y') && !order.contains(c)) order += c;
  }
  // The fallback guarantees that all three letters are present, so the indexOf calls in ParseDay
  // never return -1.
  return order.size() == 3 ? order : QStringLiteral("dmy");
}

std::optional<QTime> ParseTime(const QString& text) {
  static const QRegularExpression re(QStringLiteral(R"(^(\d{1,2}):(\d{1,2})(?::(\d{1,2}))?$)"));
  const QRegularExpressionMatch m = re.match(text);
  if (!m.hasMatch()) return std::nullopt;
  // QTime does the range check: "24:00" matches the pattern but makes an invalid time.
  const QTime t(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).isEmpty() ? 0 : m.captured(3).toInt());
  if (!t.isValid()) return std::nullopt;
  return t;
}

std::optional<QDate> ParseDay(const QString& text) {
  static const QRegularExpression re(QStringLiteral(R"(^(\d{1,4})[/.-](\d{1,2})(?:[/.-](\d{1,4}))?$)"));
  const QRegularExpressionMatch m = re.match(text);
  if (!m.hasMatch()) return std::nullopt;
  const QString first = m.captured(1);
  int year = 0, month = 0, day = 0;
  // Three or four digits cannot be a day or a month, so the text is read as year, month, day
  // whatever the pattern says.
  if (first.size() > 2) {
    if (m.captured(3).isEmpty()) return std::nullopt;
    year = first.toInt();
    month = m.captured(2).toInt();
    day = m.captured(3).toInt();
  } else {
    const QString order = DateOrder();
    const QString parts[3] = {first, m.captured(2), m.captured(3)};
    if (parts[2].isEmpty()) {
      // No year: the two numbers are day and month in the pattern's order.
      const QString dayMonth = QString(order).remove(u'y');
      // With "dmy" the letters left are "dm", so 3/4 is 3 April; with "mdy" they are "md" and it
      // is 4 March.
      day = parts[dayMonth.indexOf(u'd')].toInt();
      month = parts[dayMonth.indexOf(u'm')].toInt();
      // Taken through the clock, so a fixed clock also fixes this year.
      year = Year(Today());
    } else {
      day = parts[order.indexOf(u'd')].toInt();
      month = parts[order.indexOf(u'm')].toInt();
      const QString yearText = parts[order.indexOf(u'y')];
      // The length of the text decides, not its value: "04" becomes 2004, but "004" stays 4 and is
      // refused by the range test below.
      year = yearText.size() <= 2 ? ExpandYear(yearText.toInt()) : yearText.toInt();
    }
  }
  const QDate date(year, month, day);
  if (!date.isValid() || year < 100 || year > 9999) return std::nullopt;
  return date;
}

}  // namespace

// A replaced clock's value is returned as it is; system time is cut to whole seconds.
Date Now() {
  if (CurrentClock()) return CurrentClock()();
  // Read once, so date and time cannot come from different sides of midnight.
  QDateTime now = QDateTime::currentDateTime();
  const QTime t = now.time();
  return Date::FromParts(now.date(), QTime(t.hour(), t.minute(), t.second()));
}

Date Today() { return Now().DatePart(); }

Clock SetClock(Clock clock) {
  // The moved-from function is overwritten at once; the caller can pass the returned one back to
  // restore it.
  Clock previous = std::move(CurrentClock());
  CurrentClock() = std::move(clock);
  return previous;
}

int ExpandYear(int year) {
  if (year >= 0 && year <= 29) return 2000 + year;
  if (year >= 30 && year <= 99) return 1900 + year;
  return year;
}

Date DateSerial(int year, int month, int day) {
  // Months count from 0 here so that floor division yields the year carry: month 14 gives 13,
  // carry 1, month 2; month 0 gives -1, carry -1, month 12.
  const qint64 m0 = static_cast<qint64>(month) - 1;
  const qint64 y = static_cast<qint64>(ExpandYear(year)) + FloorDiv(m0, 12);
  // Checked before it is made a QDate's year.
  if (y < 100 || y > 9999) Raise(err::InvalidProcedureCall);
  const int m = static_cast<int>(m0 - FloorDiv(m0, 12) * 12 + 1);
  // Starts from the first, which every month has, and lets the day offset carry over.
  const QDate first(static_cast<int>(y), m, 1);
  CheckRange(first);
  const QDate date = first.addDays(static_cast<qint64>(day) - 1);
  CheckRange(date);
  return Date::FromQDate(date);
}

Date TimeSerial(int hours, int minutes, int seconds) {
  // Summed in 64 bits so large arguments cannot overflow. TimeSerial(1, -15, 0) is 2700 seconds,
  // serial 0.03125.
  const qint64 total = static_cast<qint64>(hours) * 3600 + static_cast<qint64>(minutes) * 60 + seconds;
  return Date(static_cast<double>(total) / 86400.0);
}

int Year(const Date& d) { return d.toQDate().year(); }
int Month(const Date& d) { return d.toQDate().month(); }
int Day(const Date& d) { return d.toQDate().day(); }
// Hour, minute and second share one rounded count, so they carry together: 10:59:59.600 reads as
// 11:00:00.
int Hour(const Date& d) { return SecondsOfDay(d) / 3600; }
int Minute(const Date& d) { return SecondsOfDay(d) / 60 % 60; }
int Second(const Date& d) { return SecondsOfDay(d) % 60; }

int Weekday(const Date& d, int firstDayOfWeek) {
  if (firstDayOfWeek < vbSunday || firstDayOfWeek > vbSaturday) Raise(err::InvalidProcedureCall);
  // Qt counts Monday 1 to Sunday 7; this turns it into Sunday 1 to Saturday 7.
  const int fromSunday = d.toQDate().dayOfWeek() % 7 + 1;
  // Adding 7 keeps the dividend from going negative: a Sunday counted from Monday is (1 - 2 + 7) %
  // 7 + 1 = 7.
  return (fromSunday - firstDayOfWeek + 7) % 7 + 1;
}

Date DateAdd(const QString& interval, double number, const Date& d) {
  const QString what = interval.trimmed().toLower();
  // No count that leaves the range of dates is converted: the widest span
  // of dates (years 100 to 9999) in the interval's unit, with room to spare.
  const double whole = RoundHalfEven(number);
  auto checked = [&](double limit) {
    // Written as a negated comparison so that NaN is refused too. It must precede the cast, which
    // is undefined for a double outside the integer's range.
    if (!(std::fabs(whole) <= limit)) Raise(err::InvalidProcedureCall);
    return static_cast<qint64>(whole);
  };
  constexpr double kMonthsSpan = 12.0 * 10000;
  constexpr double kMsSpan = 366.0 * 10000 * kMsPerDay;
  auto addMonths = [&](qint64 months) {
    if (std::llabs(months) > static_cast<qint64>(kMonthsSpan)) Raise(err::InvalidProcedureCall);
    const QDate date = d.toQDate().addMonths(static_cast<int>(months));
    CheckRange(date);
    return Date::FromParts(date, d.toQTime());
  };
  if (what == u"yyyy") return addMonths(12 * checked(kMonthsSpan / 12));
  if (what == u"q") return addMonths(3 * checked(kMonthsSpan / 3));
  if (what == u"m") return addMonths(checked(kMonthsSpan));
  qint64 unit = 0;
  if (what == u"d" || what == u"y" || what == u"w") unit = kMsPerDay;
  else if (what == u"ww") unit = 7 * kMsPerDay;
  else if (what == u"h") unit = 3600000;
  else if (what == u"n") unit = 60000;
  else if (what == u"s") unit = 1000;
  else Raise(err::InvalidProcedureCall);
  // The limit shrinks as the unit grows, so the product stays near 3.2e14 and fits in 64 bits.
  return FromTotalMs(TotalMs(d) + checked(kMsSpan / static_cast<double>(unit)) * unit);
}

qint64 DateDiff(const QString& interval, const Date& d1, const Date& d2, int firstDayOfWeek) {
  const QString what = interval.trimmed().toLower();
  const QDate a = d1.toQDate(), b = d2.toQDate();
  if (what == u"yyyy") return b.year() - a.year();
  // Quarters are numbered continuously: December 2003 is 8015 and January 2004 is 8016, a
  // difference of 1.
  if (what == u"q") return (b.year() * 4 + (b.month() - 1) / 3) - (a.year() * 4 + (a.month() - 1) / 3);
  if (what == u"m") return (b.year() * 12 + b.month()) - (a.year() * 12 + a.month());
  if (what == u"d" || what == u"y") return a.daysTo(b);
  // Truncates towards zero, so six days either way give 0.
  if (what == u"w") return a.daysTo(b) / 7;
  if (what == u"ww") {
    // Both dates move back to the first day of their week, making the distance a multiple of 7.
    // Saturday 13/3/2004 goes to 7/3 and Sunday 14/3 stays, giving 1.
    const QDate weekA = a.addDays(1 - Weekday(d1, firstDayOfWeek));
    const QDate weekB = b.addDays(1 - Weekday(d2, firstDayOfWeek));
    return weekA.daysTo(weekB) / 7;
  }
  qint64 unit = 0;
  if (what == u"h") unit = 3600000;
  else if (what == u"n") unit = 60000;
  else if (what == u"s") unit = 1000;
  else Raise(err::InvalidProcedureCall);
  // Each end is floored before subtracting, so 10:59 to 11:01 is one hour.
  return FloorDiv(TotalMs(d2), unit) - FloorDiv(TotalMs(d1), unit);
}

std::optional<Date> ParseDateText(const QString& text) {
  static const QRegularExpression split(QStringLiteral(R"(\s+|T)"));
  const QStringList parts = text.trimmed().split(split);
  if (parts.size() == 1) {
    // A colon marks a lone time; ParseDay does not accept one.
    if (parts[0].contains(u':')) {
      const std::optional<QTime> t = ParseTime(parts[0]);
      if (t) return Date::FromQTime(*t);
      return std::nullopt;
    }
    const std::optional<QDate> d = ParseDay(parts[0]);
    if (d) return Date::FromQDate(*d);
    return std::nullopt;
  }
  if (parts.size() != 2) return std::nullopt;
  const std::optional<QDate> d = ParseDay(parts[0]);
  const std::optional<QTime> t = ParseTime(parts[1]);
  // One unreadable half rejects the whole text.
  if (!d || !t) return std::nullopt;
  return Date::FromParts(*d, *t);
}

QString DateText(const Date& d) {
  const QString time = d.toIsoTime();
  // Tested before the date is written, so serial 0 also yields its time text.
  if (d.toQDate() == kZeroDate) return time;
  const QString date = ShortDateText(d);
  return d.HasTime() ? date + u' ' + time : date;
}

}  // namespace vb
