#include "common/platform/settings_store.h"

#include <QSettings>
#include <cmath>

namespace vb {
namespace {

QSettings Store() {
  return QSettings(QSettings::IniFormat, QSettings::UserScope, QString::fromLatin1(kProgramTitle),
                   QString::fromLatin1(kProgramTitle));
}

QString Path(const QString& section, const QString& key) { return section + u'/' + key; }

}  // namespace

QString GetSetting(const QString& section, const QString& key, const QString& defaultValue) {
  const QVariant v = Store().value(Path(section, key));
  return v.isValid() ? v.toString() : defaultValue;
}

void SaveSetting(const QString& section, const QString& key, const QString& value) {
  Store().setValue(Path(section, key), value);
}

void DeleteSetting(const QString& section, const QString& key) {
  Store().remove(key.isEmpty() ? section : Path(section, key));
}

QList<QPair<QString, QString>> GetAllSettings(const QString& section) {
  QSettings s = Store();
  s.beginGroup(section);
  QList<QPair<QString, QString>> out;
  for (const QString& k : s.childKeys()) out.append({k, s.value(k).toString()});
  s.endGroup();
  return out;
}

long GetSettingLong(const QString& section, const QString& key, long defaultValue) {
  const QVariant v = Store().value(Path(section, key));
  if (!v.isValid()) return defaultValue;
  const QString text = v.toString().trimmed();
  bool ok = false;
  const long n = text.toLong(&ok);
  if (ok) return n;
  const double d = text.toDouble(&ok);
  if (ok && std::isfinite(d) && std::fabs(d) < 2147483647.0) {
    return static_cast<long>(std::nearbyint(d));  // half to even, as the program rounds
  }
  SaveSetting(section, key, QString::number(defaultValue));
  return defaultValue;
}

double GetSettingDouble(const QString& section, const QString& key, double defaultValue) {
  const QVariant v = Store().value(Path(section, key));
  if (!v.isValid()) return defaultValue;
  bool ok = false;
  const double d = v.toString().trimmed().toDouble(&ok);
  if (ok && std::isfinite(d)) return d;
  SaveSetting(section, key, QString::number(defaultValue));
  return defaultValue;
}

void FlushSettings() { Store().sync(); }

QString SettingsFilePath() { return Store().fileName(); }

}  // namespace vb
