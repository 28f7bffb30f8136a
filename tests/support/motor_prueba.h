#pragma once
// Which engine the tests' working databases live on. With the variable
// CORVANEL_TEST_ENGINE set to "postgresql", the fixtures that prepare a
// working database from the blank template copy it into a database of its
// own on the test server (the one CORVANEL_TEST_PGHOST, CORVANEL_TEST_PGPORT
// and CORVANEL_TEST_PGUSER name; ./test starts one) and point the program
// at that database's address instead of the file.

#include <QString>
#include <memory>

#include "common/dao/server.h"

namespace testing_support {

// Whether this run's working databases live on the server.
bool En_Servidor();
// Why the server cannot be used although En_Servidor() asks for it; empty
// when it can.
QString Falta_Servidor();

// A database of the test server made from a database file: every table
// with its rows and relations copied. Dropped with the object (connections
// still open to it are ended).
class BaseEnServidor {
 public:
  explicit BaseEnServidor(const QString& archivo);
  ~BaseEnServidor();
  BaseEnServidor(const BaseEnServidor&) = delete;
  BaseEnServidor& operator=(const BaseEnServidor&) = delete;

  const dao::ServerAddress& Servidor() const { return servidor_; }
  // The address text of the database (what the program takes as its path).
  QString Direccion() const { return dao::ServerAddressText(servidor_); }

 private:
  dao::ServerAddress servidor_;
};

}  // namespace testing_support
