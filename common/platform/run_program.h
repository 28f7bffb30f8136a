#pragma once
// Running a system program to read what it prints: the network tools the
// program asks about shares, computers and mounts. Every run goes through
// one hook, so that tests replay recorded outputs instead of touching the
// network; and changing a file's mode goes through another, so that a test
// can stand for a file system that ignores modes.

#include <QString>
#include <QStringList>
#include <functional>

namespace platform {

// What one run of a program gave.
struct ProgramRun {
  bool started = false;   // false: the program is not installed or could not start
  bool finished = false;  // false: it was still running when its time was up, and was stopped
  int exitCode = -1;
  QString output;  // standard output (UTF-8)
  QString errors;  // standard error (UTF-8)

  bool Succeeded() const { return started && finished && exitCode == 0; }
};

// Runs `program` (looked up on PATH) with `arguments`, each handed over as it
// is (no shell reads them), with no input, in the "C" locale (LC_ALL=C) so
// that its texts are the untranslated ones, and waits at most `timeoutMs`;
// a program still running then is killed.
ProgramRun RunProgram(const QString& program, const QStringList& arguments, int timeoutMs = 30000);

// Installs a replacement for RunProgram (tests answer with recorded
// outputs); an empty one restores the real runs. Returns the previous one.
using RunProgramHandler =
    std::function<ProgramRun(const QString& program, const QStringList& arguments, int timeoutMs)>;
RunProgramHandler SetRunProgramHandler(RunProgramHandler handler);

// Whether `program` is found on PATH as an executable file.
bool ProgramExists(const QString& program);

// Sets the permission bits of `path` (chmod; a symbolic link is not
// followed by the callers, who skip links). 0 when the call succeeded,
// the system's error number otherwise. Whether the file system kept the
// bits is for the caller to read back.
int ChangeFileMode(const QString& path, unsigned mode);

// Installs a replacement for ChangeFileMode; an empty one restores the real
// one. Returns the previous one.
using ChangeFileModeHandler = std::function<int(const QString& path, unsigned mode)>;
ChangeFileModeHandler SetChangeFileModeHandler(ChangeFileModeHandler handler);

}  // namespace platform
