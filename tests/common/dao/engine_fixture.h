#pragma once
// The animals database of dao_fixture.h on either engine: a file, or a
// database of its own on the test server (skipped without one), so that one
// test checks that both behave alike.

#include <QThread>

#include "common/dao/copy.h"
#include "server_fixture.h"

namespace dao_test {

enum class Engine { File, Server };

inline std::string EngineName(const ::testing::TestParamInfo<Engine>& info) {
  return info.param == Engine::File ? "Archivo" : "Servidor";
}

class EngineTest : public ::testing::TestWithParam<Engine> {
 protected:
  void SetUp() override {
    file_.SetUp();
    if (GetParam() == Engine::File) {
      db = file_.db;
      return;
    }
    const std::optional<dao::ServerAddress> s = TestServer();
    if (!s) GTEST_SKIP() << "sin servidor de pruebas (CORVANEL_TEST_PGHOST)";
    server = *s;
    admin = dao::DefaultWorkspace().OpenServerDatabase(server);
    server.database = QStringLiteral("prueba_%1").arg(QRandomGenerator::global()->generate64(), 0, 16);
    admin.Execute(QStringLiteral("CREATE DATABASE ") + server.database);
    db = dao::DefaultWorkspace().OpenServerDatabase(server);
    dao::CopyDatabase(file_.db, db);
  }
  void TearDown() override {
    for (dao::Database* d : {&db, &file_.db})
      if (!d->IsNothing() && d->IsOpen()) d->Close();
    if (admin.IsNothing()) return;
    admin.Execute(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(server.database));
    admin.Close();
  }

  bool OnServer() const { return GetParam() == Engine::Server; }
  // A second connection to the same database.
  dao::Database OpenAgain() {
    return OnServer() ? dao::DefaultWorkspace().OpenServerDatabase(server)
                      : dao::DefaultWorkspace().OpenDatabase(file_.path);
  }
  dao::Database OpenAgain(const dao::Workspace& workspace) {
    return OnServer() ? workspace.OpenServerDatabase(server) : workspace.OpenDatabase(file_.path);
  }
  // The file's bytes; nothing on a server.
  QByteArray FileBytes() { return OnServer() ? QByteArray() : file_.FileBytes(); }
  // Whether `seen` becomes true within a few seconds: another client's
  // commit reaches a server's clients a moment after it.
  static bool Eventually(const std::function<bool()>& seen) {
    for (int i = 0; i < 50; ++i) {
      if (seen()) return true;
      QThread::msleep(100);
    }
    return seen();
  }
  qint64 Count(const QString& table = QStringLiteral("Animales")) {
    return db.Scalar(QStringLiteral("SELECT count(*) FROM \"%1\"").arg(table)).toLongLong();
  }

  dao::Database db;
  dao::ServerAddress server;
  dao::Database admin;

 private:
  // The file fixture, which also serves as the server's source.
  struct File : DaoTest {
    void TestBody() override {}
    using DaoTest::db;
    using DaoTest::FileBytes;
    using DaoTest::path;
    using DaoTest::SetUp;
  } file_;
};

}  // namespace dao_test
