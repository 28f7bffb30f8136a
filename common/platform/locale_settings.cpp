/*
 * Answers locale questions (dialling code, separators) straight from QLocale, and keeps the
 * short-date pattern as a stored setting with a cached copy in front. The first call of
 * ShortDatePattern fills the cache from the settings store, SetShortDatePattern replaces both, and
 * ReloadShortDatePattern marks the cache stale. Whatever enters the cache has passed
 * IsShortDatePattern, or has been swapped for a default that does.
 */
#include "common/platform/locale_settings.h"

#include <QHash>
#include <QMutex>

#include "common/platform/settings_store.h"

namespace platform {
namespace {

const char kRegionalSection[] = "Configuracion_Regional";
const char kShortDateKey[] = "Formato_Fecha_Corta";

// The mutex guards both fields and stays held while the store is read or written, so that one
// thread's load cannot overwrite the pattern another is just setting.
struct ShortDateCache {
  QMutex mutex;
  bool loaded = false;
  QString pattern;
};

ShortDateCache& Cache() {
  static ShortDateCache cache;
  return cache;
}

// The result passes IsShortDatePattern in either branch, so callers can use it unchecked.
QString DefaultShortDatePattern() {
  const QString own = QLocale().dateFormat(QLocale::ShortFormat);
  return IsShortDatePattern(own) ? own : QStringLiteral("dd/MM/yyyy");
}

// Keeps `pattern` when it is a short-date pattern; otherwise the default,
// written in the store in its place.
QString Checked(const QString& pattern) {
  if (IsShortDatePattern(pattern)) return pattern;
  const QString fallback = DefaultShortDatePattern();
  // Reached just for a bad pattern. A setting that is absent comes back from GetSetting as the
  // default, passes the test above and is not written, so it goes on following the locale.
  vb::SaveSetting(QString::fromLatin1(kRegionalSection), QString::fromLatin1(kShortDateKey), fallback);
  return fallback;
}

}  // namespace

int DialCodeOf(QLocale::Territory territory) {
  static const QHash<int, int> codes = {
      // Spanish-speaking America and Spain first: the countries the program offers.
      {QLocale::Argentina, 54},
      {QLocale::Bolivia, 591},
      {QLocale::Chile, 56},
      {QLocale::Colombia, 57},
      {QLocale::CostaRica, 506},
      {QLocale::Cuba, 53},
      {QLocale::DominicanRepublic, 1},
      {QLocale::Ecuador, 593},
      {QLocale::ElSalvador, 503},
      {QLocale::Spain, 34},
      {QLocale::Guatemala, 502},
      {QLocale::Honduras, 504},
      {QLocale::Mexico, 52},
      {QLocale::Nicaragua, 505},
      {QLocale::Panama, 507},
      {QLocale::Paraguay, 595},
      {QLocale::Peru, 51},
      {QLocale::PuertoRico, 1},
      {QLocale::Uruguay, 598},
      {QLocale::Venezuela, 58},
      {QLocale::EquatorialGuinea, 240},
      // Neighbours and others.
      {QLocale::Brazil, 55},
      {QLocale::UnitedStates, 1},
      {QLocale::Canada, 1},
      {QLocale::Belize, 501},
      {QLocale::Haiti, 509},
      {QLocale::Guyana, 592},
      {QLocale::Suriname, 597},
      {QLocale::Jamaica, 1},
      {QLocale::Andorra, 376},
      {QLocale::Portugal, 351},
      {QLocale::France, 33},
      {QLocale::Italy, 39},
      {QLocale::Germany, 49},
      {QLocale::Austria, 43},
      {QLocale::Switzerland, 41},
      {QLocale::Belgium, 32},
      {QLocale::Netherlands, 31},
      {QLocale::UnitedKingdom, 44},
      {QLocale::Ireland, 353},
      {QLocale::Denmark, 45},
      {QLocale::Sweden, 46},
      {QLocale::Norway, 47},
      {QLocale::Finland, 358},
      {QLocale::Poland, 48},
      {QLocale::Greece, 30},
      {QLocale::Turkey, 90},
      {QLocale::Russia, 7},
      {QLocale::Israel, 972},
      {QLocale::SouthAfrica, 27},
      {QLocale::Australia, 61},
      {QLocale::NewZealand, 64},
      {QLocale::China, 86},
      {QLocale::Japan, 81},
      {QLocale::India, 91},
      {QLocale::Philippines, 63},
  };
  // A territory without an entry gives 0, which is no dialling code in the table.
  return codes.value(territory, 0);
}

int CountryDialCode() { return DialCodeOf(QLocale().territory()); }

QChar DecimalSeparator() {
  const QString s = QLocale().decimalPoint();
  // QLocale gives a string, of which the first UTF-16 unit is taken; an empty one falls back to
  // the point.
  return s.isEmpty() ? QChar(u'.') : s.front();
}

int DecimalSeparatorCode() { return DecimalSeparator().unicode(); }

QChar GroupSeparator() {
  const QString s = QLocale().groupSeparator();
  return s.isEmpty() ? QChar(u',') : s.front();
}

// Walks the pattern run by run, a run being equal characters without regard to case. "dd/MM/yyyy"
// splits into dd, /, MM, / and yyyy: each letter run is counted once and the slashes are passed
// over, so it is accepted.
bool IsShortDatePattern(const QString& pattern) {
  int day = 0, month = 0, year = 0;  // the runs of each letter
  for (qsizetype i = 0; i < pattern.size();) {
    const QChar c = pattern[i].toLower();
    qsizetype j = i;
    while (j < pattern.size() && pattern[j].toLower() == c) ++j;
    const qsizetype run = j - i;
    if (c == u'd') {
      // The count is raised after it is tested: the first run of d sees 0 and passes, a second
      // one, as in "d/d/yy", sees 1 and is refused. Months and years work the same way.
      if (run > 2 || day++) return false;
    } else if (c == u'm') {
      if (run > 4 || month++) return false;
    } else if (c == u'y') {
      // Exactly two or four letters will do, so "y" and "yyy" are refused.
      if ((run != 2 && run != 4) || year++) return false;
    } else if (c.isLetterOrNumber() || QStringLiteral("#%\"\\").contains(c)) {
      return false;
    }
    i = j;
  }
  // A part that never appeared still counts 0, which is what turns away the empty pattern and one
  // such as "dd/MM".
  return day == 1 && month == 1 && year == 1;
}

// Returns a copy made under the lock. The mutex is not recursive, so this must not be called by
// code that already holds it.
QString ShortDatePattern() {
  ShortDateCache& cache = Cache();
  QMutexLocker lock(&cache.mutex);
  if (!cache.loaded) {
    const QString pattern = vb::GetSetting(QString::fromLatin1(kRegionalSection), QString::fromLatin1(kShortDateKey),
                                           DefaultShortDatePattern());
    cache.pattern = Checked(pattern);
    cache.loaded = true;
  }
  return cache.pattern;
}

QChar DateSeparator() {
  // Not each valid pattern has a separator: "ddMMyyyy" passes the check and ends at the fallback
  // below.
  for (const QChar c : ShortDatePattern())
    if (!c.isLetter()) return c;
  return QChar(u'/');
}

void SetShortDatePattern(const QString& pattern) {
  ShortDateCache& cache = Cache();
  QMutexLocker lock(&cache.mutex);
  // A valid pattern has to be saved here, because Checked writes to the store just when it
  // replaces a bad one.
  if (IsShortDatePattern(pattern))
    vb::SaveSetting(QString::fromLatin1(kRegionalSection), QString::fromLatin1(kShortDateKey), pattern);
  cache.pattern = Checked(pattern);
  cache.loaded = true;
}

void ReloadShortDatePattern() {
  ShortDateCache& cache = Cache();
  QMutexLocker lock(&cache.mutex);
  // The old text stays in the cache, but ShortDatePattern reads the store again before returning
  // anything.
  cache.loaded = false;
}

}  // namespace platform
