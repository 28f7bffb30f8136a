/*
 * Checks what the program learns from the system it runs on: user, folders, printers, document
 * handlers, locale and date pattern, stored settings, other programs and the local network. The
 * tests steer those answers from outside, with ScopedEnv for environment variables, ScopedRegional
 * for the locale and replaceable handlers for actions that would leave the program. Setting a
 * handler returns the previous one, which the test must put back when it is done; an empty handler
 * selects the real behaviour.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include "common/platform/local_network.h"
#include "common/platform/locale_settings.h"
#include "common/platform/run_program.h"
#include "common/platform/settings_store.h"
#include "common/platform/system_facts.h"
#include "common/platform/vb_format.h"
#include "common/platform/vb_values.h"
#include "platform_test_helpers.h"
#include "test_support.h"

using platform_testing::Argentina;
using platform_testing::ScopedRegional;

namespace {

// Points an environment variable elsewhere while it lives.
class ScopedEnv {
 public:
  // The members are initialized in the order they are declared and before the body runs, so the
  // old value is read before it is replaced. had_ is needed because qgetenv gives an empty array
  // both for an unset variable and for an empty one. The name is kept as a pointer, so it must
  // outlive the object; the tests pass literals.
  ScopedEnv(const char* name, const QString& value) : name_(name), old_(qgetenv(name)), had_(qEnvironmentVariableIsSet(name)) {
    qputenv(name, value.toLocal8Bit());
  }
  // A variable that was not set is removed again, since leaving it empty is not the same to
  // programs that ask whether it exists.
  ~ScopedEnv() {
    if (had_) {
      qputenv(name_, old_);
    } else {
      qunsetenv(name_);
    }
  }

 private:
  const char* name_;
  QByteArray old_;
  bool had_;
};

// Creates the parent folders first, because opening a QFile does not. A failed ASSERT_TRUE only
// leaves this function, which must return void for it; the calling test runs on.
void WriteFile(const QString& path, const QString& text) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Text));
  f.write(text.toUtf8());
}

}  // namespace

TEST(SystemFacts, MachineAndFolders) {
  EXPECT_FALSE(platform::UserName().isEmpty());
  EXPECT_FALSE(platform::ComputerName().isEmpty());
  EXPECT_EQ(platform::ProgramFolder(), QCoreApplication::applicationDirPath());
  EXPECT_TRUE(QFileInfo(platform::TempFolder()).isDir());
  EXPECT_FALSE(platform::TempFolder().endsWith(u'/'));

  EXPECT_FALSE(platform::SpecialFolder(platform::csidl::Personal).isEmpty());
  // An identifier that stands for no known folder gives an empty text.
  EXPECT_EQ(platform::SpecialFolder(0x99), QString());
  testing_support::TempFolder folder;
  const QString dataHome = folder.file(QStringLiteral("datos"));
  // The variable names a folder that does not exist yet, so the order of the next checks matters:
  // the plain question must answer with the path and create nothing, and only the question with
  // FlagCreate makes the folder.
  ScopedEnv env("XDG_DATA_HOME", dataHome);
  EXPECT_EQ(platform::SpecialFolder(platform::csidl::CommonAppData), dataHome);
  EXPECT_FALSE(QFileInfo::exists(dataHome));
  EXPECT_EQ(platform::SpecialFolder(platform::csidl::CommonAppData | platform::csidl::FlagCreate), dataHome);
  EXPECT_TRUE(QFileInfo(dataHome).isDir());

  // Code that branches on the Windows version must be sent down the path for newer systems, so
  // each of these questions answers yes.
  EXPECT_TRUE(platform::IsWinNT());
  EXPECT_TRUE(platform::IsWin2000OrLater());
  EXPECT_TRUE(platform::IsWinXPOrLater());
  EXPECT_TRUE(platform::IsWinVistaOrLater());
  EXPECT_GE(platform::ShellVersion(), 5.0);
  EXPECT_FALSE(platform::PrimaryMouseButtonDown());
}

// The installation id that tells apart PCs of one name is read from the
// machine id file by one rule, in the program and in the server's set-up
// script (which finds the sessions of its own computer by it): blanks at
// the ends dropped, one inside spoiling it, case not counting.
TEST(SystemFacts, TheInstallationIdIsReadByTheSameRuleInTheProgramAndTheServersScript) {
  // Exactly 32 hexadecimal digits. The bad cases are cut from it so that each breaks one rule: 31
  // digits and a "g" still have the right length, so only the check of the digits can refuse them.
  const QByteArray id = "0123456789abcdef0123456789abcdef";
  const struct {
    const char* name;
    QByteArray file;
    bool taken;
  } cases[] = {
      {"as systemd writes it", id + '\n', true},
      {"blanks at the ends, upper case", "  \t" + id.toUpper() + " \r\n", true},
      {"a blank inside", id.left(8) + ' ' + id.mid(8) + '\n', false},
      {"a digit short", id.left(31) + '\n', false},
      {"a zero byte after it", id + QByteArray(1, '\0') + '\n', false},
      {"a letter that is no digit", id.left(31) + "g\n", false},
  };
  testing_support::TempFolder folder;
  const QString file = folder.file(QStringLiteral("machine-id"));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QFile f(file);
    // Opened without the Text flag so that the bytes, "\r\n" and the zero byte among them, reach
    // the file unchanged; Truncate clears the longer content of an earlier case.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(c.file);
    // Closing writes out the buffer; the script reads the same file from another process further
    // down.
    f.close();
    const QString program = platform::InstallationIdOfMachineId(c.file);
    EXPECT_EQ(!program.isEmpty(), c.taken);
    if (c.taken) {
      // Comparing with the id of the bare digits shows that blanks and upper case leave no trace
      // in the result.
      EXPECT_EQ(program, platform::InstallationIdOfMachineId(id));
    }
    QProcess script;
    // Runs one function of the set-up script without running the script. After -c and its command,
    // bash takes the script's path as $0 and the id file as $1; sed cuts out the lines from "
    // id_de_maquina() {" to the first "  }" and eval defines the function. The name and the
    // two-space indentation in the script are thus relied on: change them and nothing is cut out,
    // so the cases with a good id fail.
    script.start(QStringLiteral("bash"),
                 {QStringLiteral("-c"),
                  QStringLiteral("eval \"$(sed -n '/^  id_de_maquina() {/,/^  }/p' \"$0\")\"; id_de_maquina \"$1\""),
                  QStringLiteral(CORVANEL_SOURCE_DIR "/tools/servidor-postgresql.sh"), file});
    ASSERT_TRUE(script.waitForFinished(30000));
    // For a refused id both sides are empty; trimming removes the line end the script may print.
    EXPECT_EQ(QString::fromLatin1(script.readAllStandardOutput()).trimmed(), program);
  }
}

// Nothing is assumed about the machine, which may have no printer or no default one; only answers
// that contradict each other fail.
TEST(SystemFacts, PrintersAreConsistent) {
  const QStringList names = platform::PrinterNames();
  EXPECT_EQ(platform::HasPrinters(), !names.isEmpty());
  const QString def = platform::DefaultPrinterName();
  if (!def.isEmpty()) {
    EXPECT_TRUE(names.contains(def));
  }
}

TEST(SystemFacts, SpreadsheetProgramIsARegisteredXlsHandler) {
  testing_support::TempFolder home, system;
  // Both places where desktop entries are looked for point to empty folders, so programs installed
  // on the machine cannot change the answer.
  ScopedEnv dataHome("XDG_DATA_HOME", home.path());
  ScopedEnv dataDirs("XDG_DATA_DIRS", system.path());
  EXPECT_FALSE(platform::HasSpreadsheetProgram());

  WriteFile(system.file("applications/editor.desktop"),
            "[Desktop Entry]\nType=Application\nName=Editor\nExec=editor %f\nMimeType=text/plain;\n");
  EXPECT_FALSE(platform::HasSpreadsheetProgram());

  // A hidden entry registers nothing; a MimeType line of another group neither.
  WriteFile(home.file("applications/hidden.desktop"),
            "[Desktop Entry]\nType=Application\nName=Hoja\nHidden=true\nMimeType=application/vnd.ms-excel;\n");
  WriteFile(home.file("applications/other.desktop"),
            "[Desktop Entry]\nType=Application\nName=Otro\n[Desktop Action x]\nMimeType=application/vnd.ms-excel;\n");
  EXPECT_FALSE(platform::HasSpreadsheetProgram());

  // This entry lies in a subfolder and has a list of types, so the search must go down into
  // folders and look inside the list.
  WriteFile(system.file("applications/office/calc.desktop"),
            "[Desktop Entry]\nType=Application\nName=Calc\nExec=calc %U\n"
            "MimeType=application/vnd.oasis.opendocument.spreadsheet;application/x-msexcel;\n");
  // The answer changes from no to yes within one process, so it cannot be remembered from the
  // first question.
  EXPECT_TRUE(platform::HasSpreadsheetProgram());
}

TEST(SystemFacts, DocumentsOpenThroughTheReplaceableHandler) {
  QList<QUrl> opened;
  const auto previous = platform::SetOpenUrlHandler([&](const QUrl& url) {
    opened << url;
    return true;
  });
  EXPECT_TRUE(platform::OpenDocument(QStringLiteral("/tmp/Libro 1.xls")));
  EXPECT_TRUE(platform::OpenDocument(QStringLiteral("http://www.example.com/corvanelo")));
  EXPECT_TRUE(platform::OpenDocument(QStringLiteral("mailto:soporte@example.com")));
  // Put back before the ASSERT, which leaves the test when it fails: the handler refers to the
  // local list and must not outlive it.
  platform::SetOpenUrlHandler(previous);
  ASSERT_EQ(opened.size(), 3);
  EXPECT_TRUE(opened[0].isLocalFile());
  // A plain path must become a file address with its blank intact, while the web and mail
  // addresses keep their own scheme.
  EXPECT_EQ(opened[0].toLocalFile(), QStringLiteral("/tmp/Libro 1.xls"));
  EXPECT_EQ(opened[1].scheme(), QStringLiteral("http"));
  EXPECT_EQ(opened[2].scheme(), QStringLiteral("mailto"));
}

TEST(SystemFacts, AProgramThatCannotBeStartedIsReported) {
  // The real start, not the test's guard.
  const auto previous = platform::SetStartProgramHandler({});
  // The path does not exist, so the start itself fails and must be reported. The second call shows
  // that blanks and quotes in an argument do not hinder a start.
  EXPECT_FALSE(platform::StartProgram(QStringLiteral("/no/existe/trasvasa"), {QStringLiteral("1")}));
  EXPECT_TRUE(platform::StartProgram(QStringLiteral("/bin/true"), {QStringLiteral("a b \"c\""), QStringLiteral("1")}));
  platform::SetStartProgramHandler(previous);
}

TEST(Locale, CountryAsDiallingCode) {
  // 0 means that no code is known. A code does not identify a country: Puerto Rico, the Dominican
  // Republic and the United States share 1.
  struct Case {
    QLocale::Territory territory;
    int code;
  } cases[] = {
      {QLocale::Argentina, 54},   {QLocale::Bolivia, 591},      {QLocale::Chile, 56},
      {QLocale::Colombia, 57},    {QLocale::CostaRica, 506},    {QLocale::Ecuador, 593},
      {QLocale::ElSalvador, 503}, {QLocale::Spain, 34},         {QLocale::Guatemala, 502},
      {QLocale::Honduras, 504},   {QLocale::Mexico, 52},        {QLocale::Nicaragua, 505},
      {QLocale::Panama, 507},     {QLocale::Paraguay, 595},     {QLocale::Peru, 51},
      {QLocale::PuertoRico, 1},   {QLocale::Uruguay, 598},      {QLocale::Venezuela, 58},
      {QLocale::Brazil, 55},      {QLocale::Cuba, 53},          {QLocale::DominicanRepublic, 1},
      {QLocale::UnitedStates, 1}, {QLocale::Germany, 49},       {QLocale::AnyTerritory, 0},
      {QLocale::Antarctica, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(QLocale::territoryToString(c.territory).toStdString());
    EXPECT_EQ(platform::DialCodeOf(c.territory), c.code);
  }
  // The country comes from the locale in force, which the guard sets to Uruguay.
  ScopedRegional regional(QLocale(QLocale::Spanish, QLocale::Uruguay), QStringLiteral("dd/MM/yyyy"));
  EXPECT_EQ(platform::CountryDialCode(), 598);
}

TEST(Locale, SeparatorsAndShortDatePattern) {
  // Taken before any guard changes it, to compare with once the inner block has ended.
  const QString initial = platform::ShortDatePattern();
  EXPECT_EQ(initial, QLocale().dateFormat(QLocale::ShortFormat));
  {
    ScopedRegional regional(Argentina(), QStringLiteral("dd/MM/yy"));
    // The separator is given as a character code: 44 is the comma, and 46 further down is the
    // point.
    EXPECT_EQ(platform::DecimalSeparatorCode(), 44);
    EXPECT_EQ(platform::GroupSeparator(), QChar(u'.'));
    EXPECT_EQ(platform::ShortDatePattern(), QStringLiteral("dd/MM/yy"));
    // Kept as the program's own setting, not the desktop's.
    EXPECT_EQ(vb::GetSetting(QStringLiteral("Configuracion_Regional"), QStringLiteral("Formato_Fecha_Corta")),
              QStringLiteral("dd/MM/yy"));
  }
  // The end of the block destroyed the guard, which must have restored the pattern from before.
  EXPECT_EQ(platform::ShortDatePattern(), initial);
  ScopedRegional c(QLocale::c(), initial);
  EXPECT_EQ(platform::DecimalSeparatorCode(), 46);
}

TEST(Locale, TheDateSeparatorIsThePatternsFirstSeparator) {
  for (const auto& [pattern, separator] : {std::pair{"dd/MM/yy", u'/'}, std::pair{"dd-MM-yyyy", u'-'},
                                           std::pair{"yyyy.MM.dd", u'.'}}) {
    ScopedRegional regional(Argentina(), QString::fromLatin1(pattern));
    EXPECT_EQ(platform::DateSeparator(), QChar(separator)) << pattern;
  }
}

// A short-date pattern that is no such pattern, in the settings file or
// set by the program, would have every date written through itself ("c",
// "ddddd"): the locale's own is taken instead and written in its place.
TEST(Locale, AShortDatePatternThatIsNoneIsTakenAsTheLocalesAndWrittenBack) {
  ScopedRegional regional(Argentina(), QStringLiteral("dd/MM/yyyy"));
  // The texts expected below are built on this pattern; if Qt's locale data gave another one, the
  // test would end here instead of failing in every case.
  ASSERT_EQ(QLocale().dateFormat(QLocale::ShortFormat), QStringLiteral("d/M/yy"));
  const QString section = QStringLiteral("Configuracion_Regional"), key = QStringLiteral("Formato_Fecha_Corta");
  const vb::Date d = *vb::Date::FromIso(QStringLiteral("2004-03-05 08:07:09"));
  // Each entry breaks the form of a short date in some way: a missing year, a year of one or three
  // digits, a repeated day, parts of a time, text or digits besides the date, a weekday, or five
  // letters for the month.
  const char* const none[] = {"",           "c",        "ddddd",         "C",         "dd/MM/yyyy c", "dd/MM",
                              "dd/MM/yyy",  "d/M/y",    "dd/MM/yyyy dd", "hh:nn",     "dd/MM/yy 0",   "\"x\" dd/MM/yy",
                              "ddd/MM/yy",  "dd/MMMMM/yy"};
  for (const char* pattern : none) {
    SCOPED_TRACE(pattern);
    vb::SaveSetting(section, key, QString::fromUtf8(pattern));
    // Saving the setting imitates an edited settings file, which counts only once it is reloaded.
    // The call to SetShortDatePattern below tries the same pattern by the program's own way.
    platform::ReloadShortDatePattern();
    EXPECT_EQ(vb::CStr(d), QStringLiteral("5/3/04 08:07:09"));
    EXPECT_EQ(vb::Format(d, QStringLiteral("ddddd")), QStringLiteral("5/3/04"));
    EXPECT_EQ(vb::Format(d, QStringLiteral("c")), QStringLiteral("5/3/04 08:07:09"));
    EXPECT_EQ(platform::ShortDatePattern(), QStringLiteral("d/M/yy"));
    EXPECT_EQ(vb::GetSetting(section, key), QStringLiteral("d/M/yy"));
    platform::SetShortDatePattern(QString::fromUtf8(pattern));
    EXPECT_EQ(platform::ShortDatePattern(), QStringLiteral("d/M/yy"));
    EXPECT_EQ(vb::GetSetting(section, key), QStringLiteral("d/M/yy"));
  }
  // Good patterns stay in the settings exactly as written. The year may come first, the month may
  // be a name, and a small mm is the month as well, so "dd.mm.yyyy" gives 05.03.2004.
  const struct {
    const char* pattern;
    const char* text;
  } patterns[] = {{"dd/MM/yy", "05/03/04"}, {"yyyy-MM-dd", "2004-03-05"}, {"d MMM yyyy", "5 mar 2004"},
                  {"dd.mm.yyyy", "05.03.2004"}};
  for (const auto& p : patterns) {
    SCOPED_TRACE(p.pattern);
    vb::SaveSetting(section, key, QString::fromUtf8(p.pattern));
    platform::ReloadShortDatePattern();
    EXPECT_EQ(vb::Format(d, QStringLiteral("ddddd")), QString::fromUtf8(p.text));
    EXPECT_EQ(vb::GetSetting(section, key), QString::fromUtf8(p.pattern));
  }
}

TEST(SettingsStore, NamesAreMatchedWithoutRegardToCase) {
  vb::SaveSetting(QStringLiteral("General"), QStringLiteral("Entidad_Corriente"), QStringLiteral("3"));
  EXPECT_EQ(vb::GetSetting(QStringLiteral("general"), QStringLiteral("ENTIDAD_CORRIENTE")), QStringLiteral("3"));
  vb::SaveSetting(QStringLiteral("GENERAL"), QStringLiteral("entidad_corriente"), QStringLiteral("4"));
  // Saving under another spelling must replace the value and not add a second entry; the key keeps
  // the spelling it was first written with.
  const auto all = vb::GetAllSettings(QStringLiteral("General"));
  ASSERT_EQ(all.size(), 1);
  EXPECT_EQ(all[0].first, QStringLiteral("Entidad_Corriente"));
  EXPECT_EQ(all[0].second, QStringLiteral("4"));
  // Without a key the whole section goes.
  vb::DeleteSetting(QStringLiteral("general"));
  EXPECT_TRUE(vb::GetAllSettings(QStringLiteral("General")).isEmpty());
}

TEST(SettingsStore, NumbersAreReadInTheLocaleTheyWereWrittenIn) {
  ScopedRegional regional(Argentina(), QStringLiteral("dd/MM/yy"));
  vb::SaveSetting(QStringLiteral("Posiciones Pantallas"), QStringLiteral("X_frmMenu"), QStringLiteral("1,5"));
  EXPECT_DOUBLE_EQ(vb::GetSettingDouble(QStringLiteral("Posiciones Pantallas"), QStringLiteral("X_frmMenu"), 0), 1.5);
  // As a whole number 1,5 is rounded, giving 2.
  EXPECT_EQ(vb::GetSettingLong(QStringLiteral("Posiciones Pantallas"), QStringLiteral("X_frmMenu"), 0), 2);
  vb::SaveSetting(QStringLiteral("Posiciones Pantallas"), QStringLiteral("Y_frmMenu"), QStringLiteral("1,5x"));
  // "1,5x" is not a number as a whole, so the default is returned and also stored in its place.
  // That is why the later call with 9 as its default still answers 0.5.
  EXPECT_DOUBLE_EQ(vb::GetSettingDouble(QStringLiteral("Posiciones Pantallas"), QStringLiteral("Y_frmMenu"), 0.5), 0.5);
  // The default written back reads back as the same number.
  EXPECT_EQ(vb::GetSetting(QStringLiteral("Posiciones Pantallas"), QStringLiteral("Y_frmMenu")), QStringLiteral("0,5"));
  EXPECT_DOUBLE_EQ(vb::GetSettingDouble(QStringLiteral("Posiciones Pantallas"), QStringLiteral("Y_frmMenu"), 9), 0.5);
  vb::DeleteSetting(QStringLiteral("Posiciones Pantallas"));
}

TEST(RunProgram, ArgumentsGoAsTheyAreWithoutInputInTheCLocale) {
  const auto anterior = platform::SetRunProgramHandler({});
  // The second "sh" is $0 for the inner shell and the last argument is $1. It must come out as "a
  // b;$(x)", which shows that no shell expanded it on the way. cat finds no input and ends at
  // once; with an open input it would wait. Output and errors are kept apart, and exit code 3
  // means finished but not succeeded.
  const platform::ProgramRun r = platform::RunProgram(
      QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("printf '%s|%s|' \"$LC_ALL\" \"$1\"; cat; echo fin >&2; exit 3"),
                             QStringLiteral("sh"), QStringLiteral("a b;$(x)")});
  EXPECT_TRUE(r.started);
  EXPECT_TRUE(r.finished);
  EXPECT_EQ(r.exitCode, 3);
  EXPECT_EQ(r.output, QStringLiteral("C|a b;$(x)|"));
  EXPECT_EQ(r.errors, QStringLiteral("fin\n"));
  EXPECT_FALSE(r.Succeeded());

  // The limit runs out long before the 30 seconds of sleep, which must show as started but not
  // finished, unlike a program that does not exist.
  const platform::ProgramRun larga = platform::RunProgram(QStringLiteral("sleep"), {QStringLiteral("30")}, 200);
  EXPECT_TRUE(larga.started);
  EXPECT_FALSE(larga.finished);

  EXPECT_FALSE(platform::RunProgram(QStringLiteral("no-existe-este-programa"), {}).started);
  EXPECT_FALSE(platform::ProgramExists(QStringLiteral("no-existe-este-programa")));
  EXPECT_TRUE(platform::ProgramExists(QStringLiteral("sh")));
  platform::SetRunProgramHandler(anterior);
}

TEST(SystemFacts, UserGroups) {
  const QString grupo = platform::UserGroupName();
  EXPECT_FALSE(grupo.isEmpty());
  EXPECT_TRUE(platform::UserInGroup(grupo));
  EXPECT_FALSE(platform::UserInGroup(QStringLiteral("no-existe-este-grupo")));
}

TEST(LocalNetwork, PrivateRangesAndNoNetworkWhileTheProgramMayNotLook) {
  struct Caso {
    const char* direccion;
    bool privada;
  };
  // The cases lie on both sides of each border: in 172 the second number must be from 16 to 31, so
  // 172.15 and 172.32 are outside. The machine's own address, IPv6 and an empty address are not
  // private either.
  for (const Caso& c : {Caso{"10.0.0.1", true}, Caso{"10.255.255.254", true}, Caso{"172.16.0.1", true},
                        Caso{"172.31.255.1", true}, Caso{"172.15.0.1", false}, Caso{"172.32.0.1", false},
                        Caso{"192.168.0.1", true}, Caso{"192.169.0.1", false}, Caso{"127.0.0.1", false},
                        Caso{"8.8.8.8", false}, Caso{"fd00::1", false}, Caso{"", false}})
    EXPECT_EQ(platform::IsPrivateIpv4(QHostAddress(QString::fromLatin1(c.direccion))), c.privada) << c.direccion;
  // The test programs keep the network out of reach.
  EXPECT_FALSE(platform::LocalNetworkAllowed());
  // While looking is not allowed, the list is empty rather than an error.
  EXPECT_TRUE(platform::PrivateIpv4Networks().isEmpty());
  // Reading the interfaces sends nothing: each network listed is private.
  const platform::LocalNetworkHandler anterior = platform::SetLocalNetworkHandler({});
  EXPECT_TRUE(platform::LocalNetworkAllowed());
  // A machine without a private network gives an empty list and passes. An IPv4 address has 32
  // bits, which bounds the prefix.
  for (const platform::Ipv4Network& red : platform::PrivateIpv4Networks()) {
    EXPECT_TRUE(platform::IsPrivateIpv4(red.address)) << red.address.toString().toStdString();
    EXPECT_GE(red.prefix, 0);
    EXPECT_LE(red.prefix, 32);
  }
  platform::SetLocalNetworkHandler(anterior);
}
