// The main of every test program: the settings store and the data folders
// point into a temporary folder of this run, the Qt application runs on the
// offscreen platform (on a screen of 1366 × 768), and any dialog nobody
// scripted fails the test, as does a power-off request or a program start
// that no test replaced. Each test starts with an empty settings store, and
// a window that waits too long fails its test instead of holding the
// program. Fixed-size dialogs are shown as the programs show them. The
// database layer takes every test server's certificate, but where a test
// checks it itself.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "common/platform/alt_keys.h"
#include "common/dao/server.h"
#include "common/platform/fixed_windows.h"
#include "test_support.h"

namespace {

// ctest runs a program's tests in shares, each told its share by
// GoogleTest's variables. Once the share is chosen they are dropped, so that
// a test that runs its own program again as a child (with the one test it
// names) is not cut to the parent's share.
class ShareChosen : public testing::EmptyTestEventListener {
  void OnTestProgramStart(const testing::UnitTest&) override {
    qunsetenv("GTEST_TOTAL_SHARDS");
    qunsetenv("GTEST_SHARD_INDEX");
  }
};

}  // namespace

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
  // The offscreen screen is the users' own, 1366 × 768 at 96 dots per inch
  // (its default, 800 pixels wide, would hide what such a screen cuts).
  const QString platform = qEnvironmentVariable("QT_QPA_PLATFORM");
  if (platform.isEmpty() || platform == QStringLiteral("offscreen")) {
    QFile screen(home.filePath(QStringLiteral("pantalla.json")));
    if (!screen.open(QIODevice::WriteOnly) ||
        screen.write(R"({"screens": [{"name": "Pantalla", "x": 0, "y": 0, "width": 1366, "height": 768,
                         "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})") < 0)
      return 2;
    screen.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + screen.fileName().toLocal8Bit());
  }
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Corvanel"));
  // Fixed-size dialogs are shown as the programs show them (under a window
  // manager that needs it; nothing changes on the offscreen platform).
  platform::KeepFixedDialogsWithoutMinMaxButtons();
  platform::KeepAltKeysFromTyping();
  testing_support::InstallStrictDialogHandler();
  testing_support::InstallStrictSystemHandlers();
  // The layer refuses every server's certificate unless a check takes it.
  // The test servers' certificates are made for each run: the tests take
  // them all, but where a test judges them itself.
  dao::SetCertificateCheck([](const dao::ServerAddress&, const QString&) { return QString(); });
  testing::InitGoogleTest(&argc, argv);
  testing::UnitTest::GetInstance()->listeners().Append(new ShareChosen);
  testing_support::InstallTestIsolation();
  return RUN_ALL_TESTS();
}
