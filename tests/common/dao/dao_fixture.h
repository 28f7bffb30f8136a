/*
 * Builds a new SQLite file in a temporary folder for each test and fills it with two Tambos and
 * eight animals. SetUp creates the file, runs the schema and then adds the animals one by one
 * through the same database layer the tests exercise, so each test starts from the same rows and
 * numbers. EngineTest also calls SetUp by hand on a fixture it holds as a member, and copies the
 * tables to a server from there. The free helpers build a table definition in memory and query a
 * file with the sqlite3 program, outside the layer.
 */
#pragma once
// A small database of animals for the database layer's tests.

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <functional>
#include <initializer_list>
#include <utility>

#include "common/dao/database.h"
#include "common/platform/vb_date.h"
#include "common/platform/vb_error.h"
#include "common/platform/vb_variant.h"
#include "test_support.h"

namespace dao_test {

// The unique index covers the pair, so RP 100 can stand in both Tambos. Columns the animals'
// inserts leave out take their default or Null: Activo is 1, Peso is Null.
inline const char* kAnimalsSchema = R"(
CREATE TABLE Tambos (
  N_Tambo SMALLINT NOT NULL PRIMARY KEY,
  Nombre TEXT(30) NOT NULL
);
CREATE TABLE Animales (
  N_Animal INTEGER PRIMARY KEY AUTOINCREMENT,
  N_Tambo SMALLINT NOT NULL,
  RP TEXT(12) NOT NULL,
  Nombre TEXT(40),
  Fecha_Nacimiento DATE,
  Hora_Alta TIME,
  Activo BOOLEAN NOT NULL DEFAULT 1,
  Peso DOUBLE,
  CONSTRAINT TamboAnimales FOREIGN KEY (N_Tambo) REFERENCES Tambos (N_Tambo)
);
CREATE UNIQUE INDEX Animales_Tambo_RP ON Animales (N_Tambo, RP);
INSERT INTO Tambos VALUES (1, 'La Esperanza'), (2, 'El Ombú');
)";

struct AnimalRow {
  int tambo;
  const char* rp;
  const char* nombre;  // nullptr for Null
  const char* nacimiento;
};

// Added in this order: N_Animal 1 to 8.
inline const AnimalRow kAnimals[] = {
    {1, "100", "Ñata", "2019-03-15"},  {1, "101", "nube", "2020-01-02"},   {1, "102", "Álamo", "2018-12-31"},
    {1, "103", nullptr, nullptr},       {2, "100", "ALAMO", "2021-07-09"}, {2, "200", "Negra", "2017-05-05"},
    {2, "201", "nena", "2016-02-29"},   {2, "202", "Oca", "2022-11-30"},
};

class DaoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    path = folder.file(QStringLiteral("Base-cl.db"));
    db = dao::DefaultWorkspace().CreateDatabase(path);
    db.ExecuteScript(QString::fromUtf8(kAnimalsSchema));
    for (const AnimalRow& a : kAnimals)
      db.Execute(QStringLiteral("INSERT INTO Animales (N_Tambo, RP, Nombre, Fecha_Nacimiento) VALUES (?, ?, ?, ?)"),
                 {a.tambo, QString::fromUtf8(a.rp), a.nombre ? QVariant(QString::fromUtf8(a.nombre)) : vb::Null(),
                  a.nacimiento ? QVariant(QString::fromLatin1(a.nacimiento)) : vb::Null()});
  }

  qint64 Count(const QString& table = QStringLiteral("Animales")) {
    return db.Scalar(QStringLiteral("SELECT count(*) FROM \"%1\"").arg(table)).toLongLong();
  }

  QByteArray FileBytes() {
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
  }

  // Members are destroyed in reverse order, so db goes before the folder that holds its file.
  testing_support::TempFolder folder;
  QString path;
  dao::Database db;
};

using testing_support::ErrorOf;

// A table of fields of those names and types, the first an autonumber.
inline dao::TableDef TableOf(const char* name,
                             std::initializer_list<std::pair<const char*, dao::DataType>> fields) {
  dao::TableDef t;
  t.name = QString::fromLatin1(name);
  for (const auto& [field, type] : fields) {
    dao::FieldDef f;
    f.name = QString::fromLatin1(field);
    f.type = type;
    t.fields.push_back(f);
  }
  // The list must hold at least one field, as the first is made the autonumber whatever its type.
  t.fields[0].autoIncrement = true;
  return t;
}

// Runs the sqlite3 command-line program on a file: what it prints.
inline QString Sqlite3(const QString& file, const QString& sql) {
  // Waits at most ten seconds and drops the newline at the end. A program that could not start
  // gives an empty text, just like a query without rows.
  QProcess p;
  p.start(QStringLiteral("sqlite3"), {file, sql});
  p.waitForFinished(10000);
  return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

}  // namespace dao_test
