#pragma once
// The program's settings store, in place of the registry keys under the
// program's title: sections of text values, kept in an INI file under
// $XDG_CONFIG_HOME/Corvanelo/. Sections and keys are found without regard
// to case, as the registry finds them.

#include <QList>
#include <QPair>
#include <QString>

namespace vb {

// The program's title, under which its settings are kept.
inline constexpr char kProgramTitle[] = "Corvanelo";

QString GetSetting(const QString& section, const QString& key, const QString& defaultValue = {});
void SaveSetting(const QString& section, const QString& key, const QString& value);
// Without a key, the whole section goes.
void DeleteSetting(const QString& section, const QString& key = {});
// The section's keys and values, in the order the store keeps them.
QList<QPair<QString, QString>> GetAllSettings(const QString& section);

// Another application's settings, kept the same way in a file of its own
// under its name ($XDG_CONFIG_HOME/<application>/<application>.ini): what an
// earlier edition of the program left under its own name. Reading a
// missing section gives nothing.
QList<QPair<QString, QString>> GetAllSettingsOf(const QString& application, const QString& section);
// Deletes everything stored under that application, file included; false
// when it held nothing or its file could not be removed.
bool DeleteApplicationSettings(const QString& application);

// Numbers kept as text, as the program writes them (CStr: the locale's
// decimal separator; "." is read too). A missing value gives the default; a
// value that is not a number (for a Long: no whole number in its range, a
// hexadecimal or octal one of more than 32 bits included) gives the default
// and is written back in its place, so a damaged store never stops the
// program.
long GetSettingLong(const QString& section, const QString& key, long defaultValue);
double GetSettingDouble(const QString& section, const QString& key, double defaultValue);

// Writes pending changes to the file.
void FlushSettings();
// The file that holds the store.
QString SettingsFilePath();

}  // namespace vb
