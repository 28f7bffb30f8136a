#pragma once
// The program's Date value: a serial count of days from 30/12/1899 whose
// fraction is the time of day, as the program stores, compares and adds
// dates. Serial 0 is the zero date (30/12/1899), below every real date.
// Before the zero date the whole part counts back and the fraction still
// counts forward: -1.25 is 29/12/1899 06:00. Dates range from 1/1/100 to
// 31/12/9999: turning a serial outside them (or one that is no number)
// into a day or a time raises the overflow error (6).

#include <QDate>
#include <QDateTime>
#include <QMetaType>
#include <QString>
#include <QTime>
#include <compare>
#include <optional>

namespace vb {

struct Date {
  double serial = 0.0;

  constexpr Date() = default;
  constexpr explicit Date(double s) : serial(s) {}

  static Date FromQDate(const QDate& d);
  static Date FromQTime(const QTime& t);  // on the zero date
  static Date FromQDateTime(const QDateTime& dt);
  static Date FromParts(const QDate& d, const QTime& t);
  // "YYYY-MM-DD", "YYYY-MM-DD HH:MM:SS" (or with "T"), or "HH:MM:SS" on the
  // zero date. Nothing for a text that is none of these.
  static std::optional<Date> FromIso(const QString& text);
  static constexpr Date Zero() { return Date(0.0); }
  // Whether `serial` is a date from 1/1/100 to 31/12/9999 (false for NaN).
  static constexpr bool InRange(double serial) { return serial > -657435.0 && serial < 2958466.0; }

  bool IsZero() const { return serial == 0.0; }
  // The whole days (the date without its time) and the time of day.
  QDate toQDate() const;
  QTime toQTime() const;
  QDateTime toQDateTime() const;
  Date DatePart() const;
  Date TimePart() const;
  bool HasTime() const;
  // "YYYY-MM-DD" without a time of day, "YYYY-MM-DD HH:MM:SS" with one.
  QString toIso() const;
  QString toIsoDate() const;  // always "YYYY-MM-DD"
  QString toIsoTime() const;  // always "HH:MM:SS"

  friend constexpr auto operator<=>(const Date& a, const Date& b) { return a.serial <=> b.serial; }
  friend constexpr bool operator==(const Date& a, const Date& b) { return a.serial == b.serial; }
};

}  // namespace vb

Q_DECLARE_METATYPE(vb::Date)
