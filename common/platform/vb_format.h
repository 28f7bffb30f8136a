#pragma once
// Format: a value written with a mask, as the program shows numbers and
// dates.
//
// Number masks: "0" a digit always shown, "#" a digit shown when
// significant, "." the decimal separator (written as the locale's), ","
// between digit places groups thousands (with the locale's group
// separator), "%" multiplies by 100 and is written; other characters, "\x"
// and "quoted" texts are written as they stand. Up to three sections
// separated by ";": positive, negative (written without its minus sign),
// zero. Decimals are rounded half to even. "000" gives 7 as "007", "##0"
// gives "7", "0.00" gives 2.5 as "2,50" in a comma locale, "#,##0" gives
// 1234567 as "1.234.567".
//
// Date masks (letters in either case): d dd ddd dddd (day, two-digit day,
// day name, full day name), m mm mmm mmmm (month likewise; m after an hour
// is minutes), yy yyyy (year), y (day of the year), h hh, n nn, s ss
// (hours, minutes, seconds), q (quarter), w (weekday), ww (week of the
// year), ddddd (the short-date pattern), c (the date as CStr writes it).
// "/" and ":" are written as they stand. Names are Spanish ("marzo", "mar",
// "lunes", "lun").
//
// A mask with date letters formats the value as a date (a number counts as
// a serial date, a text is read as a date); any other mask formats it as a
// number (a text that is no number comes back unchanged). An empty mask
// gives CStr of the value. Null and Empty give the empty text.

#include <QString>
#include <QVariant>

#include "common/platform/vb_date.h"

namespace vb {

QString Format(const QVariant& value, const QString& mask = {});
QString Format(double value, const QString& mask);
QString Format(const Date& value, const QString& mask);

// The day of `value` in the short-date pattern (platform::ShortDatePattern).
QString ShortDateText(const Date& value);

// Spanish month and day names: month 1 to 12, day 1 (Sunday) to 7.
QString MonthName(int month, bool abbreviate = false);
QString WeekdayName(int weekday, bool abbreviate = false);

}  // namespace vb
