#include "common/platform/locale_settings.h"

#include <QHash>
#include <QMutex>

#include "common/platform/settings_store.h"

namespace platform {
namespace {

const char kRegionalSection[] = "Configuracion_Regional";
const char kShortDateKey[] = "Formato_Fecha_Corta";

struct ShortDateCache {
  QMutex mutex;
  bool loaded = false;
  QString pattern;
};

ShortDateCache& Cache() {
  static ShortDateCache cache;
  return cache;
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
  return codes.value(territory, 0);
}

int CountryDialCode() { return DialCodeOf(QLocale().territory()); }

QChar DecimalSeparator() {
  const QString s = QLocale().decimalPoint();
  return s.isEmpty() ? QChar(u'.') : s.front();
}

int DecimalSeparatorCode() { return DecimalSeparator().unicode(); }

QChar GroupSeparator() {
  const QString s = QLocale().groupSeparator();
  return s.isEmpty() ? QChar(u',') : s.front();
}

QString ShortDatePattern() {
  ShortDateCache& cache = Cache();
  QMutexLocker lock(&cache.mutex);
  if (!cache.loaded) {
    cache.pattern = vb::GetSetting(QString::fromLatin1(kRegionalSection), QString::fromLatin1(kShortDateKey),
                                   QLocale().dateFormat(QLocale::ShortFormat));
    cache.loaded = true;
  }
  return cache.pattern;
}

void SetShortDatePattern(const QString& pattern) {
  ShortDateCache& cache = Cache();
  QMutexLocker lock(&cache.mutex);
  vb::SaveSetting(QString::fromLatin1(kRegionalSection), QString::fromLatin1(kShortDateKey), pattern);
  cache.pattern = pattern;
  cache.loaded = true;
}

}  // namespace platform
