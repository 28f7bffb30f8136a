/*
 * Answers questions about the user, the machine, its folders, printers and desktop, mostly by
 * asking the system again at each call; only the installation id is worked out once and kept for
 * the run. Opening documents and starting programs pass through replaceable handlers held in
 * function-level statics, and an empty handler means the real action. The program folder can be
 * replaced in the same manner.
 */
#include "common/platform/system_facts.h"

#include <grp.h>
#include <pwd.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDesktopServices>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QGuiApplication>
#include <QMimeDatabase>
#include <QPrinterInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QSysInfo>
#include <QTextStream>
#include <algorithm>
#include <cctype>
#include <vector>

#include "common/platform/settings_store.h"

namespace platform {
namespace {

// Empty until a handler is installed; being a local static, it is built at first use, whatever the
// start-up order of other globals.
OpenUrlHandler& UrlHandler() {
  static OpenUrlHandler handler;
  return handler;
}

StartProgramHandler& ProgramHandler() {
  static StartProgramHandler handler;
  return handler;
}

// The root folder "/" keeps its slash, while "/tmp//" becomes "/tmp".
QString WithoutTrailingSlash(QString path) {
  while (path.size() > 1 && path.endsWith(u'/')) path.chop(1);
  return path;
}

// The folders that hold the desktop's application entries, most personal first.
QStringList ApplicationFolders() {
  QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
  if (dataHome.isEmpty()) dataHome = QDir::homePath() + QStringLiteral("/.local/share");
  QStringList folders{dataHome};
  QString dataDirs = qEnvironmentVariable("XDG_DATA_DIRS");
  // An unset or empty variable gives the standard's default folders. Empty parts are skipped, or
  // "/usr/share::/opt/share" would add a plain "/applications".
  if (dataDirs.isEmpty()) dataDirs = QStringLiteral("/usr/local/share:/usr/share");
  folders += dataDirs.split(u':', Qt::SkipEmptyParts);
  for (QString& f : folders) f += QStringLiteral("/applications");
  return folders;
}

// The MIME types of a desktop entry, or none when the entry is hidden.
QStringList EntryMimeTypes(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return {};
  QTextStream in(&file);
  // Only keys of the main group count: a desktop entry may have further groups, such as those of
  // its actions, with keys of their own.
  bool inMainGroup = false;
  QStringList types;
  while (!in.atEnd()) {
    const QString line = in.readLine().trimmed();
    if (line.startsWith(u'[')) {
      inMainGroup = line == u"[Desktop Entry]";
    } else if (inMainGroup && line.startsWith(QLatin1String("MimeType="))) {
      // The 9 is the length of "MimeType="; "a;b;" gives the two types "a" and "b".
      types = line.mid(9).split(u';', Qt::SkipEmptyParts);
    } else if (inMainGroup && line == u"Hidden=true") {
      // Drops types already read, so the order of the two keys makes no difference.
      return {};
    }
  }
  return types;
}

}  // namespace

QString UserName() {
  // Goes by the effective user, not the environment, which is asked only when the account has no
  // entry or no name. The record belongs to the C library and a later lookup may overwrite it, so
  // the name is copied at once.
  if (const passwd* pw = getpwuid(geteuid()); pw && pw->pw_name && *pw->pw_name) {
    return QString::fromLocal8Bit(pw->pw_name);
  }
  return qEnvironmentVariable("USER");
}

QString ComputerName() { return QSysInfo::machineHostName(); }

namespace {

// The cast to unsigned char is needed because isxdigit is undefined for negative values, which a
// plain char above 127 may have.
bool Hexadecimal(const QByteArray& text, qsizetype size) {
  return text.size() == size &&
         std::all_of(text.cbegin(), text.cend(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
}

}  // namespace

QString InstallationIdOfMachineId(const QByteArray& start) {
  // The cut comes before the trim: 32 digits and a newline pass, but digits pushed beyond the
  // first 64 bytes by leading blanks are lost.
  const QByteArray machine = start.left(64).trimmed().toLower();
  if (!Hexadecimal(machine, 32)) return {};
  // Hashed with the program's own name, as the machine id's own rules ask
  // of an id that goes out of the computer.
  return QString::fromLatin1(
      QCryptographicHash::hash(QByteArray(vb::kProgramTitle) + ':' + machine, QCryptographicHash::Sha256)
          .toHex()
          .left(12));
}

QString InstallationId() {
  // The static runs this block once per process, so later calls touch neither the files nor the
  // store.
  static const QString id = [] {
    for (const char* path : {"/etc/machine-id", "/var/lib/dbus/machine-id"}) {
      QFile file(QString::fromLatin1(path));
      if (!file.open(QIODevice::ReadOnly)) continue;
      // A file that opens but holds no valid id counts as missing, and the next one is tried.
      const QString found = InstallationIdOfMachineId(file.read(64));
      if (!found.isEmpty()) return found;
    }
    const QString section = QStringLiteral("Equipo"), key = QStringLiteral("Id_Instalacion");
    const QString kept = vb::GetSetting(section, key).trimmed().toLower();
    // A kept value that isn't exactly twelve hexadecimal digits is replaced by a new one below.
    if (Hexadecimal(kept.toLatin1(), 12)) return kept;
    // The mask keeps 48 bits, which is twelve hexadecimal digits, and the zero padding holds the
    // length: 0xabc becomes "000000000abc". A shorter text would fail the check above at the next
    // run.
    const QString made = QStringLiteral("%1").arg(
        QRandomGenerator::system()->generate64() & 0xFFFFFFFFFFFFull, 12, 16, QLatin1Char('0'));
    vb::SaveSetting(section, key, made);
    return made;
  }();
  return id;
}

bool IsSuperUser() { return ::geteuid() == 0; }

bool UserInGroup(const QString& group) {
  const struct group* g = ::getgrnam(group.toLocal8Bit().constData());
  if (!g) return false;
  const gid_t wanted = g->gr_gid;
  // Tested by itself because the system's list of supplementary groups need not include the
  // effective group.
  if (::getegid() == wanted) return true;
  // With size 0, getgroups only returns how many groups there are; the second call fills the list,
  // and only the entries it reports are searched.
  const int count = ::getgroups(0, nullptr);
  if (count <= 0) return false;
  std::vector<gid_t> groups(static_cast<size_t>(count));
  const int read = ::getgroups(count, groups.data());
  return read > 0 && std::find(groups.begin(), groups.begin() + read, wanted) != groups.begin() + read;
}

QString UserGroupName() {
  const struct group* g = ::getgrgid(::getegid());
  // A group number without an entry in the group database gives the empty text.
  return g ? QString::fromLocal8Bit(g->gr_name) : QString();
}

namespace {
QString& ProgramFolderForTests() {
  static QString folder;
  return folder;
}
}  // namespace

QString ProgramFolder() {
  const QString& forTests = ProgramFolderForTests();
  // An empty replacement means that none is set.
  return WithoutTrailingSlash(forTests.isEmpty() ? QCoreApplication::applicationDirPath() : forTests);
}

void SetProgramFolderForTests(const QString& folder) { ProgramFolderForTests() = folder; }

QString TempFolder() { return WithoutTrailingSlash(QDir::tempPath()); }

QString SpecialFolder(int csidl) {
  QString path;
  // The create flag is taken off before the number is compared: 0x8005 is looked up as 0x05,
  // Personal.
  switch (csidl & ~csidl::FlagCreate) {
    case csidl::Personal:
      path = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
      break;
    case csidl::Desktop:
      path = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
      break;
    case csidl::AppData:
      path = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
      break;
    // Both numbers lead to the same per-user data folder, so files kept under either one share it.
    case csidl::LocalAppData:
    case csidl::CommonAppData:
      path = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
      break;
    case csidl::Profile:
      path = QDir::homePath();
      break;
    default:
      // Leaves before the folder step, so an unknown number creates nothing even with the flag.
      return {};
  }
  if (path.isEmpty()) return {};
  if (csidl & csidl::FlagCreate) QDir().mkpath(path);
  return WithoutTrailingSlash(path);
}

bool IsWinNT() { return true; }
bool IsWin2000OrLater() { return true; }
bool IsWinXPOrLater() { return true; }
bool IsWinVistaOrLater() { return true; }
double ShellVersion() { return 6.0; }

// This is Qt's own record of the buttons, which follows the events it has processed.
bool PrimaryMouseButtonDown() { return QGuiApplication::mouseButtons().testFlag(Qt::LeftButton); }

QStringList PrinterNames() { return QPrinterInfo::availablePrinterNames(); }

QString DefaultPrinterName() { return QPrinterInfo::defaultPrinterName(); }

bool HasPrinters() { return !PrinterNames().isEmpty(); }

bool HasSpreadsheetProgram() {
  // MatchExtension looks at the name alone, so no such file has to exist.
  const QMimeType xls = QMimeDatabase().mimeTypeForFile(QStringLiteral("libro.xls"), QMimeDatabase::MatchExtension);
  // The names the type goes by, also where the MIME database is missing.
  QStringList wanted = xls.aliases();
  wanted << xls.name() << QStringLiteral("application/vnd.ms-excel") << QStringLiteral("application/msexcel")
         << QStringLiteral("application/x-msexcel") << QStringLiteral("application/x-ms-excel")
         << QStringLiteral("application/x-excel") << QStringLiteral("application/excel")
         << QStringLiteral("application/x-xls") << QStringLiteral("application/xls");
  for (const QString& folder : ApplicationFolders()) {
    QDirIterator it(folder, {QStringLiteral("*.desktop")}, QDir::Files, QDirIterator::Subdirectories);
    // Stops at the first entry that declares a wanted type. Hidden or unreadable entries give an
    // empty list and so never match.
    while (it.hasNext()) {
      const QStringList types = EntryMimeTypes(it.next());
      for (const QString& t : types) {
        if (wanted.contains(t)) return true;
      }
    }
  }
  return false;
}

bool OpenDocument(const QString& fileOrAddress) {
  const QString target = fileOrAddress.trimmed();
  // Text without a scheme is taken as a local file, relative to the current folder: "informe.pdf"
  // becomes a file there, not a web host.
  const QUrl url = QUrl::fromUserInput(target, QDir::currentPath(), QUrl::AssumeLocalFile);
  if (UrlHandler()) return UrlHandler()(url);
  return QDesktopServices::openUrl(url);
}

OpenUrlHandler SetOpenUrlHandler(OpenUrlHandler handler) {
  // The old handler is moved out before the new one takes its place, so the caller can put it back
  // later by passing it in again.
  OpenUrlHandler previous = std::move(UrlHandler());
  UrlHandler() = std::move(handler);
  return previous;
}

bool StartProgram(const QString& program, const QStringList& arguments) {
  // An installed handler replaces the start completely, and its result is what the caller gets.
  if (ProgramHandler()) return ProgramHandler()(program, arguments);
  return QProcess::startDetached(program, arguments);
}

StartProgramHandler SetStartProgramHandler(StartProgramHandler handler) {
  StartProgramHandler previous = std::move(ProgramHandler());
  ProgramHandler() = std::move(handler);
  return previous;
}

}  // namespace platform
