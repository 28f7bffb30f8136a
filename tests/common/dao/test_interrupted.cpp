// Compaction and repair ended by SIGKILL at each of their steps: just before
// and just after every flush to disk and every rename, the engine's own
// included. Whatever step a run died at, the file is the old one or the
// whole new one, and the next opening leaves nothing of the run beside it.

#include <dlfcn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <atomic>
#include <csignal>

#include "dao_fixture.h"

using dao_test::DaoTest;
using dao_test::Sqlite3;

namespace {

// In a child process, the step to die at (from 1); 0 in the test itself.
std::atomic<int> killAt{0};
std::atomic<int> steps{0};

void Step() {
  if (killAt.load() > 0 && ++steps == killAt.load()) ::raise(SIGKILL);
}

template <typename F>
F Real(const char* name) {
  return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
}

}  // namespace

// The program's and the engine's calls of these come here first.
extern "C" int fsync(int fd) {
  static const auto real = Real<int (*)(int)>("fsync");
  Step();
  const int rc = real(fd);
  Step();
  return rc;
}

extern "C" int fdatasync(int fd) {
  static const auto real = Real<int (*)(int)>("fdatasync");
  Step();
  const int rc = real(fd);
  Step();
  return rc;
}

extern "C" int rename(const char* from, const char* to) noexcept {
  static const auto real = Real<int (*)(const char*, const char*)>("rename");
  Step();
  const int rc = real(from, to);
  Step();
  return rc;
}

namespace {

// Runs `operation` in a child process killed at step `at`: true when it
// was killed, false when it ended before that step.
bool KilledAt(int at, const std::function<void()>& operation) {
  const pid_t child = ::fork();
  if (child == 0) {
    killAt = at;
    try {
      operation();
    } catch (...) {
      ::_exit(2);
    }
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  if (WIFSIGNALED(status)) {
    EXPECT_EQ(WTERMSIG(status), SIGKILL);
    return true;
  }
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "step " << at;
  return false;
}

QStringList Leftovers(const QString& folder) {
  return QDir(folder).entryList({QStringLiteral("*compact*")}, QDir::Files | QDir::Hidden);
}

QString Contents(const QString& path) {
  return Sqlite3(path, QStringLiteral("SELECT * FROM Animales ORDER BY N_Animal")) + u'\n' +
         Sqlite3(path, QStringLiteral("SELECT * FROM Tambos ORDER BY N_Tambo"));
}

}  // namespace

class Interrupted : public DaoTest {
 protected:
  void SetUp() override {
    DaoTest::SetUp();
    db.BeginTrans();
    for (int i = 0; i < 2000; ++i)
      db.Execute(QStringLiteral("INSERT INTO Animales (N_Tambo, RP, Nombre) VALUES (?, ?, ?)"),
                 {1 + i % 2, QStringLiteral("R%1").arg(i), QString(40, QChar(u'n'))});
    db.CommitTrans();
    db.Execute(QStringLiteral("DELETE FROM Animales WHERE N_Animal % 3 = 0"));  // room to compact
    db.Close();
    expected = Contents(path);
  }

  // Runs `operation` killed at step 1, 2 … until it reaches its end, and
  // after each death opens the file: nothing of the run is left beside it,
  // and the file is the old one or the whole new one (`whole`).
  void KillAtEveryStep(const std::function<void()>& operation, const std::function<void()>& whole) {
    int at = 1;
    for (; KilledAt(at, operation); ++at) {
      SCOPED_TRACE(at);
      dao::Database opened = dao::DefaultWorkspace().OpenDatabase(path);
      EXPECT_EQ(Leftovers(folder.path()), QStringList());
      opened.Close();
      whole();
      if (HasFailure()) return;
    }
    EXPECT_GT(at, 6);  // the run has steps, and died at each of them
    EXPECT_TRUE(dao::DefaultWorkspace().IntegrityCheck(path).isEmpty());
    EXPECT_EQ(Contents(path), expected);
  }

  QString expected;
};

TEST_F(Interrupted, CompactionKilledAtAnyStep) {
  const qint64 before = QFileInfo(path).size();
  KillAtEveryStep([&] { dao::DefaultWorkspace().CompactDatabase(path); },
                  [&] {
                    EXPECT_TRUE(dao::DefaultWorkspace().IntegrityCheck(path).isEmpty());
                    EXPECT_EQ(Contents(path), expected);
                  });
  EXPECT_LT(QFileInfo(path).size(), before);  // the last run went through
}

TEST_F(Interrupted, RepairKilledAtAnyStep) {
  const qint64 pageSize = Sqlite3(path, QStringLiteral("PRAGMA page_size")).toLongLong();
  const qint64 root =
      Sqlite3(path, QStringLiteral("SELECT rootpage FROM sqlite_master WHERE name = 'Animales_Tambo_RP'")).toLongLong();
  QByteArray damaged = FileBytes();
  damaged.replace((root - 1) * pageSize, pageSize, QByteArray(pageSize, char(0x5a)));
  auto damage = [&] {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(damaged);
  };
  damage();
  ASSERT_FALSE(dao::DefaultWorkspace().IntegrityCheck(path).isEmpty());
  KillAtEveryStep([&] { dao::DefaultWorkspace().RepairDatabase(path); },
                  [&] {
                    if (FileBytes() != damaged) {
                      EXPECT_TRUE(dao::DefaultWorkspace().IntegrityCheck(path).isEmpty());
                      EXPECT_EQ(Contents(path), expected);
                    }
                    damage();  // the next run starts from the damaged file again
                  });
}
