// The throwaway database server of the tests of network use: it does not
// outlive the test program that started it, however that program ends.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <cerrno>
#include <cstdio>

#include "servidor_prueba.h"
#include "test_support.h"

namespace {

// Starts a server, prints its process ("postmaster <pid>") and is killed.
TEST(ServidorPrueba, DISABLED_StartsAServerAndIsKilled) {
  // The temporary folder the parent gave is its own, closed to others: the
  // server's user, when it is another, must go through it (a folder open to
  // others already, as /tmp, is left as it is).
  const QByteArray temporal = QFile::encodeName(QDir::tempPath());
  struct stat datos {};
  if (::geteuid() == 0 && ::stat(temporal.constData(), &datos) == 0 && (datos.st_mode & 07777) == 0700)
    ::chmod(temporal.constData(), 0711);
  testing_support::ServidorPrueba servidor;
  if (!servidor.Listo()) {
    std::printf("sin servidor: %s\n", servidor.Error().toUtf8().constData());
    return;
  }
  QFile pid(servidor.Socket() + QStringLiteral("/datos/postmaster.pid"));
  ASSERT_TRUE(pid.open(QIODevice::ReadOnly));
  std::printf("postmaster %s\ncarpeta %s\n", pid.readLine().trimmed().constData(),
              QFile::encodeName(servidor.Socket()).constData());
  std::fflush(stdout);
  ::raise(SIGKILL);
}

// A test program killed with its server up: the server stops soon after
// (the server itself would only notice its folder gone a minute later), and
// its folder goes, as does the cluster its servers were copied from.
TEST(ServidorPrueba, AServerEndsWithTheTestProgramThatStartedIt) {
  // The child's temporary folder, which holds the server's folder.
  testing_support::TempFolder temporal;
  QString salida;
  const bool matado = testing_support::RunChildTest(QStringLiteral("ServidorPrueba.DISABLED_StartsAServerAndIsKilled"),
                                                    {{QStringLiteral("TMPDIR"), temporal.path()}}, &salida);
  if (salida.contains(QStringLiteral("sin servidor: "))) GTEST_SKIP() << salida.toStdString();
  ASSERT_TRUE(matado) << salida.toStdString();
  const QRegularExpressionMatch hallado = QRegularExpression(QStringLiteral("postmaster (\\d+)")).match(salida);
  ASSERT_TRUE(hallado.hasMatch()) << salida.toStdString();
  const pid_t postmaster = hallado.captured(1).toInt();
  ASSERT_GT(postmaster, 1);
  EXPECT_TRUE(testing_support::WaitUntil([&] { return ::kill(postmaster, 0) != 0 && errno == ESRCH; }, 20000))
      << "the server of the killed program still runs";
  const QString carpeta = QRegularExpression(QStringLiteral("carpeta (.+)")).match(salida).captured(1).trimmed();
  ASSERT_TRUE(carpeta.startsWith(temporal.path() + u'/')) << salida.toStdString();
  EXPECT_TRUE(testing_support::WaitUntil([&] { return !QFileInfo::exists(carpeta); }, 20000))
      << "the folder of the killed program's server is still there: " << carpeta.toStdString();
  const auto con_cluster = [&] {
    QStringList quedan;
    for (const QString& nombre : QDir(temporal.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden))
      if (QFileInfo::exists(temporal.file(nombre + QStringLiteral("/datos")))) quedan << nombre;
    return quedan;
  };
  EXPECT_TRUE(testing_support::WaitUntil([&] { return con_cluster().isEmpty(); }, 20000))
      << "a cluster of the killed program is still there: " << con_cluster().join(u' ').toStdString();
}

}  // namespace
