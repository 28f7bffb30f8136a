#include "common/platform/settings_store.h"

#include <QFile>
#include <QSettings>

#include "common/platform/vb_values.h"

namespace vb {
namespace {

QSettings Store(const QString& application = QString::fromLatin1(kProgramTitle)) {
  return QSettings(QSettings::IniFormat, QSettings::UserScope, application, application);
}

// A value's name may hold any character, as a registry value's does; the
// INI file takes "/" and "\\" as separators of its own, so they are written
// as "%2F" and "%5C", and "%" itself as "%25".
QString EscapedKey(const QString& key) {
  QString out;
  out.reserve(key.size());
  for (const QChar c : key) {
    if (c == u'%') {
      out += QStringLiteral("%25");
    } else if (c == u'/') {
      out += QStringLiteral("%2F");
    } else if (c == u'\\') {
      out += QStringLiteral("%5C");
    } else {
      out += c;
    }
  }
  return out;
}

QString UnescapedKey(const QString& key) {
  QString out;
  out.reserve(key.size());
  for (qsizetype i = 0; i < key.size(); ++i) {
    const QStringView code = QStringView(key).mid(i, 3);
    if (code.compare(u"%25", Qt::CaseInsensitive) == 0) {
      out += u'%';
    } else if (code.compare(u"%2F", Qt::CaseInsensitive) == 0) {
      out += u'/';
    } else if (code.compare(u"%5C", Qt::CaseInsensitive) == 0) {
      out += u'\\';
    } else {
      out += key[i];
      continue;
    }
    i += 2;
  }
  return out;
}

QString Find(const QStringList& names, const QString& name) {
  for (const QString& n : names) {
    if (n.compare(name, Qt::CaseInsensitive) == 0) return n;
  }
  return name;
}

// Sections and keys are found without regard to case, as the registry
// finds them; the spelling already stored is kept.
QString StoredSection(QSettings& s, const QString& section) { return Find(s.childGroups(), section); }

QString Path(QSettings& s, const QString& section, const QString& key) {
  const QString group = StoredSection(s, section);
  s.beginGroup(group);
  const QString stored = Find(s.childKeys(), EscapedKey(key));
  s.endGroup();
  return group + u'/' + stored;
}

QVariant Read(const QString& section, const QString& key) {
  QSettings s = Store();
  return s.value(Path(s, section, key));
}

}  // namespace

QString GetSetting(const QString& section, const QString& key, const QString& defaultValue) {
  const QVariant v = Read(section, key);
  return v.isValid() ? v.toString() : defaultValue;
}

void SaveSetting(const QString& section, const QString& key, const QString& value) {
  QSettings s = Store();
  const QString path = Path(s, section, key);
  // A value stored already as it stands is not written again: a write
  // rewrites the whole file.
  const QVariant stored = s.value(path);
  if (stored.typeId() == QMetaType::QString && stored.toString() == value) return;
  s.setValue(path, value);
}

void DeleteSetting(const QString& section, const QString& key) {
  QSettings s = Store();
  s.remove(key.isEmpty() ? StoredSection(s, section) : Path(s, section, key));
}

QList<QPair<QString, QString>> GetAllSettings(const QString& section) {
  return GetAllSettingsOf(QString::fromLatin1(kProgramTitle), section);
}

QList<QPair<QString, QString>> GetAllSettingsOf(const QString& application, const QString& section) {
  QSettings s = Store(application);
  s.beginGroup(StoredSection(s, section));
  QList<QPair<QString, QString>> out;
  for (const QString& k : s.childKeys()) out.append({UnescapedKey(k), s.value(k).toString()});
  s.endGroup();
  return out;
}

long GetSettingLong(const QString& section, const QString& key, long defaultValue) {
  const QVariant v = Read(section, key);
  if (!v.isValid()) return defaultValue;
  // Numbers are stored as the program writes them, in the locale's format.
  if (const std::optional<double> d = ParseNumber(v.toString())) {
    const double whole = RoundHalfEven(*d);
    if (whole >= -2147483648.0 && whole <= 2147483647.0) return static_cast<long>(whole);
  }
  SaveSetting(section, key, QString::number(defaultValue));
  return defaultValue;
}

double GetSettingDouble(const QString& section, const QString& key, double defaultValue) {
  const QVariant v = Read(section, key);
  if (!v.isValid()) return defaultValue;
  const std::optional<double> d = ParseNumber(v.toString());
  if (d) return *d;
  SaveSetting(section, key, CStr(defaultValue));
  return defaultValue;
}

bool DeleteApplicationSettings(const QString& application) {
  QString file;
  {
    QSettings s = Store(application);
    file = s.fileName();
    if (s.allKeys().isEmpty() && !QFile::exists(file)) return false;
    s.clear();
    s.sync();
  }
  return !QFile::exists(file) || QFile::remove(file);
}

void FlushSettings() { Store().sync(); }

QString SettingsFilePath() { return Store().fileName(); }

}  // namespace vb
