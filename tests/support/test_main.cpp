// The main of every test program: the settings store and the data folders
// point into a temporary folder of this run, the Qt application runs on the
// offscreen platform, and any dialog nobody scripted fails the test, as does
// a power-off request or a program start that no test replaced.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "test_support.h"

int main(int argc, char** argv) {
  QTemporaryDir home;
  if (!home.isValid()) return 2;
  // A test program started by a test as a child process of its own shares
  // its parent's folders.
  if (!qEnvironmentVariableIsSet("CORVANEL_TEST_KEEP_XDG")) {
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"}) {
      const QString folder = home.filePath(QString::fromLatin1(name).toLower());
      QDir().mkpath(folder);
      qputenv(name, folder.toLocal8Bit());
    }
    const QString runtime = home.filePath(QStringLiteral("runtime"));
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", runtime.toLocal8Bit());
  }
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Corvanel"));
  testing_support::InstallStrictDialogHandler();
  testing_support::InstallStrictSystemHandlers();
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
