#pragma once
// Helpers of the platform layer's tests.

#include <QLocale>
#include <QString>
#include <functional>

#include "common/platform/locale_settings.h"
#include "common/platform/vb_error.h"
#include "test_support.h"

namespace platform_testing {

using testing_support::ErrorOf;

// Tests that depend on the user's regional settings set them here and get
// the previous ones back when they end.
class ScopedRegional {
 public:
  ScopedRegional(QLocale locale, const QString& shortDatePattern)
      : previousLocale_(QLocale()), previousPattern_(platform::ShortDatePattern()) {
    QLocale::setDefault(locale);
    platform::SetShortDatePattern(shortDatePattern);
  }
  ~ScopedRegional() {
    QLocale::setDefault(previousLocale_);
    platform::SetShortDatePattern(previousPattern_);
  }
  ScopedRegional(const ScopedRegional&) = delete;
  ScopedRegional& operator=(const ScopedRegional&) = delete;

 private:
  QLocale previousLocale_;
  QString previousPattern_;
};

// Argentina: "," decimals, "." groups, day/month/two-digit year.
inline QLocale Argentina() { return QLocale(QLocale::Spanish, QLocale::Argentina); }

}  // namespace platform_testing
