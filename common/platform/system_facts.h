#pragma once
// Facts about the machine and the session that the program asks for: who
// is working, on which computer, where the program and the standard
// folders are, which printers exist, whether a spreadsheet program is
// installed; opening a file or an address with the desktop's program, and
// starting another program.

#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>

namespace platform {

// The login name of the user running the program.
QString UserName();
// The computer's network name.
QString ComputerName();
// An id of this computer's installation for the program, which tells apart
// computers that bear the same name: twelve hexadecimal digits of a hash of
// the system's machine id (/etc/machine-id, or D-Bus's copy of it), the
// same for every user and run of the program on this computer and never
// the machine id itself; on a system without one, twelve random digits made
// once and kept in the settings store (section "Equipo", key
// "Id_Instalacion", where tools/servidor-postgresql.sh reads them too).
QString InstallationId();
// The id of a machine id file that starts with `start` (its first 64
// bytes count): with the blanks at both ends dropped (a blank inside spoils
// it) and in lower case, 32 hexadecimal digits give twelve of their hash;
// anything else, none (empty). tools/servidor-postgresql.sh reads the file
// by the same rule (its id_de_maquina).
QString InstallationIdOfMachineId(const QByteArray& start);
// Whether the program runs as the superuser (root).
bool IsSuperUser();
// Whether the user running the program belongs to the group `group`
// (as primary or supplementary group); false for a group that does not exist.
bool UserInGroup(const QString& group);
// The name of the primary group of the user running the program (empty
// when it has none).
QString UserGroupName();
// The folder of the running executable, without a trailing "/".
QString ProgramFolder();
// Tests only: a folder of theirs stands in for the executable's, so that
// they never move the files every test program shares; empty puts the
// executable's back.
void SetProgramFolderForTests(const QString& folder);
// The folder for temporary files, without a trailing "/".
QString TempFolder();

// Special folders by the numbers the program uses for them. With
// csidl::FlagCreate added, a missing folder is created. The empty text for
// a number this platform does not know.
namespace csidl {
constexpr int Personal = 0x05;       // the user's documents
constexpr int Desktop = 0x10;        // the user's desktop
constexpr int AppData = 0x1A;        // the user's application settings
constexpr int LocalAppData = 0x1C;   // the user's application data on this computer
constexpr int CommonAppData = 0x23;  // application data shared by the program's users
constexpr int Profile = 0x28;        // the user's home folder
constexpr int FlagCreate = 0x8000;
}  // namespace csidl
QString SpecialFolder(int csidl);

// Operating-system version tests: this system is newer than every version
// the program distinguishes, so each answers true.
bool IsWinNT();
bool IsWin2000OrLater();
bool IsWinXPOrLater();
bool IsWinVistaOrLater();
// Version of the shell library (6.0 here: every shell feature is present).
double ShellVersion();

// Whether the primary mouse button is held down now.
bool PrimaryMouseButtonDown();

// Printers known to the system, and the default one (empty when none).
QStringList PrinterNames();
QString DefaultPrinterName();
bool HasPrinters();

// Whether a program is registered to open spreadsheet (.xls) files: an
// application entry of the desktop (XDG data folders) that declares the
// spreadsheet type or one of its aliases.
bool HasSpreadsheetProgram();

// Opens a file (a local path) or an address ("http://…", "mailto:…") with
// the program the desktop associates with it. False when that failed.
bool OpenDocument(const QString& fileOrAddress);
// Installs a replacement for the desktop's opening (tests record the
// requests); an empty one restores it. Returns the previous one.
using OpenUrlHandler = std::function<bool(const QUrl&)>;
OpenUrlHandler SetOpenUrlHandler(OpenUrlHandler handler);

// Starts `program` (a path) with `arguments`, each handed over as it is (no
// shell reads them), in a process of its own that goes on by itself; the
// caller does not wait. False when it could not be started.
bool StartProgram(const QString& program, const QStringList& arguments);
// Installs a replacement for the starting of programs (tests record the
// requests); an empty one restores it. Returns the previous one.
using StartProgramHandler = std::function<bool(const QString& program, const QStringList& arguments)>;
StartProgramHandler SetStartProgramHandler(StartProgramHandler handler);

}  // namespace platform
