#pragma once
// The user's regional settings as the program reads them: the country as a
// telephone dialling code, the decimal and group separators of the locale,
// and the short-date pattern. The short-date pattern is the program's own
// setting (first taken from the locale); changing it never touches the
// desktop's locale.

#include <QChar>
#include <QLocale>
#include <QString>

namespace platform {

// The dialling code of the country of the user's locale (54 for Argentina,
// 598 for Uruguay, 1 for the United States and Puerto Rico …); 0 when the
// locale names no country the program knows.
int CountryDialCode();
int DialCodeOf(QLocale::Territory territory);

// The locale's decimal separator ("," or ".") and its character code (44, 46).
QChar DecimalSeparator();
int DecimalSeparatorCode();
// The locale's digit-group separator.
QChar GroupSeparator();

// The short-date pattern in the system's notation ("dd/MM/yy", "d/M/yyyy"):
// d and dd day, M and MM month (MMM and MMMM its name), yy and yyyy year,
// each once, the letters in either case, between separators that are no
// letter, digit, "#", "%", quote or backslash. Until the program sets one,
// the locale's own. A pattern that is not such a pattern (empty, "c",
// "ddddd" …), in the settings store or given to SetShortDatePattern, is
// taken as the locale's (as "dd/MM/yyyy" when the locale's is none either)
// and that one is written in its place.
QString ShortDatePattern();
void SetShortDatePattern(const QString& pattern);
bool IsShortDatePattern(const QString& pattern);
// The date separator: the first separator of the short-date pattern ("/"
// when the pattern has none).
QChar DateSeparator();
// The pattern is read again from the settings store at its next use (the
// store was changed from outside the program).
void ReloadShortDatePattern();

}  // namespace platform
