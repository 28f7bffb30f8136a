/*
 * Runs external programs and changes file modes, each through its own replaceable hook that, when
 * set, takes over the whole call. A real run resolves the program, starts it without a shell,
 * waits, and returns what it printed together with how it ended.
 */
#include "common/platform/run_program.h"

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <cerrno>
#include <sys/stat.h>

namespace platform {
namespace {

RunProgramHandler& RunHandler() {
  static RunProgramHandler handler;
  return handler;
}

ChangeFileModeHandler& ModeHandler() {
  static ChangeFileModeHandler handler;
  return handler;
}

}  // namespace

ProgramRun RunProgram(const QString& program, const QStringList& arguments, int timeoutMs) {
  if (RunHandler()) return RunHandler()(program, arguments, timeoutMs);
  ProgramRun run;
  const QString path = QStandardPaths::findExecutable(program);
  // Returns with started still false, the same answer as for a program that fails to start.
  if (path.isEmpty()) return run;
  QProcess process;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
  process.setProcessEnvironment(environment);
  // A program that reads its input meets the end of it at once instead of waiting for someone to
  // type.
  process.setStandardInputFile(QProcess::nullDevice());
  process.start(path, arguments, QIODevice::ReadOnly);
  if (!process.waitForStarted(timeoutMs)) return run;
  run.started = true;
  if (!process.waitForFinished(timeoutMs)) {
    process.kill();
    // Gives the killed process a moment to end before its output is collected; finished stays
    // false and exitCode stays -1.
    process.waitForFinished(1000);
  } else {
    // A crash also leaves finished false, so Succeeded() fails whatever the exit code.
    run.finished = process.exitStatus() == QProcess::NormalExit;
    run.exitCode = process.exitCode();
  }
  // Read after a kill too, so a run that was stopped still hands over what it had printed.
  run.output = QString::fromUtf8(process.readAllStandardOutput());
  run.errors = QString::fromUtf8(process.readAllStandardError());
  return run;
}

RunProgramHandler SetRunProgramHandler(RunProgramHandler handler) {
  RunProgramHandler previous = std::move(RunHandler());
  RunHandler() = std::move(handler);
  return previous;
}

bool ProgramExists(const QString& program) { return !QStandardPaths::findExecutable(program).isEmpty(); }

int ChangeFileMode(const QString& path, unsigned mode) {
  if (ModeHandler()) return ModeHandler()(path, mode);
  // errno is read just when chmod has failed, as a successful call does not reset it.
  return ::chmod(QFile::encodeName(path).constData(), static_cast<mode_t>(mode)) == 0 ? 0 : errno;
}

ChangeFileModeHandler SetChangeFileModeHandler(ChangeFileModeHandler handler) {
  ChangeFileModeHandler previous = std::move(ModeHandler());
  ModeHandler() = std::move(handler);
  return previous;
}

}  // namespace platform
