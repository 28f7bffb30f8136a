/*
 * Writes numbers, dates and variants as text under a mask. The mask is split into pieces, and
 * these decide whether the value goes to the date writer or the number writer; the number writer
 * first picks one section of the mask by sign and splits that again. Text inside a variant is
 * converted to a date or number before it takes the same path. The short date is written by the
 * date writer too, with a flag that stops it from calling itself without end.
 */
#include "common/platform/vb_format.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "common/platform/locale_settings.h"
#include "common/platform/vb_datetime.h"
#include "common/platform/vb_error.h"
#include "common/platform/vb_values.h"

namespace vb {
namespace {

// A mask read into pieces: literal text, or a run of one placeholder
// character ("dd", "0", "," …) kept as written.
struct Piece {
  // Writers copy literals without inspecting them, so a quoted "d" or "0" has no effect on the
  // kind of mask.
  bool literal = false;
  // Never empty for a placeholder, so front() may be called on it; a literal can be empty, as from
  // a pair of quotes.
  QString text;
};

std::vector<Piece> Pieces(const QString& mask) {
  std::vector<Piece> out;
  auto addLiteral = [&](const QString& t) {
    // Neighbouring literals are merged into one piece.
    if (!out.empty() && out.back().literal) {
      out.back().text += t;
    } else {
      out.push_back({true, t});
    }
  };
  for (qsizetype i = 0; i < mask.size(); ++i) {
    const QChar c = mask[i];
    if (c == u'\\') {
      // The next character loses its special meaning; a backslash at the very end is dropped.
      if (i + 1 < mask.size()) addLiteral(QString(mask[++i]));
    } else if (c == u'"') {
      const qsizetype close = mask.indexOf(u'"', i + 1);
      // An unclosed quote takes the rest of the mask.
      const qsizetype end = close < 0 ? mask.size() : close;
      addLiteral(mask.mid(i + 1, end - i - 1));
      i = end;
    } else if (QStringLiteral("0#.,%").contains(c)) {
      // One piece per character, because the number writer counts places; letters are gathered
      // into runs since their length picks the form.
      out.push_back({false, QString(c)});
    } else if (QStringLiteral("dmyhnsqwc").contains(c.toLower())) {
      qsizetype j = i;
      while (j < mask.size() && mask[j].toLower() == c.toLower()) ++j;
      // Lower-cased because the writers compare only with small letters: "MMM" acts as "mmm".
      out.push_back({false, mask.mid(i, j - i).toLower()});
      i = j - 1;
    } else {
      addLiteral(QString(c));
    }
  }
  return out;
}

bool IsDateMask(const std::vector<Piece>& pieces) {
  bool dateLetters = false;
  for (const Piece& p : pieces) {
    if (p.literal) continue;
    // One digit placeholder outweighs any letters, so "0 d" is a number mask. A mask of literals
    // alone is one as well.
    if (p.text == u"0" || p.text == u"#") return false;
    if (p.text.front().isLetter()) dateLetters = true;
  }
  return dateLetters;
}

// The ";"-separated sections of a number mask (quotes and "\" respected).
QStringList Sections(const QString& mask) {
  // Starts with one section, so sections[0] exists even for an empty mask.
  QStringList out{QString()};
  bool quoted = false;
  for (qsizetype i = 0; i < mask.size(); ++i) {
    const QChar c = mask[i];
    if (c == u'"') quoted = !quoted;
    if (c == u'\\' && i + 1 < mask.size()) {
      // The backslash is kept because Pieces reads the section again.
      out.back() += c;
      out.back() += mask[++i];
    } else if (c == u';' && !quoted) {
      out.append(QString());
    } else {
      out.back() += c;
    }
  }
  return out;
}

QString Grouped(const QString& digits) {
  const QChar sep = platform::GroupSeparator();
  QString out;
  for (qsizetype i = 0; i < digits.size(); ++i) {
    // Counts from the right: in "1234567" separators fall before the 2 and the 5. The test on i
    // prevents a leading one.
    if (i > 0 && (digits.size() - i) % 3 == 0) out += sep;
    out += digits[i];
  }
  return out;
}

QString FormatSection(double x, const QString& section, bool withMinus) {
  // Two passes over the pieces: the first measures the places, the second writes.
  const std::vector<Piece> pieces = Pieces(section);
  // Digit places before and after the decimal point.
  QString intPlaces, fracPlaces;
  bool point = false, percent = false, grouping = false, pendingComma = false;
  for (const Piece& p : pieces) {
    if (p.literal) continue;
    const QChar c = p.text.front();
    if (c == u'.') {
      point = true;
    } else if (c == u'%') {
      percent = true;
    } else if (c == u',') {
      // A comma groups only between integer places, so it waits for another digit placeholder:
      // "#,##0" groups, "0," does not.
      pendingComma = !point && !intPlaces.isEmpty();
    } else if (c == u'0' || c == u'#') {
      if (point) {
        fracPlaces += c;
      } else {
        grouping = grouping || pendingComma;
        pendingComma = false;
        intPlaces += c;
      }
    }
  }
  // The sign is left out here and decided at the end. Under "0%", 0.25 becomes 25.
  const double value = std::fabs(x) * (percent ? 100.0 : 1.0);
  const QString digits = DecimalDigits(value, static_cast<int>(fracPlaces.size()));
  const qsizetype dot = digits.indexOf(u'.');
  QString intText = dot < 0 ? digits : digits.left(dot);
  QString fracText = dot < 0 ? QString() : digits.mid(dot + 1);
  // Optional decimal places drop their trailing zeros.
  while (!fracText.isEmpty() && fracPlaces[fracText.size() - 1] == u'#' && fracText.back() == u'0') fracText.chop(1);
  const qsizetype firstZero = intPlaces.indexOf(u'0');
  // Places from the first "0" onwards are compulsory: "#,##0" needs one digit, "000" three, so 5
  // becomes 005.
  const qsizetype minInt = firstZero < 0 ? 0 : intPlaces.size() - firstZero;
  // Without a compulsory place a zero integer part vanishes: 0.5 under "#.##" starts with the
  // separator.
  if (intText == u"0" && minInt == 0) intText.clear();
  if (intText.size() < minInt) intText.prepend(QString(minInt - intText.size(), u'0'));
  // Done after padding so that filled-in zeros are grouped as well.
  if (grouping) intText = Grouped(intText);

  QString out;
  bool intDone = false, fracDone = false, inFraction = false;
  for (const Piece& p : pieces) {
    if (p.literal) {
      out += p.text;
      continue;
    }
    const QChar c = p.text.front();
    if (c == u'.' && !inFraction) {
      // A mask such as ".00" has no integer place, so the integer digits are written here rather
      // than lost.
      if (!intDone) out += intText;
      intDone = inFraction = true;
      out += platform::DecimalSeparator();
    } else if (c == u'0' || c == u'#') {
      // The first placeholder of each part writes all its digits; the later ones add nothing.
      bool& done = inFraction ? fracDone : intDone;
      if (!done) out += inFraction ? fracText : intText;
      done = true;
    } else if (c == u'%') {
      out += u'%';
    } else if (c.isLetter()) {
      out += p.text;  // letters in a number mask stand for themselves
    }
  }
  // Looks at the rounded digits, so -0.001 under "0.00" gets no minus.
  const bool nonZero = std::any_of(digits.begin(), digits.end(), [](QChar c) { return c >= u'1' && c <= u'9'; });
  if (withMinus && x < 0 && nonZero) out.prepend(u'-');
  return out;
}

QString FormatNumber(double x, const QString& mask) {
  const QStringList sections = Sections(mask);
  // No minus is added, since the section supplies its own sign: -5 under "0;(0)" gives (5). An
  // empty section falls back to the first.
  if (x < 0 && sections.size() >= 2 && !sections[1].isEmpty()) return FormatSection(x, sections[1], false);
  if (x == 0 && sections.size() >= 3 && !sections[2].isEmpty()) return FormatSection(x, sections[2], false);
  return FormatSection(x, sections[0], true);
}

QString Two(int n) { return QStringLiteral("%1").arg(n, 2, 10, QChar(u'0')); }

// The short-date pattern holds only day, month and year (IsShortDatePattern),
// so writing it never comes back here for "ddddd" or "c": those two are
// written only by a mask that is not the pattern itself (`outer`).
QString FormatDate(const Date& d, const std::vector<Piece>& pieces, bool outer = true) {
  const QDate date = d.toQDate();
  QString out;
  // Tells whether the last placeholder was an hour, which turns "m" or "mm" into minutes. Literals
  // leave it alone, so the colon in "hh:mm" does not break the link.
  bool afterHour = false;
  for (const Piece& p : pieces) {
    if (p.literal) {
      out += p.text;
      continue;
    }
    const QChar c = p.text.front();
    const qsizetype n = p.text.size();
    bool hour = false;
    if (c == u'd') {
      if (n == 1) out += QString::number(date.day());
      else if (n == 2) out += Two(date.day());
      else if (n <= 4) out += WeekdayName(Weekday(d), n == 3);
      else if (outer) out += ShortDateText(d);
    } else if (c == u'm' && afterHour && n <= 2) {
      out += n == 1 ? QString::number(Minute(d)) : Two(Minute(d));
    } else if (c == u'm') {
      if (n == 1) out += QString::number(date.month());
      else if (n == 2) out += Two(date.month());
      else out += MonthName(date.month(), n == 3);
    } else if (c == u'y') {
      // A single "y" is the day of the year, not a short year.
      if (n == 1) out += QString::number(date.dayOfYear());
      else if (n <= 3) out += Two(date.year() % 100);
      else out += QStringLiteral("%1").arg(date.year(), 4, 10, QChar(u'0'));
    } else if (c == u'h') {
      out += n == 1 ? QString::number(Hour(d)) : Two(Hour(d));
      hour = true;
    } else if (c == u'n') {
      out += n == 1 ? QString::number(Minute(d)) : Two(Minute(d));
    } else if (c == u's') {
      out += n == 1 ? QString::number(Second(d)) : Two(Second(d));
    } else if (c == u'q') {
      out += QString::number((date.month() - 1) / 3 + 1);
    } else if (c == u'w') {
      // Week 1 holds 1 January and weeks start on Sunday. In 2004 that day is a Thursday, 5, so 3
      // January gives 6 / 7 + 1 = 1 and Sunday the 4th gives 7 / 7 + 1 = 2.
      const int jan1 = Weekday(Date::FromQDate(QDate(date.year(), 1, 1)));
      out += QString::number(n == 1 ? Weekday(d) : (date.dayOfYear() + jan1 - 2) / 7 + 1);
    } else if (c == u'c') {
      if (outer) out += DateText(d);
    } else {
      out += p.text;  // "." "," "%" "0" "#" in a date mask stand for themselves
    }
    afterHour = hour;
  }
  return out;
}

}  // namespace

QString MonthName(int month, bool abbreviate) {
  static const char* const names[12] = {"enero",   "febrero", "marzo",      "abril",   "mayo",      "junio",
                                        "julio",   "agosto",  "septiembre", "octubre", "noviembre", "diciembre"};
  if (month < 1 || month > 12) Raise(err::InvalidProcedureCall);
  const QString name = QString::fromLatin1(names[month - 1]);
  return abbreviate ? name.left(3) : name;
}

QString WeekdayName(int weekday, bool abbreviate) {
  static const char* const names[7] = {"domingo", "lunes", "martes", "miércoles", "jueves", "viernes", "sábado"};
  if (weekday < 1 || weekday > 7) Raise(err::InvalidProcedureCall);
  // Decoded before it is cut, so that "mié" and "sáb" keep three whole characters.
  const QString name = QString::fromUtf8(names[weekday - 1]);
  return abbreviate ? name.left(3) : name;
}

QString ShortDateText(const Date& value) {
  // Passing false for `outer` keeps a pattern from asking for the short date again.
  return FormatDate(value.DatePart(), Pieces(platform::ShortDatePattern()), false);
}

QString Format(const Date& value, const QString& mask) {
  if (mask.isEmpty()) return CStr(value);
  const std::vector<Piece> pieces = Pieces(mask);
  if (IsDateMask(pieces)) return FormatDate(value, pieces);
  // Under a number mask a date is written as its serial.
  return FormatNumber(value.serial, mask);
}

QString Format(double value, const QString& mask) {
  if (mask.isEmpty()) return CStr(value);
  const std::vector<Piece> pieces = Pieces(mask);
  // The number is taken as a serial: 1 under "yyyy" gives 1899.
  if (IsDateMask(pieces)) return FormatDate(Date(value), pieces);
  return FormatNumber(value, mask);
}

QString Format(const QVariant& value, const QString& mask) {
  if (IsEmpty(value) || IsNull(value)) return {};
  if (mask.isEmpty()) return CStr(value);
  const bool isText = value.metaType().id() == QMetaType::QString;
  const bool dateMask = IsDateMask(Pieces(mask));
  if (isText) {
    const QString text = value.toString();
    // Only a date mask makes text be tried as a date; failing that it is tried as a number, and
    // text that is neither comes back unchanged.
    if (dateMask) {
      if (const std::optional<Date> d = ParseDateText(text)) return Format(*d, mask);
    }
    if (const std::optional<double> n = ParseNumber(text)) return Format(*n, mask);
    return text;
  }
  // Dates are picked out before the conversion to double, so an empty mask aside they keep the
  // date overload.
  if (value.metaType() == QMetaType::fromType<Date>()) return Format(value.value<Date>(), mask);
  return Format(CDbl(value), mask);
}

}  // namespace vb
