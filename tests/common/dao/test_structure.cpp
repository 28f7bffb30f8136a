// The structure as result sets and look-ups see it while it changes through
// the layer: what a connection keeps of it is read again after a change.

#include "common/dao/pg_connection.h"
#include "engine_fixture.h"

using dao_test::EngineTest;
using dao_test::ErrorOf;

namespace {

dao::TableDef Lotes() {
  dao::TableDef t;
  t.name = QStringLiteral("Lotes");
  dao::FieldDef numero;
  numero.name = QStringLiteral("N_Lote");
  numero.type = dao::DataType::Long;
  numero.required = true;
  dao::FieldDef nombre;
  nombre.name = QStringLiteral("Nombre");
  nombre.type = dao::DataType::Text;
  nombre.size = 20;
  t.fields << numero << nombre;
  t.indexes << dao::IndexDef{QStringLiteral("PrimaryKey"), {QStringLiteral("N_Lote")}, {}, true, true};
  return t;
}

// In lower case: a server keeps names so.
QStringList FieldNames(dao::Recordset& rs) {
  QStringList names;
  for (int i = 0; i < rs.FieldCount(); ++i) names << rs.FieldAt(i).name.toLower();
  return names;
}

}  // namespace

TEST_P(EngineTest, LookUpsOfTheStructureSeeTablesAndFieldsChangedThroughTheLayer) {
  dao::Database other = OpenAgain();
  const QString lotes = QStringLiteral("Lotes");
  // Looked up while missing, on both connections.
  EXPECT_FALSE(db.TableExists(lotes));
  EXPECT_FALSE(other.TableExists(lotes));
  EXPECT_EQ(ErrorOf([&] { db.OpenRecordset(lotes); }), vb::err::CouldNotFindTable);

  db.CreateTable(Lotes());
  EXPECT_TRUE(db.TableExists(QStringLiteral("LOTES")));
  EXPECT_TRUE(other.TableExists(lotes));
  {
    dao::Recordset rs = db.OpenRecordset(QStringLiteral("SELECT * FROM Lotes"), dao::RecordsetType::Dynaset);
    EXPECT_EQ(FieldNames(rs), (QStringList{"n_lote", "nombre"}));
    rs.AddNew();
    rs.SetValue(QStringLiteral("N_Lote"), 1);
    rs.SetValue(QStringLiteral("Nombre"), QStringLiteral("Uno"));
    rs.Update();
  }

  dao::FieldDef nota;
  nota.name = QStringLiteral("Nota");
  nota.type = dao::DataType::Text;
  nota.size = 30;
  db.AddField(lotes, nota);
  for (dao::Database* d : {&db, &other}) {
    dao::Recordset table = d->OpenRecordset(lotes);
    EXPECT_EQ(FieldNames(table), (QStringList{"n_lote", "nombre", "nota"}));
    dao::Recordset dynaset = d->OpenRecordset(QStringLiteral("SELECT * FROM Lotes"), dao::RecordsetType::Dynaset);
    EXPECT_TRUE(dynaset.Updatable());
    dynaset.Edit();
    dynaset.SetValue(QStringLiteral("Nota"), d == &db ? QStringLiteral("a") : QStringLiteral("b"));
    dynaset.Update();
  }

  // A statement of the structure of its own counts as well.
  db.Execute(QStringLiteral("DROP TABLE Lotes"));
  EXPECT_FALSE(db.TableExists(lotes));
  EXPECT_FALSE(other.TableExists(lotes));
  EXPECT_EQ(ErrorOf([&] { other.OpenRecordset(lotes); }), vb::err::CouldNotFindTable);
  other.Execute(QStringLiteral("CREATE TABLE Lotes (N_Lote INTEGER, Otro INTEGER)"));
  EXPECT_TRUE(db.TableExists(lotes));
  dao::Recordset table = db.OpenRecordset(lotes);
  EXPECT_EQ(FieldNames(table), (QStringList{"n_lote", "otro"}));
}

TEST_P(EngineTest, ATableMadeInATransactionRolledBackIsGoneForTheLookUps) {
  const QString tabla = QStringLiteral("Pasajera");
  db.BeginTrans();
  db.Execute(QStringLiteral("CREATE TABLE Pasajera (N INTEGER)"));
  EXPECT_TRUE(db.TableExists(tabla));
  db.Rollback();
  EXPECT_FALSE(db.TableExists(tabla));
  EXPECT_EQ(ErrorOf([&] { db.OpenRecordset(tabla); }), vb::err::CouldNotFindTable);
}

TEST_P(EngineTest, AServerIsAskedForATablesStructureOnce) {
  if (!OnServer()) GTEST_SKIP() << "a file's structure is read in the file";
  const QString sql = QStringLiteral("SELECT * FROM Animales WHERE N_Animal = ?");
  const auto sent = [&](dao::Database& d) {
    const quint64 before = dao::PgConnection::StatementsSent();
    dao::Recordset rs = d.OpenRecordset(sql, dao::RecordsetType::Dynaset, {1});
    EXPECT_FALSE(rs.Eof());
    return dao::PgConnection::StatementsSent() - before;
  };
  sent(db);
  // The rows alone.
  EXPECT_EQ(sent(db), 1u);
  EXPECT_EQ(sent(db), 1u);
  // Another connection of the program reading the structure too takes
  // nothing from this one's look-ups, nor this one from its.
  dao::Database other = OpenAgain();
  sent(other);
  for (int turn = 0; turn < 2; ++turn) {
    EXPECT_EQ(sent(db), 1u);
    EXPECT_EQ(sent(other), 1u);
  }
}
