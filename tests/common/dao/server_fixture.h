#pragma once
// A database of its own on the test server for each test: the server is the
// throwaway cluster ./test starts (tools/test_server.sh), named by the
// variables CORVANEL_TEST_PGHOST, CORVANEL_TEST_PGPORT and
// CORVANEL_TEST_PGUSER (its password, for a connection over TCP, in
// CORVANEL_TEST_PGPASSWORD); without them (the port included: the machine's
// own server is never taken for it) the tests are skipped.

#include <gtest/gtest.h>

#include <libpq-fe.h>

#include <QRandomGenerator>

#include "common/dao/database.h"
#include "common/dao/server.h"
#include "dao_fixture.h"

namespace dao_test {

// The test server, or nothing when none is given.
inline std::optional<dao::ServerAddress> TestServer() {
  const QString host = qEnvironmentVariable("CORVANEL_TEST_PGHOST");
  if (host.isEmpty()) return std::nullopt;
  dao::ServerAddress a;
  a.host = host;
  a.port = qEnvironmentVariableIntValue("CORVANEL_TEST_PGPORT");
  if (a.port <= 0) return std::nullopt;
  a.user = qEnvironmentVariable("CORVANEL_TEST_PGUSER");
  a.password = qEnvironmentVariable("CORVANEL_TEST_PGPASSWORD");
  a.database = QStringLiteral("postgres");
  return a;
}

// A new database on the test server: *server names it, *admin is the
// connection DropTestDatabase drops it through. False without a server.
inline bool CreateTestDatabase(dao::ServerAddress* server, dao::Database* admin) {
  const std::optional<dao::ServerAddress> s = TestServer();
  if (!s) return false;
  *server = *s;
  *admin = dao::DefaultWorkspace().OpenServerDatabase(*server);
  server->database = QStringLiteral("prueba_%1").arg(QRandomGenerator::global()->generate64(), 0, 16);
  admin->Execute(QStringLiteral("CREATE DATABASE ") + server->database);
  return true;
}

// Closes the connections given, then drops the test database.
inline void DropTestDatabase(const dao::ServerAddress& server, dao::Database& admin,
                             std::initializer_list<dao::Database*> open) {
  for (dao::Database* d : open)
    if (!d->IsNothing() && d->IsOpen()) d->Close();
  if (admin.IsNothing()) return;
  admin.Execute(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(server.database));
  admin.Close();
}

// A write by another program: no notice of this process hears of it but
// the server's.
inline void WriteAside(const dao::ServerAddress& s, const char* sql) {
  const QByteArray host = s.host.toUtf8(), port = QByteArray::number(s.port), db = s.database.toUtf8(),
                   user = s.user.toUtf8();
  const char* keys[] = {"host", "port", "dbname", "user", nullptr};
  const char* values[] = {host.constData(), port.constData(), db.constData(),
                          user.isEmpty() ? nullptr : user.constData(), nullptr};
  PGconn* c = PQconnectdbParams(keys, values, 0);
  PGresult* r = PQexec(c, sql);
  EXPECT_TRUE(PQresultStatus(r) == PGRES_COMMAND_OK || PQresultStatus(r) == PGRES_TUPLES_OK) << PQerrorMessage(c);
  PQclear(r);
  PQfinish(c);
}

// The first column of a query's rows, read over a connection of its own
// outside the layer (which records no session of the program), under the
// application name `name` when given; empty when it failed.
inline QStringList ReadAside(const dao::ServerAddress& s, const char* sql, const char* name = nullptr) {
  const QByteArray host = s.host.toUtf8(), port = QByteArray::number(s.port), db = s.database.toUtf8(),
                   user = s.user.toUtf8();
  const char* keys[] = {"host", "port", "dbname", "user", "application_name", nullptr};
  const char* values[] = {host.constData(), port.constData(), db.constData(),
                          user.isEmpty() ? nullptr : user.constData(), name, nullptr};
  PGconn* c = PQconnectdbParams(keys, values, 0);
  PGresult* r = PQexec(c, sql);
  QStringList rows;
  for (int i = 0; PQresultStatus(r) == PGRES_TUPLES_OK && i < PQntuples(r); ++i)
    rows << QString::fromUtf8(PQgetvalue(r, i, 0));
  PQclear(r);
  PQfinish(c);
  return rows;
}

class ServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!CreateTestDatabase(&server, &admin)) GTEST_SKIP() << "sin servidor de pruebas (CORVANEL_TEST_PGHOST)";
    db = dao::DefaultWorkspace().OpenServerDatabase(server);
  }
  void TearDown() override { DropTestDatabase(server, admin, {&db, &other}); }

  // The animals of the file fixture, copied onto the server.
  void LoadAnimals();
  qint64 Count(const QString& table = QStringLiteral("Animales")) {
    return db.Scalar(QStringLiteral("SELECT count(*) FROM \"%1\"").arg(table)).toLongLong();
  }

  dao::ServerAddress server;
  dao::Database admin, db, other;
  testing_support::TempFolder folder;
};

}  // namespace dao_test
