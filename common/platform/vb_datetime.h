#pragma once
// Date arithmetic on vb::Date as the program does it. Dates range from
// 1/1/100 to 31/12/9999; a two-digit year is read in the window 1930–2029
// (00 to 29 are 2000 to 2029, 30 to 99 are 1930 to 1999).

#include <QString>
#include <functional>
#include <optional>

#include "common/platform/vb_date.h"

namespace vb {

// The current date and time, and today's date without a time of day.
Date Now();
Date Today();
// Replaces the clock (tests set a fixed "now"); an empty function restores
// the system clock. Returns the previous one.
using Clock = std::function<Date()>;
Clock SetClock(Clock clock);

// The date of a year, month and day; months and days out of range carry
// over (DateSerial(2003, 14, 1) is 1/2/2004, day 0 the last day of the
// month before). A year 0 to 99 is read in the two-digit window. Error 5
// outside the range of dates.
Date DateSerial(int year, int month, int day);
// A time of day on the zero date; values out of range carry over.
Date TimeSerial(int hours, int minutes, int seconds);
// The full year of a year written with two digits (or fewer).
int ExpandYear(int year);

int Year(const Date& d);
int Month(const Date& d);
int Day(const Date& d);
int Hour(const Date& d);
int Minute(const Date& d);
int Second(const Date& d);
// Day of the week, 1 to 7, counted from `firstDayOfWeek` (1 Sunday … 7 Saturday).
enum DayOfWeek : int { vbSunday = 1, vbMonday, vbTuesday, vbWednesday, vbThursday, vbFriday, vbSaturday };
int Weekday(const Date& d, int firstDayOfWeek = vbSunday);

// Intervals: "yyyy" years, "q" quarters, "m" months, "y", "d" and "w" days
// (DateAdd) or weekdays (DateDiff: whole weeks), "ww" weeks, "h" hours,
// "n" minutes, "s" seconds. Error 5 for any other interval.
// Adding months keeps the day unless the month is shorter (31/1 + 1 month
// = 28/2 or 29/2). The number is rounded to a whole one.
Date DateAdd(const QString& interval, double number, const Date& d);
// The number of interval boundaries crossed from `d1` to `d2` (negative
// when d2 is earlier): calendar days for "d", calendar years for "yyyy",
// Sundays (first day of week) for "ww", whole 7-day spans for "w".
qint64 DateDiff(const QString& interval, const Date& d1, const Date& d2, int firstDayOfWeek = vbSunday);

// Reads a date text in the order of the short-date pattern (day, month,
// year for "dd/MM/yy"): numbers separated by "/", "-" or "."; a year of
// four digits first means year, month, day ("2004-03-15"); without a year
// the current year. A time "hh:mm" or "hh:mm:ss" may follow after a blank
// (or "T"), or stand alone (a time on the zero date). Impossible dates
// (31/02/05) give nothing.
std::optional<Date> ParseDateText(const QString& text);

// The date in the short-date pattern, with " hh:mm:ss" when it has a time
// of day; the zero date with a time gives the time alone.
QString DateText(const Date& d);

}  // namespace vb
